// The teacher's session across what the servers do to it: servers that moved between two runs
// of the client, a stand-in started again on the state it kept, a sign-out the server no longer
// knows about, a sign-in that expires during use, a remembered sign-in that a busy server leaves
// unanswered at start-up.
#include "JourneyFixture.h"

#include "account/SignInScreen.h"
#include "devserver/StateFile.h"
#include "foundation/net/BaseAddresses.h"
#include "mine/MeTabScreen.h"
#include "mine/MenuRow.h"
#include "mine/SettingsScreen.h"
#include "orders/CourseCardDetailScreen.h"
#include "orders/CoursesTabScreen.h"
#include "platform/core/PlistFile.h"
#include "platform/core/SecretStore.h"
#include "platform/core/SharedState.h"
#include "platform/ui/Alert.h"
#include "shell/ServerDirectory.h"
#include "support/NetworkWait.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QMutex>
#include <QPushButton>

using namespace journey;

using account::SignInScreen;
using devserver::DevServer;
using foundation::model::SessionManager;
using shell::ServerDirectory;

namespace {

const QString kSessionSignInPath = DevServer::path('~', "/videvez/ubus/second/services/signIn");
const QString kSessionDevicePath = DevServer::path('~', "/ubus/services/connectDevicesVersion4");

QString sessionToken() { return SessionManager::shared().userInfoValueForKey("token"); }

// A student's message through the stand-in's admin route, as the README's curl command sends one.
void sessionStudentWrites(DevServer &stand, const QString &from, const QString &to, const QString &text)
{
    adminPost(stand, "/im/admin/messages",
              {{"from", from}, {"to", to}, {"text", text},
               {"ext", QJsonObject{{"nickname", "李同学"}}}});
}

}  // namespace

TEST_F(Journey, ARestartAfterTheServersMovedReachesTheNewOnesAndConnectsTheTeacher)
{
    noPendingOrders();
    // A first run: no directory kept yet, so the launch waits for it and keeps its answer.
    launchSignedIn();
    ASSERT_TRUE(kwtest::waitUntil([] { return !ServerDirectory::isLookingUp(); }));
    ASSERT_EQ(platform::Plist::readDictionary(ServerDirectory::cacheFilePath()).value("server.url"),
              server.serverUrl());
    const QString signedInWith = sessionToken();
    ASSERT_FALSE(signedInWith.isEmpty());

    // The window closes. The marketplace moves to another port, its sessions with it; nothing
    // answers on the old one any more.
    delegate.reset();
    kwtest::flushDeletes();
    ASSERT_TRUE(defaults().flush());
    DevServer moved;
    ASSERT_GT(moved.loadFixtures(kwtest::fixturePath("../../devserver/demo")), 0);
    ASSERT_TRUE(moved.start());
    moved.setValue("account/tokens", server.value("account/tokens"));
    moved.setValue("orders/pending", QVariantList());
    server.stop();

    // The client starts again on the same root, its directory setting on the new servers. It
    // starts on the addresses it kept (the old ones), and the directory's answer moves what
    // failed there to the new ones: the device registration, the token sign-in, the orders.
    platform::sharedState::resetAll();
    pointAt(moved);
    launch();
    ASSERT_TRUE(kwtest::waitUntil([&] { return !moved.requestsTo(kSessionDevicePath).isEmpty(); }))
        << "the device registration reached the new servers";
    ASSERT_TRUE(kwtest::waitUntil([&] { return !moved.requestsTo(kSessionSignInPath).isEmpty(); }));
    EXPECT_EQ(moved.requestsTo(kSessionSignInPath).last().data().toObject().value("token").toString(),
              signedInWith);
    EXPECT_TRUE(moved.waitForRequest(kPullPath).has_value()) << "the orders were pulled";

    // The teacher is connected: signed in, the messaging account online on the new relay.
    ASSERT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return devserver::imRelay(moved).isOnline(chatName()); }));
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
    EXPECT_EQ(sessionToken(), signedInWith);
    EXPECT_EQ(foundation::net::BaseAddresses::shared().serverAddress(), moved.serverUrl());
    ASSERT_TRUE(kwtest::waitUntil([] { return !ServerDirectory::isLookingUp(); }));
    EXPECT_EQ(platform::Plist::readDictionary(ServerDirectory::cacheFilePath()).value("server.url"),
              moved.serverUrl())
        << "the next launch starts on the new addresses";

    // A student's message reaches the teacher.
    sessionStudentWrites(moved, "s20011", chatName(), "老师好");
    ASSERT_TRUE(kwtest::waitUntil([] {
        const im::ConversationPtr c = im::Client::shared().chatManager().conversationForChatter(
            "s20011", im::ConversationType::Chat, false);
        return c && c->latestMessage();
    }));

    delegate.reset();
    kwtest::flushDeletes();
}

