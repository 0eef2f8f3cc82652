// The chat screen: sending from the input bar and its more panel, pickers, voice recording,
// calls and the contact registration.
#include "messaging/ChatScreen.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/HudMessages.h"
#include "messaging/ChatDeviceManager.h"
#include "messaging/ChatExtension.h"
#include "messaging/ChatInputBar.h"
#include "messaging/Localized.h"
#include "messaging/LocationScreen.h"
#include "messaging/MessagingApi.h"
#include "messaging/OutgoingMessages.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/MediaAuthorization.h"
#include "platform/services/MovieExport.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "shell/LocalizedString.h"

#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <QRandomGenerator>
#include <QUuid>

namespace messaging {

namespace ext = chatExtension;

namespace {

// How long, in ms, the record button stays disabled after a recording ends in an error.
constexpr int kRecordRetryMs = 1000;

}  // namespace

QVariantMap ChatScreen::outgoingExtension() const
{
    // The robot marker when the party is a robot, otherwise the dictionary handed in.
    return ext::extensionForChatter(m_isRobot, m_extDict);
}

void ChatScreen::showOwnMessage(const im::MessagePtr &message)
{
    // A null message from a send helper is not added; nothing joins the list.
    if (message)
        addMessage(message);
}

void ChatScreen::sendTextMessage(const QString &text)
{
    // Registers the contact before the send, while the conversation may still hold no message to
    // the party.
    addcontact();
    showOwnMessage(outgoing::sendTextMessageWithString(
        text, m_chatter, im::ConversationType(messageType()), false, outgoingExtension()));
}

void ChatScreen::sendImageMessage(const QImage &image)
{
    // A null image sends nothing and registers no contact.
    if (image.isNull())
        return;
    addcontact();
    showOwnMessage(outgoing::sendImageMessageWithImage(
        image, m_chatter, im::ConversationType(messageType()), false, outgoingExtension()));
}

void ChatScreen::sendAudioMessage(const im::MessageBody &voice)
{
    addcontact();
    showOwnMessage(outgoing::sendVoice(voice, m_chatter, im::ConversationType(messageType()),
                                       false, outgoingExtension()));
}

void ChatScreen::sendVideoMessage(const im::MessageBody &video)
{
    // Never a video message without its file.
    if (video.localPath.isEmpty())
        return;
    addcontact();
    showOwnMessage(outgoing::sendVideo(video, m_chatter, im::ConversationType(messageType()),
                                       false, outgoingExtension()));
}

void ChatScreen::sendLocation(double latitude, double longitude, const QString &address)
{
    showOwnMessage(outgoing::sendLocationLatitude(latitude, longitude, address, m_chatter,
                                                  im::ConversationType(messageType()), false,
                                                  outgoingExtension()));
}

void ChatScreen::addcontact()
{
    // Reserved accounts never get a contact registration, and without a conversation there is
    // nothing to check.
    if (ext::isReservedAccount(m_chatter) || !m_conversation)
        return;
    // The teacher has written to this party before: the marketplace knows the contact.
    if (m_conversation->hasMessageTo(m_chatter))
        return;
    const QString teacherId =
        foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id"));
    foundation::net::CallOptions options;
    options.name = QStringLiteral("addContact");
    // The reply may come after the screen is gone; the guard then drops the error notice.
    const QPointer<ChatScreen> guard(this);
    m_addContact = foundation::net::post(
        messagingApi::kContactPath, messagingApi::contactBody(teacherId, m_chatter),
        [guard](const foundation::net::ApiResult &result) {
            // The reply is not examined; only a lost connection is told.
            if (guard && result.outcome == foundation::net::ApiResult::Outcome::TransportFailed)
                foundation::hud::showError(QStringLiteral("服务器连接失败"), guard);
        },
        options);
}

// ---------------------------------------------------------------------------------------------
// Pickers

void ChatScreen::keyBoardHidden()
{
    if (m_bar)
        m_bar->endEditing(true);
}

void ChatScreen::openPicker(bool camera)
{
    // Set while the picker is up; pickerFinished and pickerCancelled clear it again.
    platform::UserDefaults::standard().setBool(true, foundation::defaultsKeys::kCallPickerShown);
    keyBoardHidden();
    // Made once and reused, so each signal is connected only once and no pick is handled twice.
    if (!m_imagePicker) {
        m_imagePicker = new platform::ImagePicker(this);
        connect(m_imagePicker, &platform::ImagePicker::picked, this,
                [this](const QImage &original, const QImage &) { pickerFinished(original, {}); });
        connect(m_imagePicker, &platform::ImagePicker::pickedMovie, this,
                [this](const QString &path) { pickerFinished({}, path); });
        connect(m_imagePicker, &platform::ImagePicker::cancelled, this,
                &ChatScreen::pickerCancelled);
    }
    // The same picker serves both: the library with pictures, the camera with movies too.
    m_imagePicker->setSourceType(camera ? platform::ImagePicker::Source::Camera
                                        : platform::ImagePicker::Source::PhotoLibrary);
    m_imagePicker->setAllowsMovies(camera);
    m_imagePicker->present(this);
    // Covered by the picker: no read receipts or read marks until it closes.
    setIsInvisible(true);
}

void ChatScreen::moreViewPhotoAction() { openPicker(false); }

void ChatScreen::moreViewTakePicAction() { openPicker(true); }

void ChatScreen::pickerFinished(const QImage &image, const QString &moviePath)
{
    platform::UserDefaults::standard().setBool(false, foundation::defaultsKeys::kCallPickerShown);
    // A movie wins over an image. Its conversion ends later, and the video is sent only if the
    // screen still exists by then.
    if (!moviePath.isEmpty()) {
        platform::Analytics::shared().event(QStringLiteral("chat_send_video"));
        const QPointer<ChatScreen> guard(this);
        convertToMp4(moviePath, [guard](const QString &mp4) {
            if (!guard)
                return;
            if (mp4.isEmpty()) {
                chatHud::showHint(localized("message.videoConvertFail"));
                return;
            }
            guard->sendVideoMessage(
                im::MessageBody::makeVideo(mp4, QStringLiteral("video.mp4")));
        });
    } else {
        // A null image (nothing picked) is ignored by sendImageMessage.
        sendImageMessage(image);
    }
    // Uncovered at once, even while a movie is still being converted.
    setIsInvisible(false);
}

void ChatScreen::pickerCancelled()
{
    platform::UserDefaults::standard().setBool(false, foundation::defaultsKeys::kCallPickerShown);
    setIsInvisible(false);
}

void ChatScreen::convertToMp4(const QString &path, std::function<void(const QString &)> done)
{
    // Without an export preset, `done` still gets "", posted to the main thread as the export's
    // result would be.
    if (!platform::MovieExport::presetAvailable(path)) {
        qCInfo(lcUi) << "movie export: preset unavailable";
        platform::runOnMain([done] { done(QString()); });
        return;
    }
    // A file of the app's own beside the other attachments: the picked file is the person's
    // and is neither replaced nor deleted.
    const QString folder =
        platform::AppPaths::ensureDir(platform::AppPaths::caches() + QStringLiteral("/chatvideos"));
    // A fresh UUID names each export, so two exports never write to the same file.
    const QString output =
        folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) +
        QStringLiteral(".mp4");
    platform::MovieExport::exportToMp4(
        path, output, this, [done](const platform::MovieExport::Result &result) {
            switch (result.status) {
            case platform::MovieExport::Status::Completed:
                qCInfo(lcUi) << "completed.";
                break;
            case platform::MovieExport::Status::Failed:
                qCInfo(lcUi).noquote() << QStringLiteral("failed, error:%1.").arg(result.error);
                break;
            case platform::MovieExport::Status::Cancelled:
                qCInfo(lcUi) << "cancelled.";
                break;
            default:
                qCInfo(lcUi) << "others.";
                break;
            }
            // Only a completed export hands on its output path; failed, cancelled and any other
            // outcome all give "".
            done(result.status == platform::MovieExport::Status::Completed ? result.outputPath
                                                                          : QString());
        });
}

