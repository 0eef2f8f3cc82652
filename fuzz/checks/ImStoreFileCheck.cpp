// A whole message store file as a crash, a torn write or a hostile hand may leave it: the input
// is the file. The store opens it (a file it cannot use is kept aside and a fresh store takes
// its place, at open or when a statement meets the damage), the chat screens read every
// conversation, and a message that arrives then is kept: written, and read back.

#include "fuzz/FuzzChecks.h"
#include "platform/core/AppPaths.h"
#include "platform/im/ImStore.h"

#include <QDir>
#include <QFile>
#include <limits>

QString fuzzcheck::imStoreFile(const QByteArray &in)
{
    const QString folder = platform::AppPaths::ensureDir(platform::AppPaths::documents() +
                                                         QStringLiteral("/fuzz-file"));
    QDir(folder).removeRecursively();
    platform::AppPaths::ensureDir(folder);
    const QString path = folder + QStringLiteral("/messages.sqlite");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(in);
    }

    im::ImStore store;
    if (!store.open(path, QStringLiteral("t10001")))
        return QStringLiteral("no store, not even a fresh one, could be opened");
    const qint64 newest = std::numeric_limits<qint64>::max();
    for (const im::ConversationKey &key : store.conversations()) {
        for (const im::MessagePtr &m : store.loadMessages(key, 20, newest)) {
            for (const im::MessageBody &b : m->messageBodies)
                (void)b.toJson(true);
        }
        (void)store.unreadCount(key);
        (void)store.latestMessage(key);
        (void)store.latestMessageWithExt(key);
        (void)store.latestMessageFrom(key, QStringLiteral("s20011"));
        (void)store.hasMessageTo(key, QStringLiteral("t10001"));
        (void)store.conversationExt(key);
    }
    (void)store.totalUnreadCount();
    (void)store.value(QStringLiteral("robots"));

    im::Message m;
    m.messageId = im::Message::newMessageId();
    m.from = QStringLiteral("s20011");
    m.to = QStringLiteral("t10001");
    m.conversationChatter = m.from;
    m.timestamp = 1700000000000;
    m.messageBodies = {im::MessageBody::makeText(QStringLiteral("老师好"))};
    m.ext = QVariantMap{{QStringLiteral("nickname"), QStringLiteral("李同学")}};
    if (!store.insertMessage(m))
        return QStringLiteral("a message that arrived was not kept");
    const im::MessagePtr back = store.messageById(m.messageId);
    if (!back || back->messageBodies.size() != 1 || back->from != m.from)
        return QStringLiteral("a message kept does not read back");
    store.close();
    return {};
}
