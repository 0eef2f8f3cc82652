/*
 * Builds and converts the messaging client's data. Factory functions fill one MessageBody per
 * kind, and toJson and fromJson turn a body into the JSON form for the wire or the store and back.
 * makeMessage creates the shared Message for sending, and messageFromWire creates the one for what
 * the relay delivers. Numbers read from JSON pass through wholeNumber, and an incoming message
 * must carry an id accepted by isValidMessageId before it is built.
 */
#include "platform/im/ImTypes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace im {

qint64 wholeNumber(const QJsonValue &v)
{
    // Converting a double beyond qint64's range (or NaN) is undefined.
    const double d = v.toDouble();
    constexpr double kLimit = 9.2e18;  // just inside the range of qint64
    // NaN fails both comparisons and so gives 0, as do infinities; a fraction is cut toward zero,
    // e.g. 1700000000123.9 gives 1700000000123.
    return d > -kLimit && d < kLimit ? qint64(d) : 0;
}

MessageBody MessageBody::makeText(const QString &text)
{
    MessageBody b;
    b.type = MessageBodyType::Text;
    b.text = text;
    return b;
}

MessageBody MessageBody::makeCommand(const QString &action)
{
    MessageBody b;
    b.type = MessageBodyType::Command;
    b.action = action;
    return b;
}

MessageBody MessageBody::makeLocation(double latitude, double longitude, const QString &address)
{
    MessageBody b;
    b.type = MessageBodyType::Location;
    b.latitude = latitude;
    b.longitude = longitude;
    b.address = address;
    return b;
}

MessageBody MessageBody::makeImage(const QImage &image, const QString &displayName,
                                   double compressionQuality)
{
    MessageBody b;
    b.type = MessageBodyType::Image;
    b.image = image;
    b.displayName = displayName;
    b.compressionQuality = compressionQuality;
    // The body's size is the picture's pixel size; localPath stays empty here, since the picture
    // is held in memory.
    b.size = image.size();
    return b;
}

namespace {
// Shared by the file-backed kinds: only kind, local path and name are set, so remote path, length
// and both download states keep their defaults (Pending).
MessageBody attachmentBody(MessageBodyType type, const QString &localPath,
                           const QString &displayName)
{
    MessageBody b;
    b.type = type;
    b.localPath = localPath;
    b.displayName = displayName;
    return b;
}
}  // namespace

MessageBody MessageBody::makeImageFile(const QString &localPath, const QString &displayName)
{
    // Same Image kind as makeImage, but from a file already on disk, so image stays null and size
    // stays empty.
    return attachmentBody(MessageBodyType::Image, localPath, displayName);
}

MessageBody MessageBody::makeVoice(const QString &localPath, const QString &displayName,
                                   int duration)
{
    MessageBody b = attachmentBody(MessageBodyType::Voice, localPath, displayName);
    b.duration = duration;
    return b;
}

MessageBody MessageBody::makeVideo(const QString &localPath, const QString &displayName)
{
    return attachmentBody(MessageBodyType::Video, localPath, displayName);
}

MessageBody MessageBody::makeFile(const QString &localPath, const QString &displayName)
{
    return attachmentBody(MessageBodyType::File, localPath, displayName);
}

bool MessageBody::hasAttachment() const
{
    // Text, Command and Location are the kinds without a file; the other four count.
    return type == MessageBodyType::Image || type == MessageBodyType::Video ||
           type == MessageBodyType::Voice || type == MessageBodyType::File;
}

bool MessageBody::hasThumbnail() const
{
    return type == MessageBodyType::Image || type == MessageBodyType::Video;
}

namespace {
QJsonObject sizeJson(const QSizeF &s)
{
    return QJsonObject{{"w", s.width()}, {"h", s.height()}};
}
QSizeF sizeFrom(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    return QSizeF(o.value("w").toDouble(), o.value("h").toDouble());
}
}  // namespace

QJsonObject MessageBody::toJson(bool withLocal) const
{
    // The kind goes out as its enum number, e.g. Voice as 5, which fromJson maps back.
    QJsonObject o{{"type", int(type)}};
    switch (type) {
    case MessageBodyType::Text:
        o["text"] = text;
        break;
    case MessageBodyType::Command:
        o["action"] = action;
        break;
    case MessageBodyType::Location:
        o["lat"] = latitude;
        o["lng"] = longitude;
        o["address"] = address;
        break;
    // Image, Video, Voice and File all take this branch; every attachment field is written
    // whatever the kind, so a File body carries duration 0 and an empty size.
    default:
        o["name"] = displayName;
        o["remote"] = remotePath;
        // JSON numbers are doubles, so the length is written as one and read back through
        // wholeNumber.
        o["length"] = double(fileLength);
        o["size"] = sizeJson(size);
        o["duration"] = duration;
        if (hasThumbnail()) {
            o["thumbRemote"] = thumbnailRemotePath;
            o["thumbSize"] = sizeJson(thumbnailSize);
        }
        // Local paths and download states are written only in the store form; the wire form never
        // tells a peer where a file lies on this machine.
        if (withLocal) {
            o["local"] = localPath;
            o["state"] = int(attachmentDownloadStatus);
            if (hasThumbnail()) {
                o["thumbLocal"] = thumbnailLocalPath;
                o["thumbState"] = int(thumbnailDownloadStatus);
            }
        }
        break;
    }
    return o;
}

