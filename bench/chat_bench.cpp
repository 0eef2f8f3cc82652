// Opening a chat of 100,000 stored messages: from the tap that pushes the chat screen to the
// first painted page of its message list (the screen built, its first 20 messages read on the
// screen's queue, formatted into rows and painted), next to the raw store query that reads the
// same 20 messages — through the message store, and as a bare prepared SQLite statement (the
// floor). The teacher is the demo account, signed in to the stand-in and its messaging relay;
// the 100,000 messages lie in the teacher's own store, one conversation with a student.
//
// Then paging to the top of a chat of 10,000 messages with another student (a quarter of them
// pictures whose thumbnails come from the relay as they show), a pull at a time as
// the teacher pulls: the time of the first and of the last pages (each should cost what it
// holds), the whole way up, the longest main-thread stall against the 50 ms budget, and the
// memory the process holds before the chat opens and at its top (given up after
// --paging-seconds, 120 by default).
//
//   build/bench/chat_bench [--runs N] [--paging-seconds S]

#include "bench/BareNewestPage.h"
#include "bench/BenchSupport.h"
#include "bench/DemoTeacher.h"
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/net/BaseAddresses.h"
#include "messaging/ChatScreen.h"
#include "messaging/MessageListModel.h"
#include "messaging/MessageListView.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/im/ImClient.h"
#include "platform/im/ImStore.h"
#include "platform/services/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QPushButton>
#include <QVariantAnimation>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <numeric>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using benchsupport::median;
using benchsupport::spinUntil;

constexpr int kStored = 100'000;
constexpr int kPage = 20;
const QString kStudent = QStringLiteral("s20011");
constexpr int kLongChat = 10'000;
const QString kLongChatStudent = QStringLiteral("s20012");

// Notes the first paint of the list's viewport that shows rows.
class FirstPaint final : public QObject
{
public:
    messaging::MessageListModel *rows = nullptr;
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && rows && rows->rowCount() > 0)
            painted = true;
        return false;
    }
};

QString storeFile(const QString &account)
{
    return platform::AppPaths::appData() + QStringLiteral("/im/") +
           QString::fromLatin1(account.toUtf8().toHex()) + QStringLiteral("/messages.sqlite");
}

// `count` messages with `student`, as the client stores them, written beside the teacher's open
// store (the conversation has not been asked for yet, so nothing of it is cached). With a
// `picture` (a picture body as the relay sends one), every fourth message is a picture the
// student sent, whose thumbnail the chat fetches as it shows it.
bool buildFixture(const QString &teacher, const QString &student, int count,
                  const QJsonObject &picture = {})
{
    im::ImStore store;
    if (!store.open(storeFile(teacher), teacher))
        return false;
    store.beginBatch();
    // A gap of a minute and a half every seventh message, so pages carry time rows.
    qint64 ts = QDateTime::currentMSecsSinceEpoch() - qint64(count) * 15'000;
    for (int i = 0; i < count; ++i) {
        ts += i % 7 == 0 ? 90'000 : 1'000;
        im::Message m;
        m.messageId = student + QStringLiteral("-m%1").arg(i);
        const bool mine = i % 2;
        m.from = mine ? teacher : student;
        m.to = mine ? student : teacher;
        m.conversationChatter = student;
        m.timestamp = ts;
        m.isRead = true;
        m.deliveryState = im::MessageDeliveryState::Delivered;
        m.messageBodies = {im::MessageBody::makeText(QStringLiteral("第 %1 条消息 hello").arg(i))};
        if (!picture.isEmpty() && i % 4 == 0)
            m.messageBodies = {im::MessageBody::fromJson(picture, false)};
        m.ext = QVariantMap{{"nickname", QStringLiteral("李同学")}, {"type", 0}, {"tag_role", 1}};
        store.insertMessage(m);
    }
    store.endBatch();
    return true;
}

