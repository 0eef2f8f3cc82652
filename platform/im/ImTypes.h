#pragma once

// Data types of the instant-messaging client: messages with their bodies, errors, robots,
// groups and call sessions. Messages and sessions are shared objects (as the service's own
// objects are): the chat screen holds the very message the client later marks delivered.

#include <QHashFunctions>
#include <QImage>
#include <QJsonObject>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace im {

enum class ConversationType { Chat = 0, GroupChat = 1, ChatRoom = 2 };

// A conversation, whoever holds it: the other party (or the group) and the kind.
struct ConversationKey {
    QString chatter;
    ConversationType type = ConversationType::Chat;
    bool operator==(const ConversationKey &o) const
    {
        return chatter == o.chatter && type == o.type;
    }
};

inline size_t qHash(const ConversationKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.chatter, int(key.type));
}

enum class MessageBodyType { Text = 1, Image = 2, Video = 3, Location = 4, Voice = 5, File = 6,
                             Command = 7 };

// Download state of an attachment or a thumbnail.
enum class AttachmentDownloadStatus { Downloading = 0, Successed = 1, Failed = 2, Pending = 3 };

enum class MessageDeliveryState { Pending = 0, Delivering = 1, Delivered = 2, Failure = 3 };

// Error codes the callers test; the others are ours.
enum ErrorCode {
    ErrorNone = 0,
    ErrorInvalidUsername = 1001,
    ErrorNotLogin = 1002,             // operation needs a signed-in client
    ErrorServerNotReachable = 1003,
    ErrorServerTimeout = 1004,
    ErrorAuthenticationFailure = 1005,
    ErrorAttachmentNotFound = 1010,
    ErrorAttachmentUploadFailure = 1011,
    ErrorIllegalUri = 1012,
    ErrorMessageInvalid = 1013,
    ErrorMessageContainsForbiddenWords = 1014,
    ErrorInvalidChatroomId = 1040,
    ErrorChatroomAlreadyJoined = 1041,  // joining a chat room that we are a member of
    ErrorCallRemoteOffline = 1050,
    ErrorCallNotFound = 1051,
    ErrorCallBusy = 1052,
};

struct Error {
    int code = ErrorNone;
    QString description;
};
using OptionalError = std::optional<Error>;

// One body of a message. A single value type for every kind; each kind reads its own fields.
struct MessageBody {
    MessageBodyType type = MessageBodyType::Text;

    QString text;    // Text
    QString action;  // Command

    // Attachments (image, video, voice, file).
    QString displayName;
    QString localPath;
    QString remotePath;
    qint64 fileLength = 0;
    AttachmentDownloadStatus attachmentDownloadStatus = AttachmentDownloadStatus::Pending;
    QSizeF size;  // image and video
    // Thumbnails (image and video).
    QString thumbnailLocalPath;
    QString thumbnailRemotePath;
    QSizeF thumbnailSize;
    AttachmentDownloadStatus thumbnailDownloadStatus = AttachmentDownloadStatus::Pending;
    int duration = 0;  // voice and video, whole seconds

    double latitude = 0;  // Location
    double longitude = 0;
    QString address;

    // An outgoing picture not yet written to a file, and its JPEG quality (0..1). The client
    // writes it under the message id when the message is sent.
    QImage image;
    double compressionQuality = 0.6;

    static MessageBody makeText(const QString &text);
    static MessageBody makeCommand(const QString &action);
    static MessageBody makeLocation(double latitude, double longitude, const QString &address);
    static MessageBody makeImage(const QImage &image, const QString &displayName,
                                 double compressionQuality = 0.6);
    static MessageBody makeImageFile(const QString &localPath, const QString &displayName);
    static MessageBody makeVoice(const QString &localPath, const QString &displayName,
                                 int duration);
    static MessageBody makeVideo(const QString &localPath, const QString &displayName);
    static MessageBody makeFile(const QString &localPath, const QString &displayName);

    bool hasAttachment() const;
    bool hasThumbnail() const;

    // Wire and store form. `withLocal` keeps local paths and states (the store); the wire
    // form carries only what a peer may know.
    QJsonObject toJson(bool withLocal) const;
    static MessageBody fromJson(const QJsonObject &o, bool withLocal);
};

