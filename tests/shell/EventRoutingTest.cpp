// Instant-messaging events reaching the application delegate through the stand-in's relay:
// command messages, notices in chat messages, the unread total and a sign-in elsewhere.
#include "RoutingTestSupport.h"

#include "foundation/ui/ConfirmPopup.h"
#include "platform/ui/Alert.h"
#include "shell/BaseScreen.h"
#include "shell/OrderPopup.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using foundation::model::UiState;
using foundation::model::SessionManager;
using foundation::ui::ConfirmPopup;
using shell::AppDelegate;
using shell::MainTabController;
using shell::ViewFactory;

using namespace routingtest;

namespace {

const QString kSignIn = devserver::DevServer::path('~', "/videvez/ubus/second/services/signIn");

// The warm prompt as the shell sees it: a picture, the text, "知道了" and close.
QWidget *makeTestWarmPrompt(const QVariantMap &arguments)
{
    auto *prompt = new shell::OrderPopup;
    auto *box = new QWidget(prompt);
    box->setObjectName("backview");
    auto *label = new QLabel(arguments.value("text").toString(), box);
    label->setObjectName("descriptionLabel");
    auto *understood = new QPushButton("知道了", box);
    understood->setObjectName("understoodBtn");
    auto *close = new QPushButton("关闭", box);
    close->setObjectName("closeBtn");
    QObject::connect(understood, &QPushButton::clicked, prompt,
                     [prompt] { emit prompt->answered(shell::OrderAnswer::Accepted, {}); });
    QObject::connect(close, &QPushButton::clicked, prompt,
                     [prompt] { emit prompt->answered(shell::OrderAnswer::Closed, {}); });
    return prompt;
}

// The overlay on the key window that shows `text` in a label.
QWidget *overlayShowing(const QString &text)
{
    for (QWidget *overlay : platform::Window::keyWindow()->overlays()) {
        for (QLabel *label : overlay->findChildren<QLabel *>())
            if (label->text() == text)
                return overlay;
    }
    return nullptr;
}

QList<ConfirmPopup *> confirmationPrompts()
{
    QList<ConfirmPopup *> out;
    for (QWidget *overlay : platform::Window::keyWindow()->overlays())
        if (auto *v = qobject_cast<ConfirmPopup *>(overlay))
            out.append(v);
    return out;
}

}  // namespace

class EventRoutingTest : public RoutingFixture
{
};

TEST_F(EventRoutingTest, CommandMessagesActByTypeAndOnlyFromTheMarketplace)
{
    Posted posted({"pushNotifation"});
    signIn();

    // New-order notices pull the pending orders with the type as the reason; a number or a
    // text "type" reads the same.
    postCommand({{"type", "7"}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return delegate->pulls == QList<int>{7}; }));
    postCommand({{"type", 8}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return delegate->pulls.size() == 2; }));
    // Type 10 and a notice without a type do nothing; the next one shows they were handled.
    postCommand({{"type", 10}});
    postCommand({{"kind", "x"}});
    // A peer cannot make the client pull in the marketplace's name.
    postCommand({{"type", 11}}, "s1");
    postCommand({{"type", 9}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return delegate->pulls.size() == 3; }));
    EXPECT_EQ(delegate->pulls, (QList<int>{7, 8, 9}));
    postCommand({{"type", 11}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return delegate->pulls.size() == 4; }));
    EXPECT_EQ(delegate->pulls.last(), 11);

    // Type 100 hands the whole extension dictionary on.
    postCommand({{"type", 100}, {"title", "新功能"}, {"push_id", "p1"}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return !posted.list.isEmpty(); }));
    const platform::Notification &push = posted.list.first();
    EXPECT_FALSE(push.object.isValid());
    EXPECT_EQ(push.userInfo.value("title").toString(), "新功能");
    EXPECT_EQ(push.userInfo.value("push_id").toString(), "p1");
    EXPECT_EQ(push.userInfo.value("type").toInt(), 100);

    // Signed out: the reason is kept but nothing is pulled.
    platform::UserDefaults::standard().setBool(false, "isLogin");
    postCommand({{"type", 9}});
    postCommand({{"type", 100}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return posted.list.size() == 2; }));
    EXPECT_EQ(delegate->nPull(), 9);
    EXPECT_EQ(delegate->pulls.size(), 4);
}

