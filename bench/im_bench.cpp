// Instant-messaging client benchmarks:
// - opening a conversation of 100,000 stored messages and loading the newest 20, through the
//   client, through the store, and as the bare SQLite query (the floor);
// - sending 1,000 messages from one client and receiving them on another through the relay;
// - the unread total of 10,000 conversations (the badge), through the client and as one bare
//   SQL count (the floor).

#include "bench/BareNewestPage.h"
#include "devserver/DevServer.h"
#include "devserver/im/ImRelay.h"
#include "platform/core/Config.h"
#include "platform/im/ImClient.h"
#include "platform/im/ImStore.h"
#include "platform/services/Application.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <sqlite3.h>

namespace {

constexpr int kStored = 100'000;
const QString kAccount = QStringLiteral("teacher");
const QString kChatter = QStringLiteral("student");

QString g_root;

// Polls `done`, letting the event loop run for at most 5 ms per turn, until it holds or `ms`
// passes. Returns false on timeout, so callers can tell a finished wait from an expired one.
bool spinUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Each conversation gets exactly one unread message, so this is also the unread total the badge
// benchmarks expect.
constexpr int kConversations = 10'000;
const QString kBusyAccount = QStringLiteral("busyteacher");

QString storeFile(const QString &account = kAccount)
{
    // The account's UTF-8 bytes in hex name the directory, e.g. "teacher" gives 74656163686572.
    // The client benchmarks sign in with root g_root + "/store" and check counts only these
    // fixtures give, so they rely on this layout.
    return g_root + "/store/" + QString::fromLatin1(account.toUtf8().toHex()) + "/messages.sqlite";
}

// 10,000 conversations of three messages each, the newest of each unread.
void buildConversationsFixture()
{
    // The directory is created first, since SQLite creates the database file but not the folders
    // above it.
    QDir().mkpath(QFileInfo(storeFile(kBusyAccount)).absolutePath());
    im::ImStore store;
    store.open(storeFile(kBusyAccount), kBusyAccount);
    // All 30,000 inserts sit between beginBatch and endBatch. endBatch runs before any benchmark
    // opens the file.
    store.beginBatch();
    // Backdated so every timestamp lies in the past: the newest is t0 + 9,999 × 3,000 + 2, about
    // 30 s before now.
    const qint64 t0 = QDateTime::currentMSecsSinceEpoch() - qint64(kConversations) * 3000;
    for (int c = 0; c < kConversations; ++c) {
        for (int k = 0; k < 3; ++k) {
            im::Message m;
            m.messageId = QStringLiteral("c%1-%2").arg(c).arg(k);
            m.from = QStringLiteral("student%1").arg(c);
            m.to = kBusyAccount;
            m.conversationChatter = m.from;
            // Conversations are 3,000 ms apart, and k adds 0 to 2 ms, so k = 2 is the newest
            // message of each.
            m.timestamp = t0 + qint64(c) * 3000 + k;
            // Only k = 2 is unread: one per conversation, 10,000 in all.
            m.isRead = k < 2;
            m.messageBodies = {im::MessageBody::makeText(QStringLiteral("你好 %1").arg(k))};
            store.insertMessage(m);
        }
    }
    store.endBatch();
}

// 100,000 messages in one conversation plus a few other conversations, as the client stores them.
void buildFixture()
{
    QDir().mkpath(QFileInfo(storeFile()).absolutePath());
    im::ImStore store;
    store.open(storeFile(), kAccount);
    store.beginBatch();
    // Message i is stamped i seconds after t0, so the last one (i = 99,999) lands 1,000 ms before
    // now. A page asked for before now + 1 therefore includes it.
    const qint64 t0 = QDateTime::currentMSecsSinceEpoch() - qint64(kStored) * 1000;
    for (int i = 0; i < kStored; ++i) {
        im::Message m;
        m.messageId = QStringLiteral("m%1").arg(i);
        // Odd i are sent by the account and even i by the chatter, so the conversation alternates
        // direction.
        const bool mine = i % 2;
        m.from = mine ? kAccount : kChatter;
        m.to = mine ? kChatter : kAccount;
        m.conversationChatter = kChatter;
        m.timestamp = t0 + qint64(i) * 1000;
        m.isRead = true;
        m.deliveryState = im::MessageDeliveryState::Delivered;
        m.messageBodies = {im::MessageBody::makeText(QStringLiteral("message number %1 你好").arg(i))};
        m.ext = QVariantMap{{"nickname", "Li"}, {"avatar", "http://img/x.png"}, {"type", 0},
                            {"tag_role", 1}};
        store.insertMessage(m);
    }
    // Fifty small conversations with timestamps t0 to t0 + 49 share the store. The newest-page
    // queries must therefore select by conversation, not just take the newest rows.
    for (int c = 0; c < 50; ++c) {
        im::Message m;
        m.messageId = QStringLiteral("o%1").arg(c);
        m.from = QStringLiteral("other%1").arg(c);
        m.to = kAccount;
        m.conversationChatter = m.from;
        m.timestamp = t0 + c;
        m.messageBodies = {im::MessageBody::makeText("hi")};
        store.insertMessage(m);
    }
    store.endBatch();
}

struct Relay {
    devserver::DevServer server;
    Relay()
    {
        server.start();
        // Points the messaging client setting at the relay's WebSocket address. Clients created
        // after this constructor runs connect to it.
        platform::Config::set("im/server", devserver::imWebSocketUrl(server));
    }
};

Relay &relay()
{
    // A function-local static: the server starts once, on first use, and is shared by every
    // benchmark that signs in.
    static Relay r;
    return r;
}

std::unique_ptr<im::Client> signedIn(const QString &root, const QString &user)
{
    // Called first so the relay is running and its address configured before the client is
    // created.
    relay();
    auto client = im::Client::create(root);
    bool done = false;
    client->loginWithUsername(user, "pw", [&](auto, auto) { done = true; });
    // Waits up to 10,000 ms for the login callback, which only sets `done`.
    spinUntil([&] { return done; }, 10000);
    return client;
}

void BM_OpenConversationNewest20_Client(benchmark::State &state)
{
    auto client = signedIn(g_root + "/store", kAccount);
    for (auto _ : state) {
        auto conv = client->chatManager().conversationForChatter(kChatter, im::ConversationType::Chat);
        // Loads the 20 newest messages before now + 1 ms, so a message stamped at the current
        // millisecond would still count.
        auto page = conv->loadNumbersOfMessages(20, QDateTime::currentMSecsSinceEpoch() + 1);
        if (page.size() != 20)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_OpenConversationNewest20_Client)->Unit(benchmark::kMicrosecond);

void BM_OpenConversationNewest20_Store(benchmark::State &state)
{
    im::ImStore store;
    store.open(storeFile(), kAccount);
    for (auto _ : state) {
        // Reads the same file through the store alone, without the client or sign-in in the way.
        auto page = store.loadMessages({kChatter, im::ConversationType::Chat}, 20,
                                       QDateTime::currentMSecsSinceEpoch() + 1);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_OpenConversationNewest20_Store)->Unit(benchmark::kMicrosecond);

// The floor: the same query on a prepared statement, reading every column of the 20 rows.
void BM_OpenConversationNewest20_BareSqlite(benchmark::State &state)
{
    benchsupport::BareNewestPage query(storeFile());
    const QByteArray chatter = kChatter.toUtf8();
    for (auto _ : state) {
        size_t bytes = 0;
        // Returns the number of rows read and adds the bytes of every column to `bytes`. Keeping
        // `bytes` alive stops the reads from being optimized away.
        const int rows = query.read(chatter, 20, bytes);
        benchmark::DoNotOptimize(bytes);
        if (rows != 20)
            state.SkipWithError("short page");
    }
}
BENCHMARK(BM_OpenConversationNewest20_BareSqlite)->Unit(benchmark::kMicrosecond);

void BM_UnreadTotal10000Conversations_Client(benchmark::State &state)
{
    auto client = signedIn(g_root + "/store", kBusyAccount);
    for (auto _ : state) {
        const int total = client->chatManager().unreadMessagesCount();
        if (total != kConversations)
            state.SkipWithError("wrong total");
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_UnreadTotal10000Conversations_Client)->Unit(benchmark::kMicrosecond);

// The floor: one count of the unread messages on a prepared statement.
void BM_UnreadTotal10000Conversations_BareSqlite(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(storeFile(kBusyAccount)).constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    // Prepared once outside the timed loop, so each iteration measures only the step.
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM messages WHERE is_read=0", -1, &st, nullptr);
    for (auto _ : state) {
        int total = 0;
        if (sqlite3_step(st) == SQLITE_ROW)
            total = sqlite3_column_int(st, 0);
        // The reset lets the next iteration run the same prepared statement again from the start.
        sqlite3_reset(st);
        if (total != kConversations)
            state.SkipWithError("wrong total");
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_UnreadTotal10000Conversations_BareSqlite)->Unit(benchmark::kMicrosecond);

// Counts the callbacks of a chat manager; the send benchmark zeroes both counters at the start of
// each iteration.
struct CountingDelegate final : im::ChatManagerDelegate {
    int received = 0;
    int sent = 0;
    void didReceiveMessage(const im::MessagePtr &) override { ++received; }
    void didSendMessage(const im::MessagePtr &, const im::OptionalError &) override { ++sent; }
};

void BM_SendAndReceive1000(benchmark::State &state)
{
    // Google Benchmark may call this function more than once. Each call gets new client roots
    // (/a1, /b1, /a2, …), so no stored messages carry over from an earlier call.
    static int round = 0;
    ++round;
    auto sender = signedIn(g_root + QStringLiteral("/a%1").arg(round), "alice");
    auto receiver = signedIn(g_root + QStringLiteral("/b%1").arg(round), "bob");
    CountingDelegate in, out;
    receiver->chatManager().addDelegate(&in);
    sender->chatManager().addDelegate(&out);
    for (auto _ : state) {
        in.received = 0;
        out.sent = 0;
        for (int i = 0; i < 1000; ++i)
            sender->chatManager().sendAsync(
                im::makeMessage("bob", im::MessageBody::makeText(QStringLiteral("hello %1").arg(i)),
                                im::ConversationType::Chat, QVariantMap{{"type", 0}}));
        // An iteration ends only when the receiver has seen all 1,000 messages and the sender has
        // had all 1,000 send callbacks, or after 60,000 ms.
        if (!spinUntil([&] { return in.received == 1000 && out.sent == 1000; }, 60000))
            state.SkipWithError("not all messages arrived");
    }
    // kIsRate divides by the elapsed time. With 3 iterations totalling 1.5 s, this gives 3,000 /
    // 1.5 = 2,000 msgs/s.
    state.counters["msgs/s"] = benchmark::Counter(1000.0 * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
// Wall-clock time, since most of each iteration is spent waiting inside spinUntil for the relay.
BENCHMARK(BM_SendAndReceive1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    QTemporaryDir root;
    // Set before the application object and any client exist.
    qputenv("KW_HOME", root.path().toUtf8());
    qputenv("KW_DEVSERVER_ANY_IM_ACCOUNT", "1");  // the benchmark's made-up accounts sign in
    QCoreApplication app(argc, argv);
    platform::EndNetworkExchangesOnReturn endExchanges;
    // Must be set before the fixtures are built, since storeFile and the client roots are built
    // from it.
    g_root = root.path();
    buildFixture();
    buildConversationsFixture();
    // The fixtures are built before Initialize, so their cost falls outside every measured
    // benchmark.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
