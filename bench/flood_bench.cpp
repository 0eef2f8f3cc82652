// A busy teacher's messages tab under a flood: the whole client (the application delegate with
// its window and tabs) signed in to the stand-in, 200 conversations stored, the messages tab
// open, and the students writing through the relay at a steady rate from another thread (as the
// stand-in's admin route posts them). Reports the messages stored per second against the
// messages sent per second, how long the client took to store the last of them, and the
// longest stall of the main thread (the longest gap between two ticks of a 5 ms timer) against
// the 50 ms budget the list benchmarks use; and the main thread's busy share (its time on a
// processor) minute by minute, beside that of the idle client before the flood (the floor).
// Then the message store's files: the longest its log grew while the flood lasted, against
// SQLite's usual log of 1,000 pages, and what the store and its log take after it, against
// the same rows written afresh into a file of their own (the least a store of them takes).
// With --name-only the students' messages carry their nickname only, as the README's example
// does, so no row learns a gender from the message that made it.
//
// With --tab-stall there is no flood: the longest stall as the messages tab appears (switched
// to from the courses tab), with an empty list (the floor) and then with 500 conversations
// whose last message carries no gender (the first of the 50 of each did).
//
//   build/bench/flood_bench [--messages N] [--rate PER_SECOND] [--name-only] [--tab-stall]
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
#include "platform/services/Application.h"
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
#include <ctime>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace {

using benchsupport::Heartbeat;
using benchsupport::spinUntil;
using benchsupport::waitUntil;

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
    Flood(devserver::ImRelay &relay, QString teacher, int messages, double rate, bool nameOnly)
        : m_relay(relay),
          m_teacher(std::move(teacher)),
          m_messages(messages),
          m_rate(rate),
          m_nameOnly(nameOnly)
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
                const QString name = QStringLiteral("学生%1").arg(who);
                m_relay.postMessage(
                    QJsonObject{{"from", student(who)},
                                {"to", m_teacher},
                                {"text", QStringLiteral("老师，第 %1 题怎么做？").arg(i)},
                                {"ext", m_nameOnly ? QJsonObject{{"nickname", name}}
                                                   : QJsonObject{{"nickname", name},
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
    bool m_nameOnly;
};

// The main thread's time on a processor against the time that passed, in periods of
// `periodMs` (the last one as long as what is left).
class BusyShare final : public QObject
{
public:
    explicit BusyShare(int periodMs)
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { sample(); });
        m_timer.setInterval(periodMs);
    }
    void start()
    {
        m_wall.start();
        m_samples = {{0, threadCpuNs()}};
        m_timer.start();
    }
    void stop()
    {
        sample();
        m_timer.stop();
    }
    // "main thread busy <what>: 12.3 % in all; by minute: 10.1 11.0 …"
    void print(const char *what, const char *period) const
    {
        const auto share = [&](size_t from, size_t to) {
            const qint64 wall = m_samples[to].wall - m_samples[from].wall;
            return wall > 0 ? 100.0 * double(m_samples[to].cpu - m_samples[from].cpu) / double(wall)
                            : 0.0;
        };
        std::printf("main thread busy %s: %.1f %% in all", what, share(0, m_samples.size() - 1));
        if (m_samples.size() > 2) {
            std::printf("; by %s:", period);
            for (size_t i = 1; i < m_samples.size(); ++i)
                std::printf(" %.1f", share(i - 1, i));
        }
        std::printf(" (%%)\n");
    }

private:
    struct Sample
    {
        qint64 wall;
        qint64 cpu;
    };
    // Asked on the main thread (the timer's), of the main thread.
    static qint64 threadCpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }
    void sample() { m_samples.push_back({m_wall.nsecsElapsed(), threadCpuNs()}); }

    QTimer m_timer;
    QElapsedTimer m_wall;
    std::vector<Sample> m_samples;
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

// The longest main-thread stall as the messages tab appears, switched to from the courses tab
// `rounds` times, and the median time of the tap itself.
void printTabStall(shell::MainTabController *main, int rounds, const QString &what)
{
    double longest = 0;
    std::vector<double> taps;
    for (int r = 0; r < rounds; ++r) {
        main->tabButton(shell::MainTabController::CoursesTab)->click();
        waitUntil([] { return false; }, 300);
        benchsupport::Heartbeat heartbeat;
        heartbeat.start();
        QElapsedTimer tap;
        tap.start();
        main->tabButton(shell::MainTabController::MessagesTab)->click();
        taps.push_back(double(tap.nsecsElapsed()) / 1e6);
        waitUntil([] { return false; }, 300);
        heartbeat.stop();
        longest = std::max(longest, heartbeat.longestMs());
    }
    std::printf(
        "messages tab appearing %s, %d times: longest main-thread stall %.1f ms "
        "(%.2f x the %.0f ms budget), the tap %.1f ms (median)\n",
        qPrintable(what), rounds, longest, longest / benchsupport::kStallBudgetMs,
        benchsupport::kStallBudgetMs, benchsupport::median(taps));
}

// The tab-stall run: the floor with no conversation, then 500 students who each wrote 50 times
// through the relay, the first time with their gender and then with their name only.
int tabStall(shell::MainTabController *main, devserver::ImRelay &relay, const QString &teacher)
{
    constexpr int kStudents = 500;
    constexpr int kEach = 50;
    constexpr int kRounds = 10;
    auto &chats = im::Client::shared().chatManager();
    QStringList demo;
    for (const im::ConversationPtr &c : chats.conversations())
        demo << c->chatter();
    chats.removeConversationsByChatters(demo, true, true);
    main->tabButton(shell::MainTabController::MessagesTab)->click();  // the tab is made once
    waitUntil([] { return false; }, 500);
    printTabStall(main, kRounds, QStringLiteral("with no conversation (the floor)"));

    main->tabButton(shell::MainTabController::CoursesTab)->click();
    Stored stored;
    chats.addDelegate(&stored);
    QElapsedTimer writing;
    writing.start();
    for (int i = 0; i < kStudents * kEach; ++i) {
        const int who = i % kStudents;
        QJsonObject ext{{"nickname", QStringLiteral("学生%1").arg(who)}};
        if (i < kStudents)
            ext.insert("gender", who % 2 ? "F" : "M");
        relay.postMessage(QJsonObject{{"from", student(who)},
                                      {"to", teacher},
                                      {"text", QStringLiteral("老师好 %1").arg(i)},
                                      {"ext", ext}});
        // The client stores them as they come, not all at the end.
        if (i % 100 == 99)
            waitUntil([&] { return stored.count > i - 200; }, 10'000, 1);
    }
    const bool arrived = waitUntil([&] { return stored.count >= kStudents * kEach; }, 120'000);
    chats.removeDelegate(&stored);
    std::printf("%d messages from %d students stored in %.1f s\n", int(stored.count), kStudents,
                double(writing.nsecsElapsed()) / 1e9);
    if (!arrived) {
        std::fprintf(stderr, "the students' messages did not all arrive (%d)\n", int(stored.count));
        return 1;
    }
    printTabStall(main, kRounds,
                  QStringLiteral("with %1 conversations whose last message gives no gender")
                      .arg(chats.conversations().size()));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    int messages = 1000;
    double rate = 33;
    bool nameOnly = false;
    bool tabStallOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--messages" && i + 1 < argc)
            messages = std::max(1, QByteArray(argv[i + 1]).toInt());
        else if (QByteArray(argv[i]) == "--rate" && i + 1 < argc)
            rate = std::max(1.0, QByteArray(argv[i + 1]).toDouble());
        else if (QByteArray(argv[i]) == "--name-only")
            nameOnly = true;
        else if (QByteArray(argv[i]) == "--tab-stall")
            tabStallOnly = true;
    }

    const benchsupport::HeadlessRunOnFreshHome run("devserver.*.info=false");
    QApplication app(argc, argv);
    platform::EndNetworkExchangesOnReturn endExchanges;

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
    auto *main = qobject_cast<shell::MainTabController *>(delegate->window()->rootViewController());
    if (!main) {
        std::fprintf(stderr, "no main screen\n");
        return 1;
    }
    if (tabStallOnly) {
        const int result = tabStall(main, devserver::imRelay(server), teacher);
        delegate.reset();
        return result;
    }
    storeConversations(teacher);

    // The messages tab, open on its conversation list.
    main->tabButton(0)->click();
    spinUntil([] { return false; }, 300);
    auto *nav = foundation::model::UiState::shared().navAs<platform::NavigationController>();
    auto *tab = nav ? qobject_cast<messaging::MessagesTabScreen *>(nav->topViewController()) : nullptr;
    if (!tab || !tab->conversationList() ||
        !spinUntil([&] { return tab->conversationList()->model()->rowCount() >= kConversations; })) {
        std::fprintf(stderr, "the messages tab did not list the conversations\n");
        return 1;
    }

    // The floor: the idle client, with the same heartbeat ticking.
    BusyShare idle(60'000);
    {
        Heartbeat idleBeat;
        idleBeat.start();
        idle.start();
        waitUntil([] { return false; }, 30'000);
        idle.stop();
        idleBeat.stop();
    }
    const QString store = storeFile(run.home.path());
    LogWatch logWatch(store);

    Stored stored;
    im::Client::shared().chatManager().addDelegate(&stored);
    Heartbeat heartbeat;
    BusyShare busy(60'000);
    heartbeat.start();
    busy.start();
    Flood flood(devserver::imRelay(server), teacher, messages, rate, nameOnly);
    QElapsedTimer clock;
    clock.start();
    flood.start();
    waitUntil([&] { return flood.isFinished(); }, int(messages / rate * 1000) + 60'000);
    busy.stop();
    const double floodSeconds = double(clock.nsecsElapsed()) / 1e9;
    const int storedDuringFlood = stored.count;
    // What is left is given a minute, then counted as not stored.
    waitUntil([&] { return stored.count >= messages; }, 60'000);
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
    idle.print("idle, with the messages tab open (the floor)", "minute");
    busy.print(nameOnly ? "while the flood lasted (names only)" : "while the flood lasted",
               "minute");
    printStoreSizes(store, logWatch.stop(), run.home.path());
    delegate.reset();
    return storedInAll == messages && heartbeat.withinBudget() ? 0 : 2;
}