TEST_F(EventRoutingTest, WarmPromptShowsTheNoticeAndClosesLikeTheRefusalPopup)
{
    if (!ViewFactory::contains("WarmPromptView"))
        ViewFactory::add("WarmPromptView", makeTestWarmPrompt);
    // A queued popup is on screen; the notice covers it.
    UiState::shared().setIsShowBool(true);

    postCommand({{"type", 12}, {"msg", "您有一节课待确认"}}, "s1");  // not the marketplace
    postCommand({{"type", 12}, {"msg", "明天上午有课，请准时上门"}});
    QWidget *prompt = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        prompt = overlayShowing("明天上午有课，请准时上门");
        return prompt != nullptr;
    }));
    EXPECT_EQ(overlayShowing("您有一节课待确认"), nullptr);
    EXPECT_TRUE(UiState::shared().isShowBool());

    auto *understood = prompt->findChild<QAbstractButton *>("understoodBtn");
    ASSERT_NE(understood, nullptr);
    QPointer<QWidget> guard(prompt);
    QTest::mouseClick(understood, Qt::LeftButton);
    EXPECT_FALSE(UiState::shared().isShowBool());
    QStringList events;
    for (const auto &e : platform::Analytics::shared().records("event"))
        if (e.id.startsWith("jujueliyouceng_"))
            events.append(e.id + "/" + e.label);
    EXPECT_EQ(events, (QStringList{"jujueliyouceng_dismiss/关闭拒绝理由层",
                                   "jujueliyouceng_quxiao_click/拒绝理由层_取消_点击"}));
    EXPECT_TRUE(kwtest::waitUntil([&] { return gone(guard); }));
}

TEST_F(EventRoutingTest, ChatNoticesSignInAgainOrAskForConfirmation)
{
    signIn();
    const int signInsBefore = int(server.requestsTo(kSignIn).size());

    // Type 1: only "code" "0" from the marketplace signs in again with the stored token.
    postChat("", {{"type", 1}, {"code", "1"}});
    postChat("", {{"type", 1}, {"code", "0"}}, "s1");
    postChat("", {{"type", 1}});
    postChat("", {{"type", "1"}, {"code", "0"}});
    ASSERT_TRUE(kwtest::waitUntil(
        [&] { return server.requestsTo(kSignIn).size() == signInsBefore + 1; }));
    const QJsonObject body = server.requestsTo(kSignIn).last().jsonObject();
    EXPECT_EQ(body.value("token").toString(), "tok-7");

    // Type 3: the prompt's text is the "msg" of the JSON in the message's text.
    postChat(R"({"msg":"王老师，学生已确认今天的课，请确认已上课"})",
             {{"type", 3}, {"ids", "11,12"}, {"order_id", "88"}, {"teacher_id", "7"},
              {"teacher_name", "王老师"}, {"hours", 2}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return confirmationPrompts().size() == 1; }));
    ConfirmPopup *prompt = confirmationPrompts().first();
    EXPECT_EQ(delegate->informationAlertView(), prompt);
    EXPECT_EQ(prompt->contentLabel()->text(), "王老师，学生已确认今天的课，请确认已上课");
    EXPECT_EQ(prompt->cancelButton()->text(), "暂不确认");
    EXPECT_EQ(prompt->makeSureButton()->text(), "立即确认");
    EXPECT_EQ(delegate->lastConfirmationValues(),
              (QStringList{"11,12", "88", "7", "王老师", "2"}));
    QPointer<ConfirmPopup> first(prompt);
    QTest::mouseClick(prompt->makeSureButton(), Qt::LeftButton);
    EXPECT_TRUE(kwtest::waitUntil([&] { return gone(first); }));

    // A text that is not JSON gives an empty prompt; a peer's notice gives none.
    postChat("请确认", {{"type", 3}, {"order_id", "89"}}, "s1");
    postChat("请确认", {{"type", 3}, {"order_id", "90"}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return confirmationPrompts().size() == 1; }));
    EXPECT_EQ(confirmationPrompts().first()->contentLabel()->text(), "");
    EXPECT_EQ(delegate->lastConfirmationValues().at(1), "90");
    // Neither button sends anything.
    EXPECT_EQ(server.requestsTo(kSignIn).size(), signInsBefore + 1);
}