MessageBody MessageBody::fromJson(const QJsonObject &o, bool withLocal)
{
    MessageBody b;
    // A missing or non-numeric type reads as 0, and anything outside 1..7 (the enum's range) falls
    // back to Text, e.g. 9 becomes a Text body.
    const int t = o.value("type").toInt();
    b.type = (t >= 1 && t <= 7) ? MessageBodyType(t) : MessageBodyType::Text;
    // Every field is read whatever the kind; absent keys leave empty strings and zeros, so one
    // reader serves all kinds.
    b.text = o.value("text").toString();
    b.action = o.value("action").toString();
    b.latitude = o.value("lat").toDouble();
    b.longitude = o.value("lng").toDouble();
    b.address = o.value("address").toString();
    b.displayName = o.value("name").toString();
    b.remotePath = o.value("remote").toString();
    b.fileLength = wholeNumber(o.value("length"));
    b.size = sizeFrom(o.value("size"));
    b.duration = o.value("duration").toInt();
    b.thumbnailRemotePath = o.value("thumbRemote").toString();
    b.thumbnailSize = sizeFrom(o.value("thumbSize"));
    if (withLocal) {
        b.localPath = o.value("local").toString();
        b.thumbnailLocalPath = o.value("thumbLocal").toString();
        // A missing or non-numeric state reads as Pending rather than 0, which would mean
        // Downloading.
        b.attachmentDownloadStatus =
            AttachmentDownloadStatus(o.value("state").toInt(int(AttachmentDownloadStatus::Pending)));
        b.thumbnailDownloadStatus = AttachmentDownloadStatus(
            o.value("thumbState").toInt(int(AttachmentDownloadStatus::Pending)));
    }
    return b;
}

QString Message::newMessageId()
{
    // Id128 gives 32 hex digits with no braces or dashes, which passes isValidMessageId.
    return QUuid::createUuid().toString(QUuid::Id128);
}

bool Message::isValidMessageId(const QString &id)
{
    // Built once and reused by every call; anchored at both ends, so an id with a dot, a slash or
    // a 65th character fails.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return re.match(id).hasMatch();
}

MessagePtr makeMessage(const QString &receiver, const MessageBody &body, ConversationType type,
                       std::optional<QVariantMap> ext)
{
    // An outgoing message counts as read and starts Pending for delivery; from stays empty here,
    // and the receiver names both the addressee and the conversation.
    auto m = std::make_shared<Message>();
    m->messageId = Message::newMessageId();
    m->to = receiver;
    m->conversationChatter = receiver;
    m->timestamp = QDateTime::currentMSecsSinceEpoch();
    m->messageType = type;
    m->isRead = true;
    m->messageBodies = {body};
    m->ext = std::move(ext);
    return m;
}

MessagePtr messageFromWire(const QJsonObject &o)
{
    auto m = std::make_shared<Message>();
    m->messageId = o.value("id").toString();
    m->from = o.value("from").toString();
    m->to = o.value("to").toString();
    const int type = o.value("chatType").toInt();
    // A message is filed by its id and its chatter: one without either (a faulty or hostile
    // server) is refused here, never stored as a conversation nobody can open. A name that is
    // no well-formed text (a lone surrogate escaped in the JSON) names no account, and the store
    // could not keep it as it came: the message would come back filed under another chatter.
    if (!Message::isValidMessageId(m->messageId) || m->from.isEmpty() || m->to.isEmpty() ||
        !m->from.isValidUtf16() || !m->to.isValidUtf16() || type < 0 || type > 2)
        return {};
    m->messageType = ConversationType(type);
    // Type 0 is a one-to-one chat, filed under the sender; 1 and 2 are filed under the receiver
    // (the group or room), with the sender kept as groupSenderName.
    if (m->messageType == ConversationType::Chat) {
        m->conversationChatter = m->from;
    } else {
        m->conversationChatter = m->to;
        m->groupSenderName = m->from;
    }
    // A missing, non-numeric, zero or negative time stamp is replaced by the time of arrival.
    m->timestamp = wholeNumber(o.value("ts"));
    if (m->timestamp <= 0)
        m->timestamp = QDateTime::currentMSecsSinceEpoch();
    m->requireEncryption = o.value("encrypted").toBool();
    // Bodies are read in wire form, so no local path comes from a peer and download states start
    // Pending.
    m->deliveryState = MessageDeliveryState::Delivered;
    for (const QJsonValue &v : o.value("bodies").toArray())
        m->messageBodies.append(MessageBody::fromJson(v.toObject(), false));
    // An ext that is absent or not an object leaves ext unset, which differs from an empty
    // dictionary.
    if (o.contains("ext") && o.value("ext").isObject())
        m->ext = o.value("ext").toObject().toVariantMap();
    return m;
}

QString toJsonText(const QVariantMap &map)
{
    // Compact form; QJsonDocument emits UTF-8 bytes, so they are decoded as UTF-8.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

}  // namespace im
