// The messages tab and a call, as the teacher meets them: a student writes, the tab counts it,
// the conversation opens from the list and the count goes; then the teacher rings the student
// from the chat, the student answers on the second messaging account, the teacher hangs up and
// the call record stands in the chat. And the messages tab while messaging cannot connect: the
// relay refuses the account, or the marketplace does not answer the launch. And a flood of
// messages that the client is ended in.
#include "JourneyFixture.h"

#include "foundation/model/MessagingSignIn.h"
#include "messaging/CallScreen.h"
#include "messaging/ChatInputBar.h"
#include "messaging/ChatScreen.h"
#include "messaging/ConversationListScreen.h"
#include "messaging/MessagesTabScreen.h"
#include "messaging/MorePanel.h"
#include "messaging/SegmentSwitch.h"
#include "platform/core/AppPaths.h"
#include "platform/core/SharedState.h"
#include "shell/TabButton.h"

#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QThread>
#include <QUrl>
#include <sqlite3.h>
#include <atomic>
#include <thread>

using namespace journey;

namespace {

const QString kWritingStudent = QStringLiteral("s20011");

struct StudentCalls final : im::CallManagerDelegate {
    im::CallSessionPtr ringing;
    im::CallSessionPtr ended;
    void callSessionStatusChanged(const im::CallSessionPtr &s, im::CallReason,
                                  const im::OptionalError &) override
    {
        if (s->status == im::CallStatus::Accepted)
            ringing = s;
        if (s->status == im::CallStatus::Disconnected)
            ended = s;
    }
};

bool badgeCleared(shell::MainTabController *main)
{
    return main->mesNumL()->text().isEmpty() || main->mesNumL()->isHidden();
}

}  // namespace