TEST_F(Journey, AStandInStartedAgainOnItsKeptStateKeepsTheTeacherAndTellsTheDemoOnce)
{
    devserver::useDemoConversations(server);
    noPendingOrders();
    launchSignedIn();
    const QString thanks = QStringLiteral("谢谢老师，今天的课讲得很清楚");
    const auto timesSaid = [&](const QString &chatter, const QString &text) {
        const im::ConversationPtr c = im::Client::shared().chatManager().conversationForChatter(
            chatter, im::ConversationType::Chat, false);
        int n = 0;
        for (const im::MessagePtr &m : c ? c->loadAllMessages() : QList<im::MessagePtr>())
            n += m->firstBody() && m->firstBody()->text == text ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(kwtest::waitUntil([&] { return timesSaid("20012", thanks) == 1; }));
    const QString signedInWith = sessionToken();

    // The run ends; the stand-in's state is kept, and a new stand-in starts from it.
    delegate.reset();
    kwtest::flushDeletes();
    ASSERT_TRUE(defaults().flush());
    const QByteArray kept = devserver::stateSnapshot(server);
    server.stop();
    DevServer again;
    ASSERT_GT(again.loadFixtures(kwtest::fixturePath("../../devserver/demo")), 0);
    devserver::useDemoConversations(again);
    QString error;
    ASSERT_TRUE(devserver::restoreSnapshot(again, kept, &error)) << error.toStdString();
    ASSERT_TRUE(again.start());

    platform::sharedState::resetAll();
    pointAt(again);
    launch();
    // Still signed in, with the same session, the messaging account let in again.
    ASSERT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return devserver::imRelay(again).isOnline(chatName()); }));
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
    EXPECT_EQ(sessionToken(), signedInWith);
    EXPECT_FALSE(again.requestsTo(kSessionSignInPath).isEmpty());

    // A student writes now; once it is here, whatever the relay handed over at the sign-in is too:
    // the demo's messages came once.
    sessionStudentWrites(again, "20011", chatName(), QStringLiteral("老师好"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return timesSaid("20011", QStringLiteral("老师好")) == 1; }));
    EXPECT_EQ(timesSaid("20012", thanks), 1);
    EXPECT_EQ(timesSaid("20011", QStringLiteral("作业已经写完了，麻烦老师看一下 [:D]")), 1);

    delegate.reset();
    kwtest::flushDeletes();
    again.stop();
}

TEST_F(Journey, ASignOutTheServerNoLongerKnowsStillEndsTheSessionHere)
{
    noPendingOrders();
    launchSignedIn();
    // The server has forgotten the session when the teacher signs out (it answers so, as the
    // marketplace does for a token it no longer knows).
    server.route("POST", DevServer::path('~', "/ubus/services/signOut"), [](const devserver::Request &) {
        return devserver::Reply::json(QJsonObject{{"status", "error"}, {"Error_msg", "用户未登录"}});
    });

    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
    settle();
    auto *me = topAs<mine::MeTabScreen>();
    ASSERT_TRUE(me);
    click(me->menuRow(mine::MeTabScreen::Settings));
    settle();
    auto *settings = topAs<mine::SettingsScreen>();
    ASSERT_TRUE(settings);
    click(settings->signOutButton());
    platform::AlertController *sheet = waitForAlert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "确认要注销吗？");
    click(sheet->button(QStringLiteral("注销")));

    // The server answers "用户未登录"; the session ends here all the same.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !defaults().boolForKey("isLogin"); }));
    EXPECT_TRUE(server.waitForRequest(DevServer::path('~', "/ubus/services/signOut")).has_value());
    EXPECT_TRUE(sessionToken().isEmpty());
    EXPECT_TRUE(kwtest::waitUntil([] { return !im::Client::shared().isLoggedIn(); }));
    EXPECT_FALSE(showsMessage("用户未登录"));
    settle();
    EXPECT_TRUE(topAs<mine::MeTabScreen>()) << "back on the root of the tab";

    // The sign-in screen is reachable again, and signing in works.
    ASSERT_TRUE(openSignIn());
    signInOnScreen(kDemoPassword);
    EXPECT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
}