// A picture body as the relay sends a student's picture, with its files on the relay.
QJsonObject relayPicture(devserver::DevServer &server)
{
    devserver::ImRelay::HttpRequest post;
    post.method = "POST";
    post.url = QUrl(QStringLiteral("/im/admin/messages"));
    post.host = QStringLiteral("127.0.0.1:%1").arg(server.port()).toLatin1();
    post.body = R"({"from": "s20012", "to": "nobody", "image": true})";
    devserver::imRelay(server).handleHttp(post);
    const QJsonArray sent = devserver::imRelay(server).relayedMessages(QStringLiteral("s20012"));
    return sent.isEmpty() ? QJsonObject()
                          : sent.last().toObject().value("bodies").toArray().first().toObject();
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Pulls the chat of kLongChatStudent to its top, a page at a time; prints what it cost.
bool pageToTheTop(platform::NavigationController *nav, double maxSeconds)
{
    const long before = residentKb();
    auto *chat = new messaging::ChatScreen;
    chat->setChatter(kLongChatStudent, qint64(0));
    chat->setExtDict({{"tag_nickname", QStringLiteral("张同学")}});
    nav->pushViewController(chat, false);
    nav->finishTransition();
    if (!spinUntil([&] { return chat->messages().size() == kPage; })) {
        std::fprintf(stderr, "the long chat never showed its newest page\n");
        return false;
    }
    spinUntil([] { return false; }, 100);
    benchsupport::Heartbeat heartbeat;
    heartbeat.start();
    std::vector<double> pages;
    QElapsedTimer all;
    all.start();
    // The oldest message shown, and how many have shown on the way up (the chat may let go of
    // the newest as it goes).
    const auto oldest = [&] { return chat->messages().first()->messageId; };
    const QString top = kLongChatStudent + QStringLiteral("-m0");
    int shown = kPage;
    while (oldest() != top && all.elapsed() < maxSeconds * 1000) {
        const QString had = oldest();
        QElapsedTimer page;
        page.start();
        chat->refreshHeader()->beginRefreshing();
        if (!spinUntil([&] { return oldest() != had; }, 60'000, 1))
            break;
        chat->tableView()->viewport()->repaint();
        pages.push_back(double(page.nsecsElapsed()) / 1e6);
        shown += kPage;
    }
    const double seconds = double(all.nsecsElapsed()) / 1e9;
    heartbeat.stop();
    const long after = residentKb();
    const auto mean = [](auto from, auto to) {
        return from == to ? 0.0 : std::accumulate(from, to, 0.0) / double(to - from);
    };
    const auto ten = std::ptrdiff_t(std::min<size_t>(10, pages.size()));
    const bool atTop = oldest() == top;
    std::printf("paging a chat of %d messages to its top, %d a pull: %d of them shown after "
                "%zu pages in %.1f s%s; %d held at the top\n",
                kLongChat, kPage, std::min(shown, kLongChat), pages.size(), seconds,
                atTop ? "" : " (given up)", int(chat->messages().size()));
    std::printf("a page, pull to painted: first ten %.2f ms, last ten %.2f ms\n",
                mean(pages.begin(), pages.begin() + ten), mean(pages.end() - ten, pages.end()));
    heartbeat.print("while paging");
    std::printf("memory held: %.1f MB before the chat opened, %.1f MB at its top (+%.1f MB)\n",
                double(before) / 1024, double(after) / 1024, double(after - before) / 1024);
    nav->popViewController(false);
    nav->finishTransition();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// The floor: the newest page as one prepared statement, every column of the 20 rows read.
double bareQueryMs(const QString &file, int runs)
{
    benchsupport::BareNewestPage query(file);
    const QByteArray chatter = kStudent.toUtf8();
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        size_t bytes = 0;
        const int rows = query.read(chatter, kPage, bytes);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (rows != kPage || bytes == 0)
            std::fprintf(stderr, "bare query read %d rows\n", rows);
    }
    return median(times);
}

}  // namespace

int main(int argc, char **argv)
{
    int runs = 15;
    double pagingSeconds = 120;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());
        else if (QByteArray(argv[i]) == "--paging-seconds")
            pagingSeconds = std::max(1.0, QByteArray(argv[i + 1]).toDouble());
    }

    const benchsupport::HeadlessRunOnFreshHome run;
    QApplication app(argc, argv);
    platform::EndNetworkExchangesOnReturn endExchanges;

    devserver::DevServer server;
    if (!benchsupport::signInDemoTeacher(server, kStudent))
        return 1;
    const QString teacher = im::Client::shared().loginInfo().value("username").toString();
    QElapsedTimer build;
    build.start();
    if (!buildFixture(teacher, kStudent, kStored) ||
        !buildFixture(teacher, kLongChatStudent, kLongChat, relayPicture(server))) {
        std::fprintf(stderr, "cannot write the fixture store\n");
        return 1;
    }
    std::printf("fixture: %d messages written in %.1f s\n", kStored, double(build.elapsed()) / 1000);

    platform::Window window;
    window.makeKeyAndVisible();
    auto *nav = new platform::NavigationController(new platform::ViewController);
    window.setRootViewController(nav);
    foundation::model::UiState::shared().setNav(nav);
    spinUntil([] { return false; }, 200);

    std::vector<double> open;
    for (int r = 0; r < runs + 1; ++r) {
        FirstPaint watch;
        QElapsedTimer t;
        t.start();
        auto *chat = new messaging::ChatScreen;
        chat->setChatter(kStudent, qint64(0));
        chat->setExtDict({{"tag_nickname", QStringLiteral("李同学")}});
        nav->pushViewController(chat, false);
        nav->finishTransition();
        watch.rows = chat->rows();
        chat->tableView()->viewport()->installEventFilter(&watch);
        if (!spinUntil([&] { return watch.painted; }, 20000, 1)) {
            std::fprintf(stderr, "the chat never painted a page\n");
            return 1;
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (r > 0)  // the first opening also loads fonts and pictures once for the process
            open.push_back(ms);
        chat->tableView()->viewport()->removeEventFilter(&watch);
        nav->popViewController(false);
        nav->finishTransition();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The raw store query: the same newest page through the message store.
    std::vector<double> storeTimes;
    {
        im::ImStore store;
        store.open(storeFile(teacher), teacher);
        for (int r = 0; r < std::max(runs, 50); ++r) {
            QElapsedTimer t;
            t.start();
            const auto page = store.loadMessages({kStudent, im::ConversationType::Chat}, kPage,
                                                 QDateTime::currentMSecsSinceEpoch() + 1);
            storeTimes.push_back(double(t.nsecsElapsed()) / 1e6);
            if (page.size() != kPage)
                std::fprintf(stderr, "store query read %d messages\n", int(page.size()));
        }
    }
    const double bare = bareQueryMs(storeFile(teacher), std::max(runs, 50));
    const double screen = median(open);
    const double query = median(storeTimes);
    std::printf("runs: %d\n", runs);
    std::printf("chat of %d messages, tap to first painted page: %.2f ms\n", kStored, screen);
    std::printf("store query of the newest %d: %.3f ms; bare SQLite: %.3f ms\n", kPage, query,
                bare);
    std::printf("ratio screen / store query: %.1f x; screen / bare SQLite: %.1f x; "
                "store query / bare SQLite: %.2f x\n",
                screen / query, screen / bare, query / bare);
    if (!pageToTheTop(nav, pagingSeconds))
        return 1;
    window.setRootViewController(nullptr);
    return 0;
}