TEST_F(Journey, MessagesTabConversationAndAVoiceCallFromTheChat)
{
    noPendingOrders();
    relay().registerAccount(kWritingStudent, "pw");
    launchSignedIn();

    // The student, on a messaging account of their own, writes to the teacher.
    auto student = im::Client::create(kwtest::testRoot() + "/student");
    bool in = false;
    student->loginWithUsername(kWritingStudent, "pw", [&](const QVariantMap &, const im::OptionalError &e) {
        EXPECT_FALSE(e);
        in = true;
    });
    ASSERT_TRUE(kwtest::waitUntil([&] { return in; }));
    StudentCalls calls;
    student->callManager().addDelegate(&calls);
    student->chatManager().sendAsync(im::makeMessage(
        chatName(), im::MessageBody::makeText(QStringLiteral("老师，今晚能通个电话吗？")),
        im::ConversationType::Chat,
        QVariantMap{{"nickname", QStringLiteral("李同学")}, {"gender", "F"}, {"role", "1"}, {"type", 0}}));
    ASSERT_TRUE(kwtest::waitUntil([&] { return mainScreen()->mesNumL()->text() == "1"; }));

    // The messages tab: "消息" chosen, the student's conversation with its count.
    click(mainScreen()->tabButton(0));
    settle();
    auto *tab = topAs<messaging::MessagesTabScreen>();
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tabBarShown());
    ASSERT_TRUE(tab->segmentSwitch());
    EXPECT_EQ(tab->segmentSwitch()->selectedSegmentIndex(), 0);
    messaging::ConversationListScreen *list = tab->conversationList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(listComesTo(list, [&] { return list->model()->rowCount() == 1; }));
    EXPECT_EQ(list->model()->row(0).name, QStringLiteral("李同学"));
    EXPECT_EQ(list->model()->row(0).unreadCount, 1);

    // "联系人" and back: the same list.
    QTest::mouseClick(tab->segmentSwitch(), Qt::LeftButton, {}, tab->segmentSwitch()->segmentRect(1).center());
    EXPECT_EQ(tab->currentPage(), tab->contacts());
    EXPECT_FALSE(list->isVisible());
    QTest::mouseClick(tab->segmentSwitch(), Qt::LeftButton, {}, tab->segmentSwitch()->segmentRect(0).center());
    EXPECT_EQ(tab->currentPage(), list);
    EXPECT_TRUE(list->isVisible());

    // A tap on the row opens the chat; the count goes.
    const QRect row = list->tableView()->visualRect(list->model()->index(0));
    QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {}, row.center());
    settle();
    auto *chat = topAs<messaging::ChatScreen>();
    ASSERT_TRUE(chat);
    expectBarWithBack(chat, QStringLiteral("李同学"));
    EXPECT_FALSE(tabBarShown());
    ASSERT_TRUE(kwtest::waitUntil([&] { return badgeCleared(mainScreen()); }));

    // Back: the tab bar returns, the row has no count.
    tapBack(chat);
    settle();
    ASSERT_EQ(top(), tab);
    EXPECT_TRUE(tabBarShown());
    ASSERT_TRUE(listComesTo(list, [&] { return list->model()->rowCount() == 1 &&
                                               list->model()->row(0).unreadCount == 0; }));

    // The chat again, and a voice call from its more panel.
    QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {}, row.center());
    settle();
    chat = topAs<messaging::ChatScreen>();
    ASSERT_TRUE(chat);
    click(chat->chatToolBar()->moreButton());
    auto *more = qobject_cast<messaging::MorePanel *>(chat->chatToolBar()->moreView());
    ASSERT_TRUE(more);
    click(more->audioCallButton());
    auto *callScreen = qobject_cast<messaging::CallScreen *>(mainScreen()->presentedViewController());
    ASSERT_TRUE(callScreen) << "the call screen over everything";
    QPointer<messaging::CallScreen> guard(callScreen);
    EXPECT_EQ(callScreen->nameLabel()->text(), QStringLiteral("李同学")) << "as the chat names them";
    EXPECT_EQ(callScreen->statusLabel()->text(), QStringLiteral("正在等待对方接听..."));

    // It rings on the student's side; the student answers.
    ASSERT_TRUE(kwtest::waitUntil([&] { return bool(calls.ringing); }));
    ASSERT_FALSE(student->callManager().answerCall(calls.ringing->sessionId));
    ASSERT_TRUE(kwtest::waitUntil([&] { return guard && guard->hangupButton()->isVisible() &&
                                               guard->silenceButton()->isVisible(); }));
    EXPECT_EQ(callScreen->statusLabel()->text(), QStringLiteral("通话中"));
    clock->advance(65 * 1000);
    EXPECT_EQ(callScreen->timeLabel()->text(), "01:05");

    // The teacher hangs up; the student hears the end; the chat shows the record.
    click(callScreen->hangupButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return bool(calls.ended); }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !mainScreen()->presentedViewController(); }));
    settle();
    EXPECT_EQ(top(), chat);
    chat->flushMessageQueue();
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return !chat->messages().isEmpty() &&
               chat->messages().last()->firstBody()->text == QStringLiteral("通话时长 01:05");
    }));
    const auto stored = im::Client::shared().chatManager()
                            .conversationForChatter(kWritingStudent, im::ConversationType::Chat)
                            ->loadAllMessages();
    int records = 0;
    for (const auto &m : stored)
        records += m->hasExt() ? 0 : 1;
    EXPECT_EQ(records, 1) << "the record is stored once";

    // Back on the list, the conversation's line is the record, its name still the student's.
    tapBack(chat);
    settle();
    ASSERT_TRUE(listComesTo(list, [&] { return list->model()->rowCount() == 1 &&
                                               list->model()->row(0).detail == QStringLiteral("通话时长 01:05"); }));
    EXPECT_EQ(list->model()->row(0).name, QStringLiteral("李同学"));
    student->callManager().removeDelegate(&calls);
}