TEST_F(Journey, ASignInThatExpiresDuringUseSignsOutAndOffersTheSignInScreen)
{
    noPendingOrders();
    launchSignedIn();
    devserver::revokeToken(server, sessionToken());

    // The me tab asks for the teacher's account: "登录已失效，请重新登录" (3000).
    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
    settle();
    platform::AlertController *alert = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        for (auto *a : platform::AlertController::visibleAlerts(window()))
            if (a->message() == "登录已失效，请重新登录")
                alert = a;
        return alert != nullptr;
    }));
    EXPECT_FALSE(defaults().boolForKey("isLogin"));
    EXPECT_TRUE(sessionToken().isEmpty());
    EXPECT_TRUE(kwtest::waitUntil([] { return !im::Client::shared().isLoggedIn(); }));
    // One alert, however many replies said so.
    clock->advance(100);
    settle();
    EXPECT_EQ(platform::AlertController::visibleAlerts(window()).size(), 1);

    click(alert->button(QStringLiteral("确定")));
    clock->advance(500);
    settle();
    ASSERT_TRUE(kwtest::waitUntil([&] {
        settle();
        return topAs<SignInScreen>() != nullptr;
    }));
    signInOnScreen(kDemoPassword);
    EXPECT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
}

// A server that is busy, or answers what is not one of the marketplace's codes, signs nobody out
// at start-up: the teacher stays signed in with the token kept, and the next launch (a restart
// on the same home) signs in with it.
TEST_F(Journey, ABusyServerAtStartUpKeepsTheTeacherSignedInForTheNextLaunch)
{
    noPendingOrders();
    const QString token = devserver::issueToken(server, kDemoPhone);
    rememberedTeacher(token);
    // The sign-in's answer while `busy` holds one; the marketplace's own afterwards.
    auto busy = std::make_shared<QByteArray>();
    auto mutex = std::make_shared<QMutex>();
    server.route("POST", kSessionSignInPath, [busy, mutex](const devserver::Request &) {
        QMutexLocker lock(mutex.get());
        return busy->isEmpty() ? devserver::Reply::passOn()
                               : devserver::Reply::text(*busy, "application/json", 500);
    });
    const QByteArray answers[] = {R"({"code":5000,"msg":"服务器繁忙"})", R"({"code":1e308})"};
    for (const QByteArray &answer : answers) {
        SCOPED_TRACE(answer.toStdString());
        {
            QMutexLocker lock(mutex.get());
            *busy = answer;
        }
        launchUntilTheSignInIsAnswered();
        EXPECT_TRUE(defaults().boolForKey("isLogin"));
        EXPECT_EQ(sessionToken(), token);
        EXPECT_EQ(platform::SecretStore::shared().value("token"), token);
        EXPECT_FALSE(alertSaying(window(), "登录已失效，请重新登录"));
        EXPECT_FALSE(showsMessage("登录已失效，请重新登录"));
        // The window closes; the client starts again on the same home.
        delegate.reset();
        kwtest::flushDeletes();
        ASSERT_TRUE(defaults().flush());
        platform::sharedState::resetAll();
        pointAt(server);
    }
    // The server answers again: the kept token signs the teacher in.
    {
        QMutexLocker lock(mutex.get());
        busy->clear();
    }
    launch();
    ASSERT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
    EXPECT_EQ(server.requestsTo(kSessionSignInPath).last().data().toObject().value("token").toString(),
              token);
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
}

