/*
 * Builds the display copy of one chat message: makeMessageItem copies the sender, read state and
 * conversation type, then the fields of the first body by its kind, using fillText and fillVoice
 * for text and voice. The message and its first body stay on the item. fillVoice takes the played
 * mark from the message's extension dictionary. When there is none and PlayedFlag::Save was
 * passed, giveMissingPlayedFlag writes {isPlayed: false} into the message and saves it through the
 * client's chat manager.
 */
#include "messaging/MessageItem.h"

#include "messaging/ChatExtension.h"
#include "messaging/EmojiCodes.h"
#include "messaging/MessagingApi.h"

namespace messaging {

namespace ext = chatExtension;

// With no message attached, as in an item built from a null message, the status reads as 0 and the
// id as empty.
qint64 MessageItem::status() const { return message ? qint64(message->deliveryState) : 0; }

QString MessageItem::messageId() const { return message ? message->messageId : QString(); }

namespace {

// Single chats name the sender in `from`; every other conversation type uses groupSenderName.
// makeMessageItem compares this value with the signed-in account to set isSender.
QString senderOf(const im::Message &message)
{
    return message.messageType == im::ConversationType::Chat ? message.from
                                                             : message.groupSenderName;
}

QImage loadImage(const QString &path)
{
    return path.isEmpty() ? QImage() : QImage(path);
}

void fillText(MessageItem &item, const im::Message &message, const im::MessageBody &body)
{
    // content is set to the converted text first, so plain text and a notice whose "msg" cannot be
    // read both keep it. noticeMessage is handed the unconverted body text.
    const QString converted = emoji::convertToSystemEmoticons(body.text);
    item.content = converted;
    if (!ext::isNotice(ext::integer(message.ext, ext::kType)))
        return;
    // A notice of the marketplace: its text is a JSON object whose "msg" is what is shown.
    if (const std::optional<QString> msg = ext::noticeMessage(body.text))
        item.content = *msg;
}

void fillVoice(MessageItem &item, const im::MessagePtr &message, const im::MessageBody &body,
               im::Client &client, PlayedFlag playedFlag)
{
    item.time = body.duration;
    item.chatVoice = body;
    // An existing dictionary decides the played mark. Without one, isPlayed keeps its default
    // false, which matches what giveMissingPlayedFlag writes. That call only works because
    // makeMessageItem has already set item.type and item.message.
    if (message->ext)
        item.isPlayed = ext::boolean(message->ext, ext::kIsPlayed);
    else if (playedFlag == PlayedFlag::Save)
        giveMissingPlayedFlag(item, client);
    item.localPath = body.localPath;
    item.remotePath = body.remotePath;
}

}  // namespace

bool giveMissingPlayedFlag(const MessageItem &item, im::Client &client)
{
    const im::MessagePtr &message = item.message;
    // Does nothing and returns false with no message, a non-voice item (type 5 is voice) or a
    // dictionary already present. A second call therefore never writes again.
    if (!message || item.type != 5 || message->ext)
        return false;
    message->ext = QVariantMap{{ext::kIsPlayed, false}};
    client.chatManager().updateMessageExt(message);
    return true;
}

MessageItemPtr makeMessageItem(const im::MessagePtr &message, im::Client &client,
                               PlayedFlag playedFlag)
{
    // make_shared never yields null, so callers always get an item; a null message gives one with
    // type 0 and every field at its default.
    auto item = std::make_shared<MessageItem>();
    if (!message)
        return item;
    const QString sender = senderOf(*message);
    const QString me = messagingApi::signedInAccount(client);
    item->isRead = message->isRead;
    item->message = message;
    // Both names must be non-empty, so an empty account never matches an empty sender.
    item->isSender = !me.isEmpty() && !sender.isEmpty() && me == sender;
    item->isPlaying = false;
    item->messageType = qint64(message->messageType);
    item->username = sender;
    const im::MessageBody *body = message->firstBody();
    // Only the first body is read; a message without one keeps type 0 and no messageBody.
    if (!body)
        return item;
    item->messageBody = *body;
    item->type = qint64(body->type);
    switch (body->type) {
    case im::MessageBodyType::Text:
        fillText(*item, *message, *body);
        break;
    case im::MessageBodyType::Image:
        item->thumbnailSize = body->thumbnailSize;
        item->size = body->size;
        item->localPath = body->localPath;
        item->thumbnailImage = loadImage(body->thumbnailLocalPath);
        // One's own picture shows its local thumbnail at once; a received one only gets its remote
        // URL, which the list view loads later.
        if (item->isSender)
            item->image = loadImage(body->thumbnailLocalPath);
        else
            item->imageRemoteURL = QUrl(body->remotePath);
        break;
    case im::MessageBodyType::Video:
        item->thumbnailSize = body->size;
        item->size = body->size;
        item->localPath = body->thumbnailLocalPath;
        item->thumbnailImage = loadImage(body->thumbnailLocalPath);
        item->image = item->thumbnailImage;
        break;
    case im::MessageBodyType::Location:
        item->address = ext::shownLine(body->address);
        item->latitude = body->latitude;
        item->longitude = body->longitude;
        break;
    case im::MessageBodyType::Voice:
        fillVoice(*item, message, *body, client, playedFlag);
        break;
    default:
        break;
    }
    return item;
}

}  // namespace messaging
