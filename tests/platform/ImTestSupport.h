#pragma once

// Two instant-messaging clients and the relay on loopback, and a delegate that records what
// arrives (and on which thread).

#include "devserver/DevServer.h"
#include "devserver/im/ImRelay.h"
#include "platform/core/Config.h"
#include "platform/core/MainThread.h"
#include "platform/im/ImClient.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

namespace imtest {

struct Recorder final : im::ChatManagerDelegate {
    QList<im::MessagePtr> received;
    QList<im::MessagePtr> commands;
    QList<QList<im::MessagePtr>> offline;
    QStringList events;  // order of the offline and sign-out events
    QList<QPair<im::MessagePtr, im::OptionalError>> sent;
    QList<QPair<QString, im::Error>> failed;
    QList<im::ReceiptMessage> receipts;
    QList<QPair<im::MessagePtr, im::OptionalError>> attachmentChanges;
    int unreadChanges = 0;
    int conversationChanges = 0;
    int kicked = 0;
    bool allOnMain = true;

    void check() { allOnMain &= platform::isMainThread(); }
    void didReceiveMessage(const im::MessagePtr &m) override
    {
        check();
        received.append(m);
    }
    void didReceiveCmdMessage(const im::MessagePtr &m) override
    {
        check();
        commands.append(m);
        events << "cmd";
    }
    void willReceiveOfflineMessages() override
    {
        check();
        events << "start";
    }
    void didReceiveOfflineMessages(const QList<im::MessagePtr> &list) override
    {
        check();
        offline.append(list);
        events << "received";
    }
    void didFinishedReceiveOfflineMessages(const QList<im::MessagePtr> &) override
    {
        check();
        events << "finished";
    }
    void didSendMessage(const im::MessagePtr &m, const im::OptionalError &e) override
    {
        check();
        sent.append({m, e});
    }
    void didFailToSendMessage(const QString &id, const QString &, const im::OptionalError &e) override
    {
        check();
        failed.append({id, e.value_or(im::Error{})});
    }
    void didReceiveHasReadResponse(const im::ReceiptMessage &r) override
    {
        check();
        receipts.append(r);
    }
    void didMessageAttachmentsStatusChanged(const im::MessagePtr &m,
                                            const im::OptionalError &e) override
    {
        check();
        attachmentChanges.append({m, e});
    }
    void didUnreadMessagesCountChanged() override
    {
        check();
        ++unreadChanges;
    }
    void didChangeConversations() override
    {
        check();
        ++conversationChanges;
    }
    void didLoginFromOtherDevice() override
    {
        check();
        ++kicked;
        events << "kicked";
    }
};

struct CallRecorder final : im::CallManagerDelegate {
    struct Report {
        im::CallSessionPtr session;
        im::CallStatus status;
        im::CallReason reason;
        im::OptionalError error;
    };
    QList<Report> reports;
    bool allOnMain = true;
    void callSessionStatusChanged(const im::CallSessionPtr &s, im::CallReason reason,
                                  const im::OptionalError &error) override
    {
        allOnMain &= platform::isMainThread();
        reports.append({s, s->status, reason, error});
    }
};

// The texts of the messages' first bodies, in order.
inline QStringList textsOf(const QList<im::MessagePtr> &messages)
{
    QStringList texts;
    for (const im::MessagePtr &m : messages)
        texts << (m->firstBody() ? m->firstBody()->text : QString());
    return texts;
}

// The numbers from `from` up to `to` (not included), as text.
inline QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out << QString::number(i);
    return out;
}

// The texts the client stores from `chatter`.
inline QStringList textsFrom(im::Client &client, const QString &chatter)
{
    const im::ConversationPtr c =
        client.chatManager().conversationForChatter(chatter, im::ConversationType::Chat, false);
    return c ? textsOf(c->loadAllMessages()) : QStringList();
}

// The store file of `account` in the client's folder `home`.
inline QString storeIn(const QString &home, const QString &account)
{
    return home + "/" + QString::fromLatin1(account.toUtf8().toHex()) + "/messages.sqlite";
}

// The store file of `account` of the teacher's client of TwoClients.
inline QString storeOf(const QString &account)
{
    return storeIn(kwtest::testRoot() + "/teacher", account);
}