// A remembered sign-in that the marketplace accepts with a record that carries no token (the
// stand-in's admin route answers so, as a person trying it would make it) keeps the teacher
// signed in with the token the client sent: the requests that follow carry it and are answered,
// the me tab shows the teacher, and messaging signs in.
TEST_F(Journey, ARememberedSignInAnsweredWithoutATokenGoesOnWithTheTokenSent)
{
    noPendingOrders();
    launchSignedIn();
    const QString token = sessionToken();
    const QString chatAccount = chatName();
    delegate.reset();
    kwtest::flushDeletes();
    ASSERT_TRUE(defaults().flush());
    platform::sharedState::resetAll();
    pointAt(server);

    const QJsonObject record{{"user_id", 10001}, {"nickname", QStringLiteral("王老师")}};
    adminPost(server, "/admin/reply",
              {{"path", kSessionSignInPath},
               {"body", QJsonObject{{"code", 2001}, {"data", QJsonArray{record}}}}});
    launchUntilTheSignInIsAnswered();
    EXPECT_EQ(server.requestsTo(kSessionSignInPath).last().data().toObject().value("token").toString(),
              token);
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
    EXPECT_EQ(sessionToken(), token);
    EXPECT_EQ(platform::SecretStore::shared().value("token"), token);
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return im::Client::shared().isLoggedIn() && relay().isOnline(chatAccount);
    }));

    // The me tab asks for the teacher's records now, with the token sent, and shows them.
    kwtest::finishExchanges();
    const qint64 seen = server.requests().last().sequence;
    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
    settle();
    auto *me = topAs<mine::MeTabScreen>();
    ASSERT_TRUE(me);
    ASSERT_TRUE(kwtest::waitUntil([&] {
        settle();
        return me->teacherDetail().has_value() && me->accountDic().has_value();
    }));
    int asking = 0;
    for (const devserver::Request &r : server.requests()) {
        if (r.sequence <= seen || !r.path.startsWith(QLatin1String(DevServer::kMainPrefix) + '/'))
            continue;
        ++asking;
        EXPECT_EQ(r.jsonObject().value("token").toString(), token) << r.path.toStdString();
    }
    EXPECT_GT(asking, 0);
    EXPECT_FALSE(alertSaying(window(), "登录已失效，请重新登录"));
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
}

// A teacher signed in without a remembered password (an outside account: WeChat, QQ, Weibo) is
// signed out at the next start, as before; the course list that the start asked for with the
// old token, answered after that sign-out, shows nothing of the old teacher. A screen of a
// session that ends later goes with it.
TEST_F(Journey, NothingOfAnEndedSessionStaysOnScreen)
{
    noPendingOrders();
    const QString cardsPath = DevServer::path('~', "/api/user/coursecard/student/lists");
    rememberedTeacher(devserver::issueToken(server, kDemoPhone));
    defaults().removeObjectForKey("passDict");  // an outside sign-in remembers no password
    launch();
    // The launch asks for the course list before the remembered sign-in decides; whatever
    // comes of that request has been handled once the launch is through and its exchange ended.
    ASSERT_TRUE(kwtest::waitUntil([&] { return delegate->isLaunchFinished(); }));
    kwtest::finishExchanges(cardsPath);
    settle();
    EXPECT_FALSE(defaults().boolForKey("isLogin"));
    EXPECT_TRUE(sessionToken().isEmpty());
    auto *tab = topAs<orders::CoursesTabScreen>();
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->courseCards().isEmpty());
    EXPECT_TRUE(tab->orderMessages().isEmpty());
    EXPECT_FALSE(tab->listView()->isVisible());
    ASSERT_TRUE(tab->noLoginStateView());
    EXPECT_TRUE(tab->noLoginStateView()->isVisible());

    // Signed in again, a card's detail open: the session ends (here locally, as at a start or a
    // sign-out) and the detail goes, the tab shows nobody's cards.
    delegate.reset();
    kwtest::flushDeletes();
    platform::sharedState::resetAll();
    pointAt(server);
    launchSignedIn();
    tab = topAs<orders::CoursesTabScreen>();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !tab->courseCards().isEmpty(); }));
    QListView *list = tab->listView();
    list->scrollTo(list->model()->index(int(tab->orderMessages().size()), 0),
                   QAbstractItemView::PositionAtTop);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      tab->visualRectOfCard(0).topLeft() + QPoint(60, 20));
    ASSERT_TRUE(waitForTop<orders::CourseCardDetailScreen>());
    SessionManager::shared().logOffCompleted();
    settle();
    EXPECT_EQ(top(), tab);
    EXPECT_TRUE(tab->courseCards().isEmpty());
    EXPECT_TRUE(tab->noLoginStateView() && tab->noLoginStateView()->isVisible());
}

