// A message frame as the instant-messaging relay delivers it: the message built from it, its
// extension dictionary read the way the chat screens read it, a notice body, and the message
// kept in a message store and read back.

#include "fuzz/FuzzChecks.h"
#include "messaging/ChatExtension.h"
#include "platform/im/ImStore.h"

#include <QJsonDocument>

namespace ext = messaging::chatExtension;

QString fuzzcheck::imMessage(const QByteArray &in)
{
    static im::ImStore *store = [] {
        auto *s = new im::ImStore;
        s->open(QStringLiteral(":memory:"), QStringLiteral("t10001"));
        return s;
    }();

    const QJsonObject frame = QJsonDocument::fromJson(in).object();
    const im::MessagePtr m = im::messageFromWire(frame);
    if (!m)
        return {};
    if (m->conversationChatter.isEmpty() || m->to.isEmpty() || m->from.isEmpty())
        return QStringLiteral("a message without a sender, receiver or chatter was accepted");

    for (const QString &key : {ext::kNickname, ext::kAvatar, ext::kRole, ext::kType, ext::kCode,
                               ext::kIsPlayed, ext::kRobotMessage, ext::kTagNickname}) {
        (void)ext::text(m->ext, key);
        (void)ext::integer(m->ext, key);
        (void)ext::boolean(m->ext, key);
    }
    if (m->ext) {
        (void)ext::senderPicture(*m->ext);
        (void)ext::outgoingExtension(*m->ext);
    }
    (void)ext::conversationProfile(m->from, m, m);
    (void)ext::conversationProfile(m->to, m, nullptr);
    for (const im::MessageBody &body : m->messageBodies) {
        (void)ext::noticeMessage(body.text);
        (void)body.toJson(false);
    }

    if (!store->insertMessage(*m))
        return QStringLiteral("a message from the relay could not be stored");
    const im::MessagePtr back = store->messageById(m->messageId);
    store->removeMessage(m->messageId);
    if (!back || back->from != m->from || back->to != m->to ||
        back->conversationChatter != m->conversationChatter ||
        back->messageBodies.size() != m->messageBodies.size() || back->hasExt() != m->hasExt())
        return QStringLiteral("a stored message reads back different");
    return {};
}
