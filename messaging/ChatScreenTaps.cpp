// The chat screen: taps on rows, attachments of loaded messages, playback and resend.
#include "messaging/ChatScreen.h"

#include "messaging/AmrConverter.h"
#include "messaging/ChatDeviceManager.h"
#include "messaging/Localized.h"
#include "messaging/LocationScreen.h"
#include "messaging/MessageListView.h"
#include "messaging/MessageReadManager.h"
#include "platform/core/FileAside.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/services/Application.h"
#include "platform/ui/Alert.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/NavigationController.h"
#include "shell/LocalizedString.h"

#include <QFileInfo>
#include <QImageReader>

namespace messaging {

namespace {

// The shared client; its chat manager does every fetch and resend in this file.
im::Client &imClient() { return im::Client::shared(); }

using Status = im::AttachmentDownloadStatus;

// Failed and Pending are the states still worth fetching. Downloading and Successed are not, so
// downloadMessageAttachments never starts a second fetch of one already under way.
bool missing(Status status) { return status == Status::Failed || status == Status::Pending; }

// A kept voice that cannot be played any more (cut short, overwritten, a folder in its place)
// is kept aside and fetched again, as one never downloaded is; the teacher taps again once it
// is there.
void fetchVoiceAgain(const im::MessagePtr &message, const QString &path, const QString &why)
{
    platform::keepFileAside(path, why);
    chatHud::showHint(localized("message.downloadingAudio"));
    // Nothing waits for this fetch. Once the voice's status turns Successed,
    // didMessageAttachmentsStatusChanged redraws its row.
    imClient().chatManager().fetchAttachment(message, nullptr, nullptr);
}

// A link that did not open says so, and offers the address to paste elsewhere.
void linkNotOpened(const QUrl &url)
{
    const QString address = url.toDisplayString();
    const QString why = platform::Application::isWebAddress(url)
                            ? QStringLiteral("没有可以打开网页的浏览器。")
                            : QStringLiteral("只能打开以 http:// 或 https:// 开头的网页链接。");
    auto *alert = new platform::AlertController(QStringLiteral("无法打开链接"),
                                                address + QLatin1Char('\n') + why);
    // The button's handler holds its own copy of the address, so it still works after this
    // function has returned.
    alert->addButton(QStringLiteral("复制链接"), platform::AlertController::Default,
                     [address] { chatHud::copyWithHint(address); });
    alert->addButton(QStringLiteral("确定"), platform::AlertController::Cancel);
    alert->show();
}

// A file of the length it had when it was kept (when that is known).
bool isWholeFile(const QString &path, qint64 length)
{
    const QFileInfo info(path);
    // A length of 0 or less means the kept length is unknown, and then being a regular file is
    // enough. For example, a kept length of 4096 with a 1024-byte file gives false. A folder at
    // the path fails isFile whatever the length.
    return info.isFile() && (length <= 0 || info.size() == length);
}

// The local path of the message's first body, else the item's.
QString localPathOf(const im::MessagePtr &message, const MessageItem &item)
{
    // When the message has a first body, its path is used even if it is empty. The item's path is
    // used only when there is no message or no body.
    if (message && message->firstBody())
        return message->firstBody()->localPath;
    return item.localPath;
}

}  // namespace

void ChatScreen::routeEvent(const RowEvent &event)
{
    const MessageItemPtr &item = event.message;
    // Each event name goes to one handler. A name not listed here does nothing.
    if (event.name == rowEvents::kTextUrlTap) {
        // Only web addresses leave the app (Application refuses any other scheme).
        if (event.url.isValid() && !platform::Application::shared().openURL(event.url))
            linkNotOpened(event.url);
    } else if (event.name == rowEvents::kAudioBubbleTap) {
        chatAudioCellBubblePressed(item);
    } else if (event.name == rowEvents::kImageBubbleTap) {
        chatImageCellBubblePressed(item);
    } else if (event.name == rowEvents::kLocationBubbleTap) {
        chatLocationCellBubblePressed(item);
    } else if (event.name == rowEvents::kVideoTap) {
        chatVideoCellPressed(item);
    } else if (event.name == rowEvents::kResendTap) {
        resend(item);
    } else if (event.name == rowEvents::kMenuTap) {
        // The event's text is sent as a new text message; empty text sends nothing.
        if (!event.text.isEmpty())
            sendTextMessage(event.text);
    }
}

void ChatScreen::ackOpened(const im::MessagePtr &message)
{
    // A read receipt goes out only when shouldAckMessage allows it for this message.
    if (shouldAckMessage(message, true))
        sendHasReadResponseForMessages({message});
}

// ---------------------------------------------------------------------------------------------
// Voice

void ChatScreen::chatAudioCellBubblePressed(const MessageItemPtr &item)
{
    if (!item || !item->message)
        return;
    const im::MessagePtr message = item->message;
    const im::MessageBody *body = message->firstBody();
    // A message with no body is taken as already downloaded and goes straight on toward playback.
    const Status status = body ? body->attachmentDownloadStatus : Status::Successed;
    // While a download runs, a tap only shows the hint, so no second fetch starts.
    if (status == Status::Downloading) {
        chatHud::showHint(localized("message.downloadingAudio"));
        return;
    }
    // Only Failed is fetched again here. Pending falls through to the checks and playback below.
    if (status == Status::Failed) {
        chatHud::showHint(localized("message.downloadingAudio"));
        imClient().chatManager().fetchAttachment(message, nullptr, nullptr);
        return;
    }
    // The download states above are handled for any row, but only an item of type 5 goes on to
    // playback.
    if (item->type != 5)
        return;
    // Only a file that exists but is of the wrong length is fetched again here. A missing file
    // goes on to playback, and a failure there is handled in the completion.
    if (status == Status::Successed && body && !body->localPath.isEmpty() &&
        QFileInfo::exists(body->localPath) && !isWholeFile(body->localPath, body->fileLength)) {
        fetchVoiceAgain(message, body->localPath, QStringLiteral("voice of a message is not whole"));
        return;
    }
    ackOpened(message);
    // The QPointer becomes null if the screen is destroyed. Each callback checks it before
    // touching m_rows or the screen's fields.
    const QPointer<ChatScreen> guard(this);
    // The read manager decides whether playback starts. It reports the previous and current items
    // so both of their rows are redrawn.
    const bool play = MessageReadManager::shared().prepareMessageAudioModel(
        item, [guard](const MessageItemPtr &previous, const MessageItemPtr &current) {
            if (!guard)
                return;
            if (previous)
                guard->m_rows->itemChanged(previous->messageId());
            if (current)
                guard->m_rows->itemChanged(current->messageId());
        });
    if (!play) {
        m_isPlayingAudio = false;
        return;
    }
    m_isPlayingAudio = true;
    // The proximity sensor is on only while a voice plays. The completion below turns it off.
    ChatDeviceManager::shared().enableProximitySensor();
    const QString path = body ? body->localPath : item->localPath;
    ChatDeviceManager::shared().asyncPlayingWithPath(path, [guard, message, path](
                                                               const OptionalVoiceError &error) {
        // The read manager is told playback stopped before the hop to the main thread. The item it
        // returns is the one whose row is redrawn.
        const MessageItemPtr stopped = MessageReadManager::shared().stopMessageAudioModel();
        // No sound could be made of the file.
        const bool unplayable = error && error->code == VoiceError::noPlayableFile().code;
        // Everything that touches the screen is posted to the main thread, because the completion
        // may not run there.
        platform::runOnMain([guard, stopped, message, path, unplayable] {
            if (!guard)
                return;
            if (stopped)
                guard->m_rows->itemChanged(stopped->messageId());
            guard->m_isPlayingAudio = false;
            ChatDeviceManager::shared().disableProximitySensor();
            // Only a file that is no AMR at all is damaged: a full disk also fails the sound.
            if (unplayable && QFileInfo(path).isFile() && !AmrConverter::isAmrFile(path))
                fetchVoiceAgain(message, path, QStringLiteral("voice of a message cannot be played"));
        });
    });
}

void ChatScreen::proximitySensorChanged(bool isCloseToUser)
{
    auto &device = ChatDeviceManager::shared();
    if (isCloseToUser) {
        // Held to the ear: the voice goes on playing, through the earpiece.
        device.applyAudioSessionCategory(platform::AudioSession::Category::PlayAndRecord, true);
    } else {
        device.setupAudioSessionCategory(ChatDeviceManager::CategoryPlayback, true);
        // Moved away from the ear, the sensor stays on while a voice still plays, so raising the
        // phone again still switches to the earpiece.
        if (!m_isPlayingAudio)
            device.disableProximitySensor();
    }
}

// ---------------------------------------------------------------------------------------------
// Video, pictures, places

void ChatScreen::playVideoWithVideoPath(const QString &path)
{
    // The scroll-to-bottom flag is cleared before the screen leaves the list for the player, as it
    // is for pictures and places.
    m_isScrollToBottom = false;
    auto *player = new platform::MoviePlayer(QUrl::fromLocalFile(path));
    player->prepareToPlay();
    presentViewController(player, true);
}

void ChatScreen::chatVideoCellPressed(const MessageItemPtr &item)
{
    if (!item)
        return;
    const im::MessagePtr message = item->message;
    const im::MessageBody *body = message ? message->firstBody() : nullptr;
    const QString local = localPathOf(message, *item);
    // Playback starts at once only when the body reports Successed and a path exists. Successed
    // with an empty path goes to the fetch below.
    if (body && body->attachmentDownloadStatus == Status::Successed && !local.isEmpty()) {
        ackOpened(message);
        playVideoWithVideoPath(local);
        return;
    }
    if (!message)
        return;
    // The progress HUD stays up until the fetch completes and is hidden whether it succeeded or
    // not.
    m_progress.showHudInView(this, localized("message.downloadingVideo"));
    const QPointer<ChatScreen> guard(this);
    imClient().chatManager().fetchAttachment(
        message, nullptr, [guard, item](const im::MessagePtr &fetched, const im::OptionalError &e) {
            if (!guard)
                return;
            guard->m_progress.hideHud();
            if (e) {
                chatHud::showHint(localized("message.videoFail"));
                return;
            }
            // The fetched message is acknowledged, or the item's own message if the fetch returned
            // none.
            guard->ackOpened(fetched ? fetched : item->message);
            const QString path = localPathOf(fetched, *item);
            // A fetch that succeeds but leaves no path plays nothing and shows no hint.
            if (!path.isEmpty())
                guard->playVideoWithVideoPath(path);
        });
}

bool ChatScreen::showPicture(const QString &path)
{
    QImageReader reader(path);
    // Auto-transform applies the orientation stored in the image file, so a rotated photo shows
    // upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // An unreadable file is only logged. It returns false without changing the scroll flag or
    // opening the browser.
    if (image.isNull()) {
        qCInfo(lcUi).noquote() << QStringLiteral("Read %1 failed!").arg(path);
        return false;
    }
    m_isScrollToBottom = false;
    MessageReadManager::shared().showBrowserWithImages({QVariant(image)});
    return true;
}

void ChatScreen::chatImageCellBubblePressed(const MessageItemPtr &item)
{
    if (!item || !item->message || !item->message->firstBody())
        return;
    const im::MessagePtr message = item->message;
    const im::MessageBody &body = *message->firstBody();
    const QPointer<ChatScreen> guard(this);
    // Shared by the video and image branches below: on success the message's row is rebuilt, and
    // on an error a hint is shown.
    auto fetchThumbnail = [guard, message] {
        imClient().chatManager().fetchThumbnail(
            message, nullptr, [guard](const im::MessagePtr &fetched, const im::OptionalError &e) {
                if (!guard)
                    return;
                if (e)
                    chatHud::showHint(localized("message.thumImageFail"));
                else if (fetched)
                    guard->reloadTableViewDataWithMessage(fetched);
            });
    };
    // For a video body, a tap here only fetches a missing thumbnail. Playing is left to
    // chatVideoCellPressed.
    if (body.type == im::MessageBodyType::Video) {
        if (body.thumbnailDownloadStatus != Status::Successed)
            fetchThumbnail();
        return;
    }
    if (body.type != im::MessageBodyType::Image)
        return;
    // Until the thumbnail is there, a tap fetches only the thumbnail, never the full picture.
    if (body.thumbnailDownloadStatus != Status::Successed) {
        fetchThumbnail();
        return;
    }
    const QString local = localPathOf(message, *item);
    if (body.attachmentDownloadStatus == Status::Successed && !local.isEmpty()) {
        // A copy of another length than the one downloaded was cut short or overwritten, even
        // when what is left still reads as (part of) a picture.
        const bool whole = body.fileLength <= 0 || QFileInfo(local).size() == body.fileLength;
        if (whole && showPicture(local)) {
            ackOpened(message);
            return;
        }
        // The kept copy cannot be read (cut short, overwritten, gone): it is kept aside and the
        // picture is fetched again, as if it had never been downloaded.
        platform::keepFileAside(local, QStringLiteral("picture of a message cannot be read"));
    }
    // The full picture is fetched here when it was never downloaded, when its path is empty, or
    // when the copy above was set aside.
    m_progress.showHudInView(this, localized("message.downloadingImage"));
    imClient().chatManager().fetchAttachment(
        message, nullptr, [guard, item](const im::MessagePtr &fetched, const im::OptionalError &e) {
            if (!guard)
                return;
            guard->m_progress.hideHud();
            const QString path = localPathOf(fetched, *item);
            if (e || path.isEmpty()) {
                chatHud::showHint(localized("message.imageFail"));
                return;
            }
            // The acknowledgement comes before display, so a picture that downloads but does not
            // decode is still acknowledged, and then shows the failure hint.
            guard->ackOpened(fetched ? fetched : item->message);
            if (!guard->showPicture(path))
                chatHud::showHint(localized("message.imageFail"));
        });
}

void ChatScreen::chatLocationCellBubblePressed(const MessageItemPtr &item)
{
    if (!item)
        return;
    m_isScrollToBottom = false;
    auto *location = new LocationScreen(item->latitude, item->longitude, item->address);
    // Without a navigation stack, the unshown location screen is freed later instead of being left
    // without an owner.
    if (auto *nav = navigationController())
        nav->pushViewController(location, true);
    else
        location->deleteLater();
}

// ---------------------------------------------------------------------------------------------
// Resend and attachments

void ChatScreen::resend(const MessageItemPtr &item)
{
    if (!item || !item->message)
        return;
    const im::MessageDeliveryState state = item->message->deliveryState;
    // Only messages in the Failure or Pending state are sent again; any other state ignores the
    // tap.
    if (state != im::MessageDeliveryState::Failure && state != im::MessageDeliveryState::Pending)
        return;
    imClient().chatManager().resendAsync(item->message);
    // The row is redrawn as soon as the resend has started, not when it ends.
    m_rows->itemChanged(item->messageId());
}

void ChatScreen::downloadMessageAttachments(const im::MessagePtr &message)
{
    const im::MessageBody *body = message ? message->firstBody() : nullptr;
    if (!body)
        return;
    const QPointer<ChatScreen> guard(this);
    // Images and videos get only their thumbnails here, and voices their whole file. Other body
    // types fetch nothing.
    if (body->type == im::MessageBodyType::Image || body->type == im::MessageBodyType::Video) {
        if (!missing(body->thumbnailDownloadStatus))
            return;
        imClient().chatManager().fetchThumbnail(
            message, nullptr, [guard](const im::MessagePtr &fetched, const im::OptionalError &e) {
                if (!guard)
                    return;
                if (e)
                    chatHud::showHint(localized("message.thumImageFail"));
                else if (fetched)
                    guard->reloadTableViewDataWithMessage(fetched);
            });
    } else if (body->type == im::MessageBodyType::Voice) {
        if (missing(body->attachmentDownloadStatus))
            imClient().chatManager().fetchAttachment(message, nullptr, nullptr);
    }
}

void ChatScreen::didMessageAttachmentsStatusChanged(const im::MessagePtr &message,
                                                    const im::OptionalError &error)
{
    const im::MessageBody *body = message ? message->firstBody() : nullptr;
    if (error || !body)
        return;
    // Only a thumbnail for an image or video, or a voice file, arriving rebuilds a row. A full
    // picture or video arriving does not, and neither does an error.
    const bool thumbnailArrived =
        (body->type == im::MessageBodyType::Image || body->type == im::MessageBodyType::Video) &&
        body->thumbnailDownloadStatus == Status::Successed;
    const bool voiceArrived = body->type == im::MessageBodyType::Voice &&
                              body->attachmentDownloadStatus == Status::Successed;
    if (thumbnailArrived || voiceArrived)
        reloadTableViewDataWithMessage(message);
}

void ChatScreen::didFetchingMessageAttachments(const im::MessagePtr &, double progress)
{
    // Progress is only logged; no row shows it.
    qCDebug(lcUi).noquote() << QStringLiteral("didFetchingMessageAttachment: %1").arg(progress);
}

void ChatScreen::reloadTableViewDataWithMessage(const im::MessagePtr &message)
{
    // Messages from other conversations are ignored.
    if (!message || message->conversationChatter != m_chatter)
        return;
    // The background build works on a copy of the message, not on the shared one, which may change
    // while it runs.
    const QList<im::MessagePtr> copies{std::make_shared<im::Message>(*message)};
    const QPointer<ChatScreen> guard(this);
    m_queue.async([guard, copies, message] {
        MessageItemPtr item = makeMessageItem(copies.first(), imClient(), PlayedFlag::ReadOnly);
        platform::runOnMain([guard, item, message] {
            // The screen may have closed, or its rows gone, while the item was being built.
            if (!guard || guard->m_gone || !guard->m_rows)
                return;
            // The row is looked up by message id on the main thread, because rows may have moved
            // during the build. A result of -1 means the message is no longer listed.
            const int row = guard->m_rows->rowOfMessage(message->messageId);
            if (row < 0)
                return;
            const MessageItemPtr old = guard->m_rows->row(row).item;
            // The item that plays stays the read manager's: only its row is drawn again.
            if (old == MessageReadManager::shared().audioMessageModel()) {
                guard->m_rows->itemChanged(row);
                return;
            }
            // The new item takes the row's existing message object, not the copy used to build it.
            item->message = old->message;
            QList<ChatRow> one{ChatRow::message(item)};
            // The new row goes through prepareRows like any other before it replaces the old item.
            guard->prepareRows(one);
            guard->m_rows->replaceItem(row, item);
        });
    });
}

}  // namespace messaging
