/*
 * Each send function builds a message body from its input and ends in sendMessage, which makes one
 * message for the receiver with the given conversation kind and extension, sets its encryption
 * flag and hands it to the chat manager's asynchronous send, answering whatever that send answers.
 * Voice and video bodies come ready-made from the caller and are only checked for their kind; a
 * wrong kind logs a warning and answers null without touching the client. Text has its emoji
 * converted first, and a picture is encoded with the default ImageSendOptions.
 */
#include "messaging/OutgoingMessages.h"

#include "messaging/EmojiCodes.h"
#include "platform/core/Logging.h"

namespace messaging::outgoing {

im::ConversationType conversationTypeForGroupFlag(bool isChatGroup)
{
    // True gives a group chat and false a one-to-one chat; no other conversation kind can come
    // from the flag.
    return isChatGroup ? im::ConversationType::GroupChat : im::ConversationType::Chat;
}

im::MessagePtr sendTextMessageWithString(const QString &text, const QString &toUsername,
                                         im::ConversationType messageType, bool requireEncryption,
                                         const Ext &ext, im::Client &client)
{
    return sendMessage(toUsername, im::MessageBody::makeText(emoji::convertToCommonEmoticons(text)),
                       messageType, requireEncryption, ext, client);
}

im::MessagePtr sendImageMessageWithImage(const QImage &image, const QString &toUsername,
                                         im::ConversationType messageType, bool requireEncryption,
                                         const Ext &ext, im::Client &client)
{
    // A default-constructed options struct, so every picture goes out at the struct's default
    // quality; changing that default changes all sent pictures.
    const ImageSendOptions options;
    return sendMessage(toUsername,
                       im::MessageBody::makeImage(image, QStringLiteral("image.jpg"),
                                                  options.compressionQuality),
                       messageType, requireEncryption, ext, client);
}

im::MessagePtr sendVoice(const im::MessageBody &voice, const QString &toUsername,
                         im::ConversationType messageType, bool requireEncryption, const Ext &ext,
                         im::Client &client)
{
    if (voice.type != im::MessageBodyType::Voice) {
        qCWarning(lcIm) << "not a voice body: nothing sent";
        return nullptr;
    }
    return sendMessage(toUsername, voice, messageType, requireEncryption, ext, client);
}

im::MessagePtr sendVideo(const im::MessageBody &video, const QString &toUsername,
                         im::ConversationType messageType, bool requireEncryption, const Ext &ext,
                         im::Client &client)
{
    if (video.type != im::MessageBodyType::Video) {
        qCWarning(lcIm) << "not a video body: nothing sent";
        return nullptr;
    }
    return sendMessage(toUsername, video, messageType, requireEncryption, ext, client);
}

im::MessagePtr sendLocationLatitude(double latitude, double longitude, const QString &address,
                                    const QString &toUsername, im::ConversationType messageType,
                                    bool requireEncryption, const Ext &ext, im::Client &client)
{
    return sendMessage(toUsername, im::MessageBody::makeLocation(latitude, longitude, address),
                       messageType, requireEncryption, ext, client);
}

im::MessagePtr sendMessage(const QString &toUsername, const im::MessageBody &body,
                           im::ConversationType messageType, bool requireEncryption,
                           const Ext &ext, im::Client &client)
{
    im::MessagePtr message = im::makeMessage(toUsername, body, messageType, ext);
    // Set after the message is made and before the send, so the flag travels with this one
    // message.
    message->requireEncryption = requireEncryption;
    return client.chatManager().sendAsync(message);
}

}  // namespace messaging::outgoing
