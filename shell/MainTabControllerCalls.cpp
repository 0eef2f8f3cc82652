// The main tab controller's dispatch of voice and video calls: it starts the calls the chat
// screen asks for, takes the calls that ring here, checks the microphone (and for video the
// camera) first, and presents the call screen over everything. While a call screen shows, that
// screen alone listens to the call manager; when it closes, this controller listens again.

#include "shell/MainTabController.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/NotificationNames.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Application.h"
#include "platform/services/MediaAuthorization.h"
#include "platform/ui/Alert.h"
#include "shell/CallScreenInterface.h"
#include "shell/LocalizedString.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"
#include "shell/ShellApi.h"

namespace shell {

namespace {

const QString kCallScreenClass = shell::screenNames::kCall;
// An outgoing call that nobody answers ends after this many seconds.
constexpr int kCallTimeoutSeconds = 50;

im::CallManager &callManager() { return im::Client::shared().callManager(); }

// Ends a call that rings here without showing anything: the caller sees it end.
void refuse(const im::CallSessionPtr &session)
{
    qCInfo(lcIm).noquote() << "incoming call refused:" << session->sessionId;
    callManager().endCall(session->sessionId, im::CallReason::Hangup);
}

}  // namespace

void MainTabController::addChaterObserver()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, foundation::notificationNames::kCallOutWithChatter);
    center.removeObserver(this, foundation::notificationNames::kCallScreenClosed);
    center.addObserver(foundation::notificationNames::kCallOutWithChatter, this,
                       [this](const platform::Notification &n) { callOutWithChatter(n); });
    center.addObserver(foundation::notificationNames::kCallScreenClosed, this,
                       [this](const platform::Notification &n) { callControllerClose(n); });
    listenForCalls(true);
}

void MainTabController::listenForCalls(bool listen)
{
    if (listen)
        callManager().addDelegate(this);
    else
        callManager().removeDelegate(this);
    m_listeningForCalls = listen;
}

bool MainTabController::canRecord()
{
    const bool granted = platform::MediaAuthorization::requestRecordPermission();
    if (!granted) {
        auto *alert = new platform::AlertController(
            localizedString(QStringLiteral("setting.microphoneNoAuthority")),
            localizedString(QStringLiteral("setting.microphoneAuthority")));
        alert->addButton(localizedString(QStringLiteral("ok")));
        alert->show();
    }
    return granted;
}

void MainTabController::callOutWithChatter(const platform::Notification &notification)
{
    if (notification.object.typeId() != QMetaType::QVariantMap)
        return;
    if (!canRecord())
        return;
    const std::optional<shellApi::CallRequest> call = shellApi::callRequest(notification.object);
    if (!call)
        return;
    const QString chatter = call->chatter;
    const int type = call->type;
    if (!ScreenFactory::contains(kCallScreenClass)) {
        qCWarning(lcIm) << "no call screen in this build: the call is not started";
        return;
    }
    if (type == 1 && !CallScreenInterface::canVideo())
        return;

    im::OptionalError error;
    const im::CallSessionPtr session =
        type == 1 ? callManager().startVideoCall(chatter, kCallTimeoutSeconds, &error)
                  : callManager().startVoiceCall(chatter, kCallTimeoutSeconds, &error);
    if (session && !error) {
        presentCallScreen(session, false);
        return;
    }
    if (error) {
        auto *alert = new platform::AlertController(localizedString(QStringLiteral("error")),
                                                    error->description);
        alert->addButton(localizedString(QStringLiteral("ok")));
        alert->show();
    }
}

void MainTabController::callControllerClose(const platform::Notification &notification)
{
    Q_UNUSED(notification);
    listenForCalls(true);
}

void MainTabController::callSessionStatusChanged(const im::CallSessionPtr &session,
                                                 im::CallReason reason,
                                                 const im::OptionalError &error)
{
    Q_UNUSED(reason);
    Q_UNUSED(error);
    // Status 5 is a new call ringing here; every other change is the call screen's business.
    if (!session || session->status != im::CallStatus::Accepted)
        return;
    if (platform::UserDefaults::standard().boolForKey(foundation::defaultsKeys::kCallPickerShown)) {
        refuse(session);
        return;
    }
    if (!canRecord()) {
        refuse(session);
        return;
    }
    if (session->type == im::CallType::Video) {
        if (!platform::Application::shared().isActive() || !CallScreenInterface::canVideo()) {
            refuse(session);
            return;
        }
    }
    presentCallScreen(session, true);
}

void MainTabController::presentCallScreen(const im::CallSessionPtr &session, bool isIncoming)
{
    platform::ViewController *screen = ScreenFactory::make(kCallScreenClass);
    auto *callScreen = dynamic_cast<CallScreenInterface *>(screen);
    if (!callScreen) {
        // Without a screen to show it on, a call cannot be taken or followed: end it.
        delete screen;
        qCWarning(lcIm) << "no call screen in this build: the call is ended";
        callManager().endCall(session->sessionId, im::CallReason::Hangup);
        return;
    }
    listenForCalls(false);
    callScreen->initWithSession(session, isIncoming);
    presentViewController(screen, false);
}

}  // namespace shell