void ChatScreen::moreViewLocationAction()
{
    keyBoardHidden();
    auto *location = new LocationScreen;
    connect(location, &LocationScreen::locationChosen, this,
            [this](double latitude, double longitude, const QString &address) {
                sendLocation(latitude, longitude, address);
            });
    // With no navigation controller to show it in, the location screen is deleted instead.
    if (auto *nav = navigationController())
        nav->pushViewController(location, true);
    else
        location->deleteLater();
}

void ChatScreen::callOut(int type)
{
    keyBoardHidden();
    // The call itself is placed elsewhere: it is posted as a notification with the party and the
    // kind (0 voice, 1 video).
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kCallOutWithChatter,
        QVariantMap{{QStringLiteral("chatter"), m_chatter}, {QStringLiteral("type"), type}});
}

// ---------------------------------------------------------------------------------------------
// Voice recording

void ChatScreen::startRecording()
{
    // Forgets the reason a previous recording failed to start.
    m_recordStartError.reset();
    // A refused microphone starts nothing. The reason is kept for finishRecording, which reports
    // it when the button is released.
    if (!platform::MediaAuthorization::requestRecordPermission()) {
        m_recordStartError = VoiceError::microphoneRefused();
        return;
    }
    if (QWidget *indicator = m_bar ? m_bar->recordView() : nullptr) {
        // Reparented onto the screen so it can float above the list and the input bar.
        indicator->setParent(this);
        // It floats over the chat, in the middle of the screen.
        indicator->move((width() - indicator->width()) / 2, (height() - indicator->height()) / 2);
        indicator->show();
        indicator->raise();
    }
    // Seconds since the epoch followed by a random number below 100000. For example, 1000 seconds
    // and 42 give the name "100042".
    const QString name =
        QStringLiteral("%1%2")
            .arg(qint32(QDateTime::currentSecsSinceEpoch()))
            .arg(QRandomGenerator::global()->generate() % 100000);
    const QPointer<ChatScreen> guard(this);
    ChatDeviceManager::shared().asyncStartRecordingWithFileName(
        name, [guard](const OptionalVoiceError &error) {
            if (!error)
                return;
            qCInfo(lcUi).noquote() << localized("message.startRecordFail") << error->domain;
            // Told when the teacher lets go, where every recording's outcome is told.
            if (guard)
                guard->m_recordStartError = error;
        });
}