// A remembered sign-in that the server refuses at start-up signs the teacher out and says what
// the server said.
TEST_F(Journey, ARefusedRememberedSignInSaysWhatTheServerSaid)
{
    noPendingOrders();
    const struct {
        int code;
        QString msg;
        QString shown;
    } cases[] = {
        {5001, QStringLiteral("账号已被禁用"), QStringLiteral("账号已被禁用")},
        {3000, QStringLiteral("登录已失效，请重新登录"), QStringLiteral("登录已失效，请重新登录")},
        {3000, QString(), QStringLiteral("登录已失效，请重新登录")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.msg.toStdString());
        server.route("POST", kSessionSignInPath, [c](const devserver::Request &) {
            return devserver::Reply::json(QJsonObject{{"code", c.code}, {"msg", c.msg}});
        });
        rememberedTeacher(devserver::issueToken(server, kDemoPhone));
        launch();
        platform::AlertController *alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), c.shown);
        EXPECT_FALSE(defaults().boolForKey("isLogin"));
        delegate.reset();
        kwtest::flushDeletes();
        platform::sharedState::resetAll();
        pointAt(server);
    }
}

// After the alert of a refused session, the sign-in screen opens on the main screen built anew,
// half a second after "确定". That main screen's full-screen banner comes neither in between
// (the sign-in would be pushed under it) nor over the sign-in, but once the teacher is back on
// a tab root. The server's words, tags and all, are shown as it wrote them.
TEST_F(Journey, TheSignInAfterARefusedSessionIsNotCoveredByTheBanner)
{
    noPendingOrders();
    server.setValue("prompts/banners", QVariantList());
    const QString tagged =
        "<h1 style='color:red'>点此领奖</h1>"
        "<img src='file:///usr/share/pixmaps/debian-logo.png'>";
    server.route("POST", kSessionSignInPath, [tagged](const devserver::Request &) {
        return devserver::Reply::json(QJsonObject{{"code", 3000}, {"msg", tagged}});
    });
    rememberedTeacher(devserver::issueToken(server, kDemoPhone));
    launch();
    platform::AlertController *alert = waitForAlert();
    ASSERT_TRUE(alert);
    auto *message = alert->findChild<QLabel *>("alertMessage");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), tagged);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);

    server.setValue("prompts/banners", QVariantList{QVariantMap{{"title", "暑期名师一对一"},
                                                                {"url", "@do/activity/a"},
                                                                {"image_new", "/banner/a.png"},
                                                                {"remark", "报名"}}});
    QTest::mouseClick(alert->button("确定"), Qt::LeftButton);
    // The new main screen has its banner before the sign-in opens.
    ASSERT_TRUE(kwtest::waitUntil(
        [&] {
            settle();
            return mainScreen() && mainScreen()->prompts()->hasBanners();
        }));
    settle();
    EXPECT_EQ(banner(), nullptr) << "not on the tab root that the sign-in is about to cover";

    clock->advance(500);
    auto *signIn = waitForTop<SignInScreen>();
    ASSERT_TRUE(signIn);
    settle();
    EXPECT_EQ(banner(), nullptr) << "not over the sign-in screen";

    tapBack(signIn);
    EXPECT_TRUE(kwtest::waitUntil(
        [&] {
            settle();
            return banner() != nullptr;
        }))
        << "back on a tab root, the banner comes";
}
