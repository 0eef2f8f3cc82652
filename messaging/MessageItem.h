#pragma once

// What a chat row shows of one instant-messaging message, copied out of the message and its
// first body so that rows, bubbles and the read manager never look into the message itself.
// The message and its body stay attached for the actions that need them (resend, download,
// receipts, deletion).
//
//   MessageItemPtr item = makeMessageItem(message);   // a new item for every row built
//   item->nickName = ...;                              // the chat screen fills the sender's face

#include "platform/im/ImClient.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace messaging {

struct MessageItem {
    // Kind of the first body: 1 text, 2 image, 3 video, 4 location, 5 voice; 0 without a body.
    qint64 type = 0;
    bool isSender = false;
    bool isRead = false;
    qint64 messageType = 0;  // 0 single chat, else group or chat room

    QUrl headImageURL;  // filled by the chat screen
    QString nickName;   // filled by the chat screen
    QString username;   // the sender's account

    QString content;  // text
    QSizeF size;
    QSizeF thumbnailSize;
    QUrl imageRemoteURL;  // received pictures
    QImage image;
    QImage thumbnailImage;
    QString localPath;
    QString remotePath;  // voice
    qint64 time = 0;     // voice length in seconds
    std::optional<im::MessageBody> chatVoice;
    bool isPlaying = false;
    bool isPlayed = false;
    QString address;
    double latitude = 0;
    double longitude = 0;

    std::optional<im::MessageBody> messageBody;
    im::MessagePtr message;

    // Read from the message on every call.
    qint64 status() const;
    QString messageId() const;
};
using MessageItemPtr = std::shared_ptr<MessageItem>;

// Whether building may write to the message.
enum class PlayedFlag {
    Save,     // a received voice message without a dictionary is given {"isPlayed": no}, saved
    ReadOnly  // the message is left as it is (building off the main thread, where the message
              // may be read at the same time); the caller gives the flag on the main thread
};

// Builds the item of `message`. A received voice message that has no extension dictionary at
// all is given {"isPlayed": no}, saved through `client` (with PlayedFlag::Save).
MessageItemPtr makeMessageItem(const im::MessagePtr &message,
                               im::Client &client = im::Client::shared(),
                               PlayedFlag playedFlag = PlayedFlag::Save);

// The {"isPlayed": no} that a received voice message without a dictionary gets, saved through
// `client`; true when the message was changed. For the main thread.
bool giveMissingPlayedFlag(const MessageItem &item, im::Client &client = im::Client::shared());

}  // namespace messaging