QString ChatScreen::recordingFailureText(const VoiceError &error,
                                         const OptionalVoiceError &startError)
{
    // A recording that never started failed for the reason its start gave.
    const VoiceError &cause = error.code == VoiceError::recordNotBegin().code && startError
                                  ? *startError
                                  : error;
    if (cause.key == VoiceError::recordTooShort().key)
        return localized("media.timeShort");
    if (cause.key == VoiceError::noMicrophone().key)
        return localized("message.noMicrophone");
    // The refusal's own domain text is shown as it stands.
    if (cause.key == VoiceError::microphoneRefused().key)
        return cause.domain;
    return localized("message.recordFailed");
}

void ChatScreen::cancelRecording() { ChatDeviceManager::shared().cancelCurrentRecording(); }

void ChatScreen::finishRecording()
{
    const QPointer<ChatScreen> guard(this);
    ChatDeviceManager::shared().asyncStopRecordingWithCompletion(
        [guard](const QString &path, int duration, const OptionalVoiceError &error) {
            if (!guard)
                return;
            if (error) {
                // The text is worked out before the kept start error is cleared, since the text
                // may depend on it.
                const QString text = recordingFailureText(*error, guard->m_recordStartError);
                guard->m_recordStartError.reset();
                // The outcome, not work under way: the text alone, for as long as it takes to
                // read; the record button pauses for a second.
                platform::Hud *hud = guard->m_progress.showHudInView(guard, text);
                hud->setMode(platform::Hud::Text);
                hud->hide(true, foundation::hud::readingMs(text));
                QPushButton *record = guard->m_bar ? guard->m_bar->recordButton() : nullptr;
                // Disabling the button keeps a new recording from starting while the error is
                // still on screen.
                if (record)
                    record->setEnabled(false);
                const QPointer<QPushButton> recordGuard(record);
                // Tied to the screen's lifetime. The button has its own guard because the bar may
                // drop it during the second.
                platform::UiClock::instance().singleShot(kRecordRetryMs, guard, [recordGuard] {
                    if (recordGuard)
                        recordGuard->setEnabled(true);
                });
                return;
            }
            // A recording without error is sent as a voice with its file and its duration.
            guard->sendAudioMessage(
                im::MessageBody::makeVoice(path, QStringLiteral("audio"), duration));
        });
}

}  // namespace messaging