// The relay restarts and no longer knows the teacher's messaging account: the conversations
// stay on the messages tab, which says that messages cannot arrive; after a bounded wait the
// client asks the marketplace for the messaging password again (a token sign-in), signs in with
// it, and what came meanwhile arrives. A later launch whose token sign-in finds no server still
// lists the stored conversations, says it is not connected, and signs messaging in with the
// password it kept.
TEST_F(Journey, MessagingTheRelayRefusesKeepsTheConversationsShownAndComesBack)
{
    const QString signInPath = devserver::DevServer::path('~', "/videvez/ubus/second/services/signIn");
    const QString connectionBarText = messaging::MessagesTabScreen::connectionBarText();
    noPendingOrders();
    launchSignedIn();
    const auto studentWrites = [&](const QString &text) {
        adminPost(server, "/im/admin/messages",
                  {{"from", kWritingStudent}, {"to", chatName()}, {"text", text},
                   {"ext", QJsonObject{{"nickname", QStringLiteral("李同学")}}}});
    };
    studentWrites(QStringLiteral("老师好"));
    click(mainScreen()->tabButton(0));
    settle();
    auto *tab = topAs<messaging::MessagesTabScreen>();
    ASSERT_TRUE(tab);
    messaging::ConversationListScreen *list = tab->conversationList();
    ASSERT_TRUE(listComesTo(list, [&] { return list->model()->rowCount() == 1; }));
    EXPECT_FALSE(tab->connectionBar()->isVisible());
    // Stored and synced to the disk: the relay keeps it no longer.
    ASSERT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount(chatName()) == 0; }));

    // The relay forgets the account, as one that restarted does.
    relay().setPermissive(false);
    relay().removeAccount(chatName());
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return tab->connectionBar()->isVisible() && tab->connectionBar()->text() == connectionBarText;
    }));
    ASSERT_TRUE(kwtest::waitUntil([] { return !im::Client::shared().isLoggedIn(); }));
    list->refreshDataSource();
    EXPECT_EQ(list->model()->rowCount(), 1) << "the stored conversation stays";
    EXPECT_FALSE(list->emptyStateView());
    EXPECT_EQ(list->model()->row(0).name, QStringLiteral("李同学"));
    studentWrites(QStringLiteral("在吗"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount(chatName()) == 1; }));

    // The wait is bounded: then a token sign-in hands out the password, and messaging is back.
    const qsizetype signIns = server.requestsTo(signInPath).size();
    clock->advance(foundation::model::MessagingSignInRetry::kFirstDelayMs);
    ASSERT_TRUE(kwtest::waitUntil([&] { return server.requestsTo(signInPath).size() >= signIns + 1; }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return relay().isOnline(chatName()); }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !tab->connectionBar()->isVisible(); }));
    ASSERT_TRUE(listComesTo(list, [&] {
        return list->model()->rowCount() == 1 && list->model()->row(0).detail == QStringLiteral("在吗");
    })) << "what came meanwhile arrived";

    // A later launch: the marketplace does not answer the token sign-in.
    delegate.reset();
    kwtest::flushDeletes();
    ASSERT_TRUE(defaults().flush());
    platform::sharedState::resetAll();
    pointAt(server);
    server.route("POST", signInPath, [](const devserver::Request &) { return devserver::Reply::drop(); });
    launch();
    // (Sent again, perhaps, once the server directory has answered: still unanswered.)
    ASSERT_TRUE(kwtest::waitUntil([&] { return server.requestsTo(signInPath).size() >= signIns + 2; }));
    click(mainScreen()->tabButton(0));
    settle();
    tab = topAs<messaging::MessagesTabScreen>();
    ASSERT_TRUE(tab);
    list = tab->conversationList();
    ASSERT_TRUE(listComesTo(list, [&] { return list->model()->rowCount() == 1; }))
        << "the stored conversation shows";
    EXPECT_EQ(list->model()->row(0).detail, QStringLiteral("在吗"));
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return tab->connectionBar()->isVisible() && tab->connectionBar()->text() == connectionBarText;
    }));
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
    clock->advance(foundation::model::MessagingSignInRetry::kFirstDelayMs);
    ASSERT_TRUE(kwtest::waitUntil([&] { return relay().isOnline(chatName()); }))
        << "messaging signed in with the password kept";
    ASSERT_TRUE(kwtest::waitUntil([&] { return !tab->connectionBar()->isVisible(); }));
    delegate.reset();
    kwtest::flushDeletes();
}

