#pragma once

// Builds every message the chat screen sends (text, picture, voice, video, location), hands it
// to the instant-messaging client's asynchronous send and answers the message at once, so the
// chat can show it before it is delivered; the outcome arrives later through the client's
// didSendMessage. The extension dictionary goes out exactly as given (none when none is given).
//
//   auto m = outgoing::sendTextMessageWithString(text, chatter, im::ConversationType::Chat,
//                                               false, ext);

#include "platform/im/ImClient.h"

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace messaging {

// The options every outgoing picture carries.
struct ImageSendOptions {
    double compressionQuality = 0.6;  // JPEG quality, 0 to 1
};

namespace outgoing {

using Ext = std::optional<QVariantMap>;

// The conversation kind of the older yes/no group flag: 1 for a group, else 0.
im::ConversationType conversationTypeForGroupFlag(bool isChatGroup);

// The text with its face-panel emoji turned into their text codes.
im::MessagePtr sendTextMessageWithString(const QString &text, const QString &toUsername,
                                         im::ConversationType messageType, bool requireEncryption,
                                         const Ext &ext,
                                         im::Client &client = im::Client::shared());
// As "image.jpg" at quality 0.6, without a thumbnail of its own.
im::MessagePtr sendImageMessageWithImage(const QImage &image, const QString &toUsername,
                                         im::ConversationType messageType, bool requireEncryption,
                                         const Ext &ext,
                                         im::Client &client = im::Client::shared());
// `voice`: a voice body the caller made from the recorded file and its length. Nothing is sent
// (and nothing answered) for a body of another kind.
im::MessagePtr sendVoice(const im::MessageBody &voice, const QString &toUsername,
                         im::ConversationType messageType, bool requireEncryption, const Ext &ext,
                         im::Client &client = im::Client::shared());
// `video`: a video body the caller made from the converted movie file. Nothing is sent for a
// body of another kind.
im::MessagePtr sendVideo(const im::MessageBody &video, const QString &toUsername,
                         im::ConversationType messageType, bool requireEncryption, const Ext &ext,
                         im::Client &client = im::Client::shared());
im::MessagePtr sendLocationLatitude(double latitude, double longitude, const QString &address,
                                    const QString &toUsername, im::ConversationType messageType,
                                    bool requireEncryption, const Ext &ext,
                                    im::Client &client = im::Client::shared());

// The common last step: one message to `toUsername` with `body` as its only body.
im::MessagePtr sendMessage(const QString &toUsername, const im::MessageBody &body,
                           im::ConversationType messageType, bool requireEncryption,
                           const Ext &ext, im::Client &client = im::Client::shared());

}  // namespace outgoing
}  // namespace messaging