// How many messages the store at `path` keeps the key of, their acknowledgement not confirmed.
inline int owedAcknowledgements(const QString &path)
{
    sqlite3 *db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM unacked", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

// Copies the folder `from`, with everything in it, to `to`.
inline bool copyFiles(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &entry :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + entry.fileName();
        if (!(entry.isDir() ? copyFiles(entry.filePath(), target)
                            : QFile::copy(entry.filePath(), target)))
            return false;
    }
    return true;
}

// Copies the folder `from` to `to` as a kill at one moment leaves it, however busy the message
// stores in it are. A store and its write-ahead log are two files, copied one after the other: a
// checkpoint between the two copies, and the restart of the log that follows it, would leave a
// store without the pages the log no longer holds, which no kill leaves (the copy then reads as
// damaged). A read transaction on each store, held over the copy, keeps the log from restarting
// and the checkpoints to the frames it reads, which the copied log holds.
inline bool copyFolder(const QString &from, const QString &to)
{
    std::vector<sqlite3 *> readers;
    bool reading = true;
    QDirIterator stores(from, {QStringLiteral("*.sqlite")}, QDir::Files,
                        QDirIterator::Subdirectories);
    while (stores.hasNext()) {
        sqlite3 *db = nullptr;
        const int opened = sqlite3_open_v2(QFile::encodeName(stores.next()).constData(), &db,
                                           SQLITE_OPEN_READONLY, nullptr);
        readers.push_back(db);
        sqlite3_busy_timeout(db, 10'000);
        reading = reading && opened == SQLITE_OK &&
                  sqlite3_exec(db, "BEGIN; SELECT COUNT(*) FROM sqlite_schema;", nullptr, nullptr,
                               nullptr) == SQLITE_OK;
    }
    const bool copied = reading && copyFiles(from, to);
    for (sqlite3 *db : readers) {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    return copied;
}

// Signs `client` in and waits for the answer.
inline im::OptionalError login(im::Client &client, const QString &user,
                               const QString &password = QStringLiteral("pw"))
{
    bool done = false;
    im::OptionalError result;
    client.loginWithUsername(user, password, [&](const QVariantMap &, const im::OptionalError &e) {
        result = e;
        done = true;
    });
    EXPECT_TRUE(kwtest::waitUntil([&] { return done; })) << "no sign-in answer";
    return result;
}

inline im::OptionalError logoff(im::Client &client)
{
    bool done = false;
    im::OptionalError result;
    client.logoffWithUnbindDeviceToken(false, [&](const QVariantMap &, const im::OptionalError &e) {
        result = e;
        done = true;
    });
    EXPECT_TRUE(kwtest::waitUntil([&] { return done; }));
    return result;
}

// The stand-in's thread held, as `kill -STOP` holds its process: connections stay open, and
// nothing is read or answered until resume() (or the end of the scope).
class PausedServer
{
public:
    explicit PausedServer(devserver::DevServer &server)
    {
        auto started = std::make_shared<std::atomic<bool>>(false);
        server.post([started, released = m_released] {
            started->store(true);
            while (!released->load())
                QThread::msleep(2);
        });
        EXPECT_TRUE(kwtest::waitUntil([&] { return started->load(); }));
    }
    ~PausedServer() { resume(); }
    PausedServer(const PausedServer &) = delete;
    PausedServer &operator=(const PausedServer &) = delete;
    void resume() { m_released->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> m_released = std::make_shared<std::atomic<bool>>(false);
};

// The relay on loopback and two clients ("teacher" and "student") with stores of their own.
class TwoClients : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        platform::Config::set(QStringLiteral("im/server"), devserver::imWebSocketUrl(server));
        teacher = im::Client::create(kwtest::testRoot() + "/teacher");
        student = im::Client::create(kwtest::testRoot() + "/student");
        teacher->chatManager().addDelegate(&teacherEvents);
        student->chatManager().addDelegate(&studentEvents);
    }
    void TearDown() override
    {
        teacher.reset();
        student.reset();
        server.stop();
    }
    void signInBoth()
    {
        ASSERT_FALSE(login(*teacher, "t1"));
        ASSERT_FALSE(login(*student, "s1"));
    }

    devserver::ImRelay &relay() { return devserver::imRelay(server); }
    QUrl httpUrl(const QString &path) const { return QUrl(server.baseUrl() + path); }

    devserver::DevServer server;
    std::unique_ptr<im::Client> teacher;
    std::unique_ptr<im::Client> student;
    Recorder teacherEvents;
    Recorder studentEvents;
};

}  // namespace imtest