// A busy inbox and a force-quit: twenty students write through the relay while the messages tab
// is open; the client is ended while messages stream in (as a frozen app is ended) and started
// again; every message sent is in the store once, and the list counts them all.
TEST_F(Journey, AClientEndedInAFloodOfMessagesHoldsEveryOneWhenStartedAgain)
{
    noPendingOrders();
    launchSignedIn();
    click(mainScreen()->tabButton(0));
    settle();
    ASSERT_TRUE(topAs<messaging::MessagesTabScreen>());
    const QString teacher = chatName();
    constexpr int kStudents = 20;
    constexpr int kSent = 600;
    auto student = [](int i) { return QStringLiteral("s%1").arg(31000 + i % kStudents); };

    // The first half comes at once; the rest, at a few hundred a second, while the client ends.
    std::atomic<int> sent{0};
    std::atomic<bool> rest{false};
    std::thread flood([&] {
        for (int i = 0; i < kSent; ++i) {
            if (i == kSent / 2) {
                while (!rest)
                    QThread::msleep(1);
            }
            relay().postMessage({{"from", student(i)}, {"to", teacher},
                                 {"text", QStringLiteral("第%1条").arg(i)},
                                 {"ext", QJsonObject{{"nickname", student(i)}, {"type", 0}}}});
            ++sent;
            if (i >= kSent / 2)
                QThread::usleep(2000);
        }
    });
    const auto stored = [] { return im::Client::shared().chatManager().unreadMessagesCount(); };
    const bool midFlood = kwtest::waitUntil([&] { return stored() >= 100; });
    rest = true;
    if (!midFlood) {
        flood.join();
        FAIL() << "the first messages never came";
    }
    while (sent < kSent / 2 + 20)
        QThread::msleep(1);

    // Ended: the window, the tabs and whatever the process held in memory go; nothing signs out.
    delegate.reset();
    kwtest::flushDeletes();
    platform::sharedState::resetAll();
    pointAt(server);
    launch();
    ASSERT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
    flood.join();
    EXPECT_TRUE(kwtest::waitUntil([&] { return stored() >= kSent; })) << stored();
    EXPECT_EQ(stored(), kSent) << "each message once";

    // The messages tab lists the twenty students with every message counted.
    click(mainScreen()->tabButton(0));
    settle();
    auto *tab = topAs<messaging::MessagesTabScreen>();
    ASSERT_TRUE(tab);
    messaging::ConversationListScreen *list = tab->conversationList();
    ASSERT_TRUE(listComesTo(list, [&] { return list->model()->rowCount() == kStudents; }));
    qint64 counted = 0;
    for (const auto &row : list->model()->rows())
        counted += row.unreadCount;
    EXPECT_EQ(counted, kSent);
    EXPECT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount(teacher) == 0; }))
        << "every one acknowledged";
}

// A quit (the application's aboutToQuit) leaves the message store whole: its log is taken into
// the store file and the store closed, so that neither the log nor its index is left beside it
// and the file alone holds every message and read mark, as the next start reads it.
TEST_F(Journey, AQuitLeavesEveryMessageAndReadMarkInTheStoreFileAndNoLog)
{
    noPendingOrders();
    launchSignedIn();
    const QString teacher = chatName();
    const QString student = QStringLiteral("s31500");
    for (int i = 0; i < 5; ++i)
        relay().postMessage({{"from", student}, {"to", teacher},
                             {"text", QStringLiteral("第%1条").arg(i)},
                             {"ext", QJsonObject{{"nickname", QStringLiteral("小周")}}}});
    im::ChatManager &chats = im::Client::shared().chatManager();
    ASSERT_TRUE(kwtest::waitUntil([&] { return chats.unreadMessagesCount() == 5; }));
    const im::ConversationPtr conversation =
        chats.conversationForChatter(student, im::ConversationType::Chat, false);
    ASSERT_TRUE(conversation);
    ASSERT_TRUE(conversation->markMessageWithIdAsRead(conversation->latestMessage()->messageId));
    const QString path = platform::AppPaths::appData() + "/im/" +
                         QString::fromLatin1(teacher.toUtf8().toHex()) + "/messages.sqlite";
    ASSERT_TRUE(QFile::exists(path + "-wal")) << "a store in use writes to its log";

    delegate->applicationWillTerminate();
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    EXPECT_FALSE(QFile::exists(path + "-shm"));
    // The file alone, as it is: read without any log.
    sqlite3 *db = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    ASSERT_EQ(sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr),
              SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT COUNT(*), SUM(is_read) FROM messages WHERE chatter=?",
                                 -1, &st, nullptr),
              SQLITE_OK);
    const QByteArray chatter = student.toUtf8();
    sqlite3_bind_text(st, 1, chatter.constData(), int(chatter.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 5) << "every message";
    EXPECT_EQ(sqlite3_column_int(st, 1), 1) << "and the read mark";
    sqlite3_finalize(st);
    sqlite3_close(db);
}
