// A busy teacher's messages tab under a flood: the whole client (the application delegate with
// its window and tabs) signed in to the stand-in, 200 conversations stored, the messages tab
// open, and the students writing through the relay at a steady rate from another thread (as the
// stand-in's admin route posts them). Reports the messages stored per second against the
// messages sent per second, how long the client took to store the last of them, and the
// longest stall of the main thread (the longest gap between two ticks of a 5 ms timer) against
// the 50 ms budget the list benchmarks use. Then the message store's files: the longest its
// log grew while the flood lasted, against SQLite's usual log of 1,000 pages, and what the
// store and its log take after it, against the same rows written afresh into a file of their
// own (the least a store of them takes).
//
//   build/bench/flood_bench [--messages N] [--rate PER_SECOND]
//
// The default is a short flood of 1,000 messages; `--messages 20000` is the full one (ten
// minutes at 33 a second).

#include "bench/DemoTeacher.h"
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "messaging/ConversationListScreen.h"
#include "messaging/MessagesTabScreen.h"
#include "platform/core/Config.h"
#include "platform/im/ImClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/MainTabController.h"
#include "shell/TabButton.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <thread>

namespace {

using benchsupport::Heartbeat;
using benchsupport::spinUntil;

constexpr int kConversations = 200;

QString student(int i) { return QStringLiteral("s%1").arg(30000 + i); }

// Counts what the client has stored: every message it reports as received.
struct Stored final : im::ChatManagerDelegate {
    std::atomic<int> count{0};
    void didReceiveMessage(const im::MessagePtr &) override { ++count; }
    void didReceiveOfflineMessages(const QList<im::MessagePtr> &list) override
    {
        count += int(list.size());
    }
};

// The students, writing from a thread of their own at `rate` messages a second.
class Flood final : public QThread
{
public:
    Flood(devserver::ImRelay &relay, QString teacher, int messages, double rate)
        : m_relay(relay), m_teacher(std::move(teacher)), m_messages(messages), m_rate(rate)
    {
    }
    std::atomic<int> sent{0};
    double seconds = 0;

protected:
    void run() override
    {
        QElapsedTimer clock;
        clock.start();
        while (sent < m_messages) {
            const int due = std::min(m_messages, int(double(clock.nsecsElapsed()) / 1e9 * m_rate) + 1);
            while (sent < due) {
                const int i = sent;
                const int who = i % kConversations;
                m_relay.postMessage(QJsonObject{
                    {"from", student(who)},
                    {"to", m_teacher},
                    {"text", QStringLiteral("老师，第 %1 题怎么做？").arg(i)},
                    {"ext", QJsonObject{{"nickname", QStringLiteral("学生%1").arg(who)},
                                        {"gender", who % 2 ? "F" : "M"},
                                        {"role", "1"},
                                        {"type", 0}}}});
                ++sent;
            }
            QThread::usleep(2000);
        }
        seconds = double(clock.nsecsElapsed()) / 1e9;
    }

private:
    devserver::ImRelay &m_relay;
    QString m_teacher;
    int m_messages;
    double m_rate;
};

// Three read messages with each of the students, as an earlier day left them.
void storeConversations(const QString &teacher)
{
    auto &chats = im::Client::shared().chatManager();
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 3LL * 24 * 3600 * 1000;
    for (int c = 0; c < kConversations; ++c) {
        for (int k = 0; k < 3; ++k) {
            const bool fromStudent = k != 1;
            auto m = im::makeMessage(fromStudent ? teacher : student(c),
                                     im::MessageBody::makeText(QStringLiteral("第 %1 条").arg(k)));
            m->messageId = QStringLiteral("earlier-%1-%2").arg(c).arg(k);
            m->from = fromStudent ? student(c) : teacher;
            m->to = fromStudent ? teacher : student(c);
            m->conversationChatter = student(c);
            m->timestamp = start + qint64(c) * 60'000 + k;
            m->isRead = true;
            m->deliveryState = im::MessageDeliveryState::Delivered;
            if (fromStudent)
                m->ext = QVariantMap{{"nickname", QStringLiteral("学生%1").arg(c)}, {"type", 0}};
            chats.insertWithoutSending(m);
        }
    }
}

// The message store's log, watched from a thread of its own: how long it was as the watch began
// and the longest it grew. Once it is cut back (the earlier messages, stored back to back, may
// have left it long), only the lengths from there on count.
class LogWatch
{
public:
    struct Lengths
    {
        qint64 first = -1;
        qint64 longest = 0;
    };
    explicit LogWatch(QString store)
        : m_log(std::move(store) + "-wal"), m_thread([this] {
              qint64 last = -1, sinceCut = -1;
              while (!m_stop) {
                  const qint64 size = QFileInfo(m_log).size();
                  if (m_lengths.first < 0)
                      m_lengths.first = size;
                  if (sinceCut < 0 && size < last)
                      sinceCut = 0;
                  if (sinceCut >= 0)
                      sinceCut = std::max(sinceCut, size);
                  m_lengths.longest = sinceCut >= 0 ? sinceCut : std::max(m_lengths.longest, size);
                  last = size;
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {}
    ~LogWatch() { stop(); }
    Lengths stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_lengths;
    }

private:
    QString m_log;
    std::atomic<bool> m_stop{false};
    Lengths m_lengths;  // written by the thread until it is joined
    std::thread m_thread;
};

// The signed-in teacher's message store: the one store file under the home.
QString storeFile(const QString &home)
{
    QDirIterator it(home, {"messages.sqlite"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

double mb(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

// The store's size beside the size of the same rows in a fresh file, and the log's longest.
void printStoreSizes(const QString &store, LogWatch::Lengths log, const QString &scratch)
{
    const qint64 file = QFileInfo(store).size();
    const QString fresh = scratch + "/fresh.sqlite";
    QFile::remove(fresh);
    sqlite3 *db = nullptr;
    int pageSize = 4096;
    if (sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            pageSize = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        const QByteArray vacuum = "VACUUM INTO '" + QFile::encodeName(fresh) + "'";
        sqlite3_exec(db, vacuum.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    const qint64 floor = QFileInfo(fresh).size();
    const qint64 usualLog = 1000LL * (pageSize + 24);
    std::printf(
        "longest message log while the flood lasted: %.1f MB (%.1f MB as it began), %.2f x "
        "SQLite's usual log of 1,000 pages (%.1f MB)\n",
        mb(log.longest), mb(log.first), double(log.longest) / double(usualLog), mb(usualLog));
    std::printf(
        "message store after the flood: file %.1f MB, %.2f x the same rows in a fresh "
        "file (%.1f MB); its log %.1f MB\n",
        mb(file), double(file) / double(std::max<qint64>(1, floor)), mb(floor),
        mb(QFileInfo(store + "-wal").size()));
}

}  // namespace

int main(int argc, char **argv)
{
    int messages = 1000;
    double rate = 33;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--messages")
            messages = std::max(1, QByteArray(argv[i + 1]).toInt());
        else if (QByteArray(argv[i]) == "--rate")
            rate = std::max(1.0, QByteArray(argv[i + 1]).toDouble());
    }

    const benchsupport::HeadlessRunOnFreshHome run("devserver.*.info=false");
    QApplication app(argc, argv);

    devserver::DevServer server;
    if (server.loadFixtures(QStringLiteral(KW_SOURCE_DIR "/devserver/demo")) <= 0 ||
        !server.start()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    using platform::Config;
    Config::set("server/directoryHost", server.baseUrl());
    Config::set("server/teachBase", server.teachUrl());
    Config::set("server/cmsBase", server.cmsUrl());
    Config::set("im/server", devserver::imWebSocketUrl(server));
    Config::set("analytics/server", server.baseUrl());
    Config::set("app/openUrls", false);
    platform::Animation::setDurationScale(0);
    server.setValue("orders/pending", QVariantList());

    benchsupport::rememberDemoTeacher(server);
    auto delegate = std::make_unique<shell::AppDelegate>();
    if (!delegate->didFinishLaunchingWithOptions()) {
        std::fprintf(stderr, "the client did not launch\n");
        return 1;
    }
    const QString teacher =
        foundation::model::SessionManager::shared().userInfoValueForKey("chatUsername");
    if (!spinUntil([&] {
            return im::Client::shared().isLoggedIn() && devserver::imRelay(server).isOnline(teacher);
        })) {
        std::fprintf(stderr, "the teacher did not sign in to messaging\n");
        return 1;
    }
    storeConversations(teacher);

    // The messages tab, open on its conversation list.
    auto *main = qobject_cast<shell::MainTabController *>(delegate->window()->rootViewController());
    if (!main) {
        std::fprintf(stderr, "no main screen\n");
        return 1;
    }
    main->tabButton(0)->click();
    spinUntil([] { return false; }, 300);
    auto *nav = foundation::model::UiState::shared().navAs<platform::NavigationController>();
    auto *tab = nav ? qobject_cast<messaging::MessagesTabScreen *>(nav->topViewController()) : nullptr;
    if (!tab || !tab->conversationList() ||
        !spinUntil([&] { return tab->conversationList()->model()->rowCount() >= kConversations; })) {
        std::fprintf(stderr, "the messages tab did not list the conversations\n");
        return 1;
    }

    const QString store = storeFile(run.home.path());
    LogWatch logWatch(store);
    Stored stored;
    im::Client::shared().chatManager().addDelegate(&stored);
    Heartbeat heartbeat;
    heartbeat.start();
    Flood flood(devserver::imRelay(server), teacher, messages, rate);
    QElapsedTimer clock;
    clock.start();
    flood.start();
    spinUntil([&] { return flood.isFinished(); }, int(messages / rate * 1000) + 60'000);
    const double floodSeconds = double(clock.nsecsElapsed()) / 1e9;
    const int storedDuringFlood = stored.count;
    // What is left is given a minute, then counted as not stored.
    spinUntil([&] { return stored.count >= messages; }, 60'000);
    const double allSeconds = double(clock.nsecsElapsed()) / 1e9;
    heartbeat.stop();
    flood.wait();
    const int storedInAll = stored.count;
    im::Client::shared().chatManager().removeDelegate(&stored);

    std::printf("conversations: %d; messages sent: %d at %.1f a second (over %.1f s)\n",
                tab->conversationList()->model()->rowCount(), messages,
                double(messages) / flood.seconds, flood.seconds);
    std::printf("stored while the flood lasted: %d, %.1f a second (%.0f %% of the rate sent)\n",
                storedDuringFlood, double(storedDuringFlood) / floodSeconds,
                100.0 * double(storedDuringFlood) / double(std::max(1, int(flood.sent))));
    std::printf("stored in all: %d of %d, the last %.1f s after the flood began\n", storedInAll,
                messages, allSeconds);
    heartbeat.print("while the flood lasted");
    printStoreSizes(store, logWatch.stop(), run.home.path());
    delegate.reset();
    return storedInAll == messages && heartbeat.withinBudget() ? 0 : 2;
}
