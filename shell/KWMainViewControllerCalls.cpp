// The main tab controller's dispatch of voice and video calls: it starts the calls the chat
// screen asks for, takes the calls that ring here, checks the microphone (and for video the
// camera) first, and presents the call screen over everything. While a call screen shows, that
// screen alone listens to the call manager; when it closes, this controller listens again.

#include "shell/KWMainViewController.h"

#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Application.h"
#include "platform/services/MediaAuthorization.h"
#include "platform/ui/Alert.h"
#include "shell/KWCallScreen.h"
#include "shell/KWClassRegistry.h"
#include "shell/KWLocalizedString.h"

namespace {

const QString kCallScreenClass = QStringLiteral("CallViewController");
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

void KWMainViewController::addChaterObserver()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, QStringLiteral("callOutWithChatter"));
    center.removeObserver(this, QStringLiteral("callControllerClose"));
    center.addObserver(QStringLiteral("callOutWithChatter"), this,
                       [this](const platform::Notification &n) { callOutWithChatter(n); });
    center.addObserver(QStringLiteral("callControllerClose"), this,
                       [this](const platform::Notification &n) { callControllerClose(n); });
    listenForCalls(true);
}

void KWMainViewController::listenForCalls(bool listen)
{
    if (listen)
        callManager().addDelegate(this);
    else
        callManager().removeDelegate(this);
    m_listeningForCalls = listen;
}

bool KWMainViewController::canRecord()
{
    const bool granted = platform::MediaAuthorization::requestRecordPermission();
    if (!granted) {
        auto *alert =
            new platform::AlertController(KWLocalizedString(QStringLiteral("setting.microphoneNoAuthority")),
                                          KWLocalizedString(QStringLiteral("setting.microphoneAuthority")));
        alert->addButton(KWLocalizedString(QStringLiteral("ok")));
        alert->show();
    }
    return granted;
}

void KWMainViewController::callOutWithChatter(const platform::Notification &notification)
{
    if (notification.object.typeId() != QMetaType::QVariantMap)
        return;
    if (!canRecord())
        return;
    const QVariantMap call = notification.object.toMap();
    const QString chatter = call.value(QStringLiteral("chatter")).toString();
    bool ok = false;
    const int type = call.value(QStringLiteral("type")).toInt(&ok);
    if (!ok || (type != 0 && type != 1))
        return;
    if (!KWClassRegistry::contains(kCallScreenClass)) {
        qCWarning(lcIm) << "no call screen in this build: the call is not started";
        return;
    }
    if (type == 1 && !KWCallScreen::canVideo())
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
        auto *alert = new platform::AlertController(KWLocalizedString(QStringLiteral("error")),
                                                    error->description);
        alert->addButton(KWLocalizedString(QStringLiteral("ok")));
        alert->show();
    }
}

void KWMainViewController::callControllerClose(const platform::Notification &notification)
{
    Q_UNUSED(notification);
    listenForCalls(true);
}

void KWMainViewController::callSessionStatusChanged(const im::CallSessionPtr &session,
                                                    im::CallReason reason,
                                                    const im::OptionalError &error)
{
    Q_UNUSED(reason);
    Q_UNUSED(error);
    // Status 5 is a new call ringing here; every other change is the call screen's business.
    if (!session || session->status != im::CallStatus::Accepted)
        return;
    if (platform::UserDefaults::standard().boolForKey(QStringLiteral("isShowPicker"))) {
        refuse(session);
        return;
    }
    if (!canRecord()) {
        refuse(session);
        return;
    }
    if (session->type == im::CallType::Video) {
        if (!platform::Application::shared().isActive() || !KWCallScreen::canVideo()) {
            refuse(session);
            return;
        }
    }
    presentCallScreen(session, true);
}

void KWMainViewController::presentCallScreen(const im::CallSessionPtr &session, bool isIncoming)
{
    platform::ViewController *screen = KWClassRegistry::make(kCallScreenClass);
    auto *callScreen = dynamic_cast<KWCallScreen *>(screen);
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