TEST_F(EventRoutingTest, UnreadTotalSumsEveryConversationAndRefreshesTheBadge)
{
    Posted posted({"HXReceiveOfflineMessages", "UpdateNewPushMessage"});
    EXPECT_EQ(AppDelegate::unreadMessageCount(), QString());
    for (int i = 0; i < 5; ++i)
        postChat(QString("s1 #%1").arg(i), {}, "s1");
    for (int i = 0; i < 7; ++i)
        postChat(QString("s2 #%1").arg(i), {}, "s2");
    ASSERT_TRUE(kwtest::waitUntil([&] { return AppDelegate::unreadMessageCount() == "12"; }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return mainTabs()->mesNumL()->text() == "12"; }));
    EXPECT_TRUE(mainTabs()->mesNumL()->isVisible());
    // Every change is told twice, in this order.
    ASSERT_GE(posted.list.size(), 2);
    EXPECT_EQ(posted.names().mid(0, 2),
              (QStringList{"HXReceiveOfflineMessages", "UpdateNewPushMessage"}));

    auto s1 = im::Client::shared().chatManager().conversationForChatter(
        "s1", im::ConversationType::Chat, false);
    ASSERT_TRUE(s1);
    s1->markAllMessagesAsRead();
    EXPECT_EQ(AppDelegate::unreadMessageCount(), "7");
    ASSERT_TRUE(kwtest::waitUntil([&] { return mainTabs()->mesNumL()->text() == "7"; }));
    im::Client::shared().chatManager().conversationForChatter("s2", im::ConversationType::Chat,
                                                              false)->markAllMessagesAsRead();
    EXPECT_EQ(AppDelegate::unreadMessageCount(), QString());
    EXPECT_TRUE(kwtest::waitUntil([&] { return !mainTabs()->mesNumL()->isVisible(); }));
}

TEST_F(EventRoutingTest, SignInElsewhereSignsOutAndShowsTheSignInScreenAfterTheAlert)
{
    ensureScreen("KWLoginViewController");
    signIn();
    Posted posted({"resetPopDataNoty"});
    QPointer<MainTabController> before = mainTabs();
    ASSERT_TRUE(before);

    // The same account signs in on a second device.
    auto other = im::Client::create(kwtest::testRoot() + "/other-device");
    ASSERT_FALSE(imtest::login(*other, "t1"));
    QList<platform::AlertController *> alerts;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        alerts = platform::AlertController::visibleAlerts(delegate->window());
        return !alerts.isEmpty();
    }));
    platform::AlertController *alert = alerts.first();
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "您的帐号已在另外一个设备登录，请重新登录");
    EXPECT_EQ(alert->property("tag").toInt(), 102);
    ASSERT_EQ(alert->buttonCount(), 1);
    // Signed out and the popup queue emptied before the teacher answers.
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(SessionManager::shared().userInfoValueForKey("token"), "");
    EXPECT_EQ(posted.names(), QStringList{"resetPopDataNoty"});
    EXPECT_EQ(mainTabs(), before.data());

    QTest::mouseClick(alert->button("确定"), Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil([&] { return gone(before); }));
    ASSERT_NE(mainTabs(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(nav(), nullptr);
    EXPECT_NE(topScreen(), "KWLoginViewController");
    clock->advance(499);
    EXPECT_NE(topScreen(), "KWLoginViewController");
    clock->advance(1);
    EXPECT_EQ(topScreen(), "KWLoginViewController");
    EXPECT_TRUE(nav()->viewControllers().last()->hidesBottomBarWhenPushed());
    EXPECT_TRUE(mainTabs()->isCustomTabBarHidden());
}

namespace {

// A screen that overrides one chat-manager callback, as the conversation list does.
class ListeningScreen final : public shell::BaseScreen
{
public:
    QStringList texts;
    void didReceiveMessage(const im::MessagePtr &message) override
    {
        if (const im::MessageBody *body = message->firstBody())
            texts.append(body->text);
    }
};

}  // namespace

TEST_F(EventRoutingTest, EveryScreenHearsTheChatManagerFromItsLoadUntilItIsGone)
{
    auto *screen = new ListeningScreen;
    QPointer<ListeningScreen> guard(screen);
    nav()->pushViewController(screen, false);
    postChat("你好", {}, "s1");
    ASSERT_TRUE(kwtest::waitUntil([&] { return !screen->texts.isEmpty(); }));
    EXPECT_EQ(screen->texts, QStringList{"你好"});

    nav()->popViewController(false);
    kwtest::flushDeletes();
    ASSERT_TRUE(guard.isNull());
    // A message after the screen went reaches the delegate and nobody else.
    const int before = int(im::Client::shared().chatManager().unreadMessagesCount());
    postChat("还在吗", {}, "s1");
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return im::Client::shared().chatManager().unreadMessagesCount() > before;
    }));
}