struct Message {
    QString messageId;
    // The id the sender gave it, where the store keeps it under another (a message of another
    // sender came with that id before); empty when it is messageId. Acknowledgements and read
    // receipts name the message by it.
    QString wireId;
    QString from;
    QString to;
    QString conversationChatter;
    QString groupSenderName;
    qint64 timestamp = 0;  // milliseconds since 1970
    ConversationType messageType = ConversationType::Chat;
    bool isRead = false;
    bool isReadAcked = false;
    bool requireEncryption = false;
    MessageDeliveryState deliveryState = MessageDeliveryState::Pending;
    QList<MessageBody> messageBodies;
    // No extension dictionary at all is not the same as an empty one.
    std::optional<QVariantMap> ext;

    const MessageBody *firstBody() const
    {
        return messageBodies.isEmpty() ? nullptr : &messageBodies.first();
    }
    bool hasExt() const { return ext.has_value(); }
    const QString &idOnWire() const { return wireId.isEmpty() ? messageId : wireId; }

    static QString newMessageId();
    // A message id that can name a file: letters, digits, "-" and "_", 1 to 64 of them.
    static bool isValidMessageId(const QString &id);
};
using MessagePtr = std::shared_ptr<Message>;

// A message as its sender and the relay name it: the sender and the id the sender gave it (two
// senders may give the same id).
struct MessageKey {
    QString from;
    QString id;
    bool operator==(const MessageKey &) const = default;
};

// A new outgoing message to `receiver` with one body; id and time stamp are set now.
MessagePtr makeMessage(const QString &receiver, const MessageBody &body,
                       ConversationType type = ConversationType::Chat,
                       std::optional<QVariantMap> ext = std::nullopt);

// A read receipt that came in: our message `messageId` was read by `from`.
struct ReceiptMessage {
    QString messageId;
    QString conversationChatter;
    QString from;
    qint64 timestamp = 0;
};

struct Robot {
    QString username;
    QString nickname;
};

struct Group {
    QString groupId;
    QString groupSubject;
    bool isPublic = false;
};

struct Chatroom {
    QString chatroomId;
    QString chatroomSubject;
};

// Where a look at what changed in the stored conversations left off: the store (each opening of
// one counts as another) and the number of its changes seen.
struct ConversationsMark {
    quint64 store = 0;
    quint64 change = 0;
};

// The stored conversations that changed since a mark, with what orders them in a list.
struct ConversationChanges {
    struct Changed {
        QString chatter;
        ConversationType type = ConversationType::Chat;
        // The time of its latest message; none when it has none, or is no longer listed.
        std::optional<qint64> latest;
    };
    ConversationsMark mark;  // where the next look starts
    // Every listed conversation is in `changed` (the mark was of another store, or a change
    // touched them all): whoever keeps a view of them starts it anew.
    bool everything = false;
    QList<Changed> changed;
};

// Push options of the signed-in account.
struct PushOptions {
    QString nickname;
    int displayStyle = 0;
    int noDisturbStatus = 2;
};

enum class CallType { Voice = 0, Video = 1 };
enum class CallStatus { Disconnected = 0, Ringing = 1, Answering = 2, Pausing = 3,
                        Connecting = 4, Accepted = 5, Connected = 6 };
// Status 5 is what the callee sees while its phone rings.
enum class CallConnectType { None = 0, Direct = 1, Relay = 2 };
enum class CallReason { Null = 0, Offline = 1, NoResponse = 2, Hangup = 3, Reject = 4, Busy = 5,
                        Failure = 6 };

struct CallSession {
    QString sessionId;
    QString remoteUsername;
    CallType type = CallType::Voice;
    CallStatus status = CallStatus::Disconnected;
    CallConnectType connectType = CallConnectType::None;
    bool isIncoming = false;
    bool isSilenced = false;
};
using CallSessionPtr = std::shared_ptr<CallSession>;

// A whole number the relay sent as a JSON number (a time, a length); 0 when it is not a number
// or lies beyond what a 64-bit integer holds, as a faulty or hostile peer may send.
qint64 wholeNumber(const QJsonValue &v);

// A message as the relay delivers it; null when it lacks what filing it needs (a valid id, a
// sender, a receiver, a known chat type).
MessagePtr messageFromWire(const QJsonObject &o);

QString toJsonText(const QVariantMap &map);

}  // namespace im

// A message travels as a notification's object (a call record that joins a conversation).
Q_DECLARE_METATYPE(im::MessagePtr)
