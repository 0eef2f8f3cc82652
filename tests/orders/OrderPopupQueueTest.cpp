// The order-popup queue with the real popups against the loopback marketplace: the pull, the
// seen-report, the popup thread, the contact check and the refusal.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "ChatStandIn.h"
#include "foundation/model/UiState.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/model/SessionManager.h"
#include "orders/NoticePopup.h"
#include "orders/OrderAcceptanceScreen.h"
#include "orders/RefusalPopup.h"
#include "orders/ReservationPopup.h"
#include "platform/core/Config.h"
#include "platform/services/Analytics.h"
#include "platform/services/Telephony.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/OrderPopupQueue.h"
#include "support/TestSupport.h"

#include <optional>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using foundation::model::UiState;
using foundation::net::BaseAddresses;
using foundation::model::SessionManager;
using orders::NoticePopup;
using orders::OrderAcceptanceScreen;
using orders::RefusalPopup;
using orders::ReservationPopup;
using shell::OrderPopupQueue;

using devserver::DevServer;
using devserver::Reply;

namespace {

const QString kPull = DevServer::path('~', "/api/registrationOrder/getInfoByUserId");
const QString kSeen = DevServer::path('~', "/api/update/yuyue/iscontact");
const QString kQueueContact = DevServer::path('~', "/api/update/yuyue/contact");
const QString kQueueRefuse = DevServer::path('~', "/api/registrationOrders/courseCardRefuse");

QVariantMap order(const QString &id, int flag, const QString &name = "小明")
{
    return {{"orderid", id},
            {"flag", flag},
            {"student_nick_name", name},
            {"fdsubject", "初二数学"},
            {"address", "望京花园 3 号楼"},
            {"student_mobile", "139-0000 0001"},
            {"sxtime", "12月14日 18:00"},
            {"student_id", "20001"}};
}

template <typename T>
T *child(QWidget *popup, const char *name)
{
    return popup ? popup->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

QStringList queueHudTexts()
{
    QStringList out;
    for (platform::Hud *hud : platform::Hud::allHUDsForView(nullptr))
        out.append(hud->labelText());
    return out;
}

}  // namespace

class OrderPopupQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::Config::set("password/salt", "TESTSALTAB");
        platform::Config::set("popups/timerMs", 40);
        server = std::make_unique<DevServer>();
        ASSERT_TRUE(server->start());
        BaseAddresses::shared().setServerAddress(server->serverUrl());
        platform::Config::set("im/server", devserver::imWebSocketUrl(*server));
        platform::Animation::setDurationScale(0);

        bool done = false;
        SessionManager::shared().loginWithUsername(
            devserver::kDemoAccount, devserver::kDemoPassword, true, [&] { done = true; },
            [&](const QString &msg) { FAIL() << msg.toStdString(); });
        ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));

        window.makeKeyAndVisible();
        root = new platform::ViewController;
        nav = new platform::NavigationController(root);
        window.setRootViewController(nav);
        UiState::shared().setNav(nav);
        UiState::shared().setIsShowBool(false);
        chatScreen = orderstest::registerChatStandIn();
        makeQueue();
    }
    void TearDown() override
    {
        queue.reset();
        platform::UiClock::setInstance(nullptr);
        platform::Config::reset();
    }

    // What the server tells at the next pull: these orders, a missed one too (the stand-in
    // leaves out a missed order once reported seen).
    void setPending(const QVariantList &orders)
    {
        server->setValue("orders/pending", orders);
        server->setValue("orders/seen", QVariantList());
    }

    // Pulls and waits until the reply has been handled (the seen-report follows it).
    void pull(int why)
    {
        reason = why;
        const int before = queue->pullsAnswered();
        queue->loadData();
        ASSERT_TRUE(kwtest::waitUntil([&] { return queue->pullsAnswered() > before; }));
    }

    void makeQueue()
    {
        queue = std::make_unique<OrderPopupQueue>([this] { return reason; });
        QObject::connect(queue.get(), &OrderPopupQueue::popupShown, [this](int index) {
            ++shows;
            lastShown = index;
        });
    }

    // Starts the popup thread and waits for the next popup on screen.
    QWidget *nextShown()
    {
        queue->multiThread();
        const bool ok = kwtest::waitUntil([&] { return shows > consumed; });
        consumed = shows;
        return ok ? queue->popupAt(lastShown) : nullptr;
    }

    // Order 9001's popup on screen, then a reset and a new pull (order 9002) behind it.
    QWidget *popupFromBeforeAReset()
    {
        setPending({order("9001", 0)});
        pull(13);
        QWidget *popup = nextShown();
        if (!popup)
            return nullptr;
        queue->resetPopDataNoty();
        setPending({order("9002", 0)});
        pull(13);
        return popup;
    }

    // One order popup on screen, the teacher taps "马上联系".
    void contactOne()
    {
        setPending({order("9001", 0)});
        pull(13);
        QWidget *popup = nextShown();
        ASSERT_TRUE(popup);
        QTest::mouseClick(child<QPushButton>(popup, "nowContactBtn"), Qt::LeftButton);
        ASSERT_TRUE(server->waitForRequest(kQueueContact));
    }

    RefusalPopup *refusalFor(const QString &id)
    {
        setPending({order(id, 0)});
        pull(13);
        QWidget *popup = nextShown();
        if (!popup)
            return nullptr;
        QTest::mouseClick(child<QPushButton>(popup, "noContactBtn"), Qt::LeftButton);
        return qobject_cast<RefusalPopup *>(queue->refuseView());
    }

    int reason = 13;
    std::unique_ptr<DevServer> server;
    platform::Window window;
    platform::ViewController *root = nullptr;
    platform::NavigationController *nav = nullptr;
    std::optional<kwtest::ScopedScreen> chatScreen;
    std::unique_ptr<OrderPopupQueue> queue;
    int lastShown = -1;
    int shows = 0;
    int consumed = 0;
};

TEST_F(OrderPopupQueueTest, PullQueuesNewOrdersWithTheMissedOrdersPromptShownFirst)
{
    setPending({order("9001", 0), order("9002", 1), order("9003", 0, "小红")});
    pull(13);
    ASSERT_EQ(queue->count(), 3);
    EXPECT_EQ(queue->nIndex(), 3);

    const auto pullBody = server->requestsTo(kPull).last().jsonObject();
    EXPECT_EQ(pullBody.value("objId").toString(), "CourseCardRegisTrationOrderForTeacherVO");
    EXPECT_EQ(pullBody.value("data").toObject().value("role").toString(), "2");
    EXPECT_FALSE(pullBody.value("data").toObject().value("userId").toString().isEmpty());
    EXPECT_FALSE(pullBody.value("token").toString().isEmpty());
    ASSERT_TRUE(server->waitForRequest(kSeen));
    const QJsonObject seen = server->requestsTo(kSeen).last().data().toObject();
    EXPECT_EQ(seen.value("orderid").toString(), "9001,9002,9003");
    EXPECT_EQ(seen.value("role").toString(), "2");

    auto *first = qobject_cast<ReservationPopup *>(queue->popupAt(0));
    auto *second = qobject_cast<ReservationPopup *>(queue->popupAt(1));
    auto *prompt = qobject_cast<NoticePopup *>(queue->popupAt(2));
    ASSERT_TRUE(first && second && prompt);
    EXPECT_EQ(first->studentNameLabel()->text(), "小明");
    EXPECT_EQ(second->studentNameLabel()->text(), "小红");
    EXPECT_TRUE(prompt->descriptionLabel()->text().contains("错过了1个大单"));
    EXPECT_EQ(prompt->arra().size(), 1);

    // Newest first: the prompt, then the second order, then the first.
    EXPECT_EQ(nextShown(), prompt);
    EXPECT_EQ(lastShown, 2);
    EXPECT_TRUE(UiState::shared().isShowBool());
    EXPECT_TRUE(window.overlays().contains(prompt));
    kwtest::spin(150);  // nothing else shows while one is up
    EXPECT_EQ(window.overlays().size(), 1);
    QTest::mouseClick(prompt->understoodBtn(), Qt::LeftButton);
    EXPECT_FALSE(UiState::shared().isShowBool());

    EXPECT_EQ(nextShown(), second);
    QTest::mouseClick(second->closeBtn(), Qt::LeftButton);
    EXPECT_EQ(nextShown(), first);
    QTest::mouseClick(first->closeBtn(), Qt::LeftButton);
    EXPECT_TRUE(queue->waitingIndexes().isEmpty());
    EXPECT_EQ(queue->count(), 3);  // dealt-with entries keep their places

    // Pulled again after a command message: reported seen again, nothing queued twice.
    const QVariantList four{order("9001", 0), order("9002", 1), order("9003", 0), order("9004", 0)};
    setPending(four);
    pull(8);
    ASSERT_TRUE(kwtest::waitUntil([&] { return server->requestsTo(kSeen).size() == 2; }));
    EXPECT_EQ(server->requestsTo(kSeen).last().data().toObject().value("orderid").toString(),
              "9001,9002,9003,9004");
    EXPECT_EQ(queue->waitingIndexes(), QList<int>{3});

    // The reset empties the queue and the seen list; another reason than a pull queues nothing
    // but still counts the orders as seen.
    queue->resetPopDataNoty();
    EXPECT_EQ(queue->count(), 0);
    EXPECT_EQ(queue->nIndex(), 0);
    EXPECT_TRUE(queue->pullArra().isEmpty());
    setPending(four);
    pull(0);
    EXPECT_EQ(queue->count(), 0);
    EXPECT_EQ(queue->pullArra().size(), 4);
}

TEST_F(OrderPopupQueueTest, EmptyOrFailedPullQueuesNothingAndReportsNothing)
{
    const struct {
        const char *name;
        std::function<void(DevServer &)> arrange;
    } cases[] = {
        {"nothing pending", [this](DevServer &) { setPending({}); }},
        // A refusal that carries orders all the same: they are not the teacher's to see.
        {"a refusal",
         [](DevServer &s) {
             s.route("POST", kPull, [](const devserver::Request &) {
                 return Reply::envelope(QJsonArray{QJsonObject::fromVariantMap(order("9001", 0))},
                                        5001, "用户不存在");
             });
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*server);
        pull(13);
        // The pull's answer is handled: a seen-report it sent would be on its way now.
        kwtest::spin(100);
        EXPECT_EQ(queue->count(), 0);
        EXPECT_TRUE(server->requestsTo(kSeen).isEmpty());
    }
}

TEST_F(OrderPopupQueueTest, ContactAnswers)
{
    platform::Telephony::shared().reset();
    // 2001: the student is dialled (blanks and hyphens gone) and the acceptance screen opens;
    // the flag stays set until that screen goes away.
    contactOne();
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() != root; }));
    EXPECT_EQ(server->requestsTo(kQueueContact).last().data().toString(), "9001");
    EXPECT_EQ(server->requestsTo(kQueueContact).last().jsonObject().value("objId").toString(), "String");
    auto *screen = qobject_cast<OrderAcceptanceScreen *>(nav->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->ordStr(), "9001");
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
    ASSERT_EQ(platform::Telephony::shared().calls().size(), 1);
    EXPECT_EQ(platform::Telephony::shared().calls().first().number, "13900000001");
    EXPECT_TRUE(UiState::shared().isShowBool());
    nav->popViewController(false);
    EXPECT_FALSE(UiState::shared().isShowBool());
}

TEST_F(OrderPopupQueueTest, ContactRefusalsAndFailuresEndThePopupSoTheQueueGoesOn)
{
    const struct {
        const char *name;
        std::function<void(DevServer &)> arrange;
        bool canCall;
        const char *message;
    } cases[] = {
        {"5001", [](DevServer &s) { s.setValue("orders/contactReplies",
                                               QVariantMap{{"9001", QVariantMap{{"code", 5001}, {"msg", "该订单已失效"}}}}); },
         true, "该订单已失效"},
        {"other code", [](DevServer &s) { s.setValue("orders/contactReplies",
                                                     QVariantMap{{"9001", QVariantMap{{"code", 3000}, {"msg", "请稍后再试"}}}}); },
         true, "请稍后再试"},
        {"cannot call", [](DevServer &) {}, false, "设备不能拨打电话!"},
        // Last: the contact route stays dropped from here on.
        {"transport", [](DevServer &s) { s.route("POST", kQueueContact, [](const devserver::Request &) { return Reply::drop(); }); },
         true, "网络连接失败"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        queue->resetPopDataNoty();
        UiState::shared().setIsShowBool(false);
        platform::Telephony::shared().reset();
        platform::Telephony::shared().setCanCallForTesting(c.canCall);
        server->setValue("orders/contactReplies", QVariant());
        c.arrange(*server);
        server->clearRequests();
        contactOne();
        ASSERT_TRUE(kwtest::waitUntil([&] { return queueHudTexts().contains(c.message); }))
            << queueHudTexts().join("|").toStdString();
        EXPECT_FALSE(UiState::shared().isShowBool());
        EXPECT_EQ(nav->topViewController(), root);
        EXPECT_TRUE(platform::Telephony::shared().calls().isEmpty());
        for (platform::Hud *hud : platform::Hud::allHUDsForView(nullptr))
            hud->hide(false);
        queue.reset();
        makeQueue();
    }
}

TEST_F(OrderPopupQueueTest, RefusalSendsTheChosenReason)
{
    const struct {
        int tag;
        const char *typed;
        const char *sent;
    } cases[] = {{1, "", "首次上门时间与我的时间不相符"},
                 {2, "", "距离太远"},
                 {3, "", "科目/年级与所教不匹配"},
                 {4, "", "临时有事"},
                 {5, "这周出差", "这周出差"}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        const QString id = QString::number(9100 + ++n);
        RefusalPopup *refusal = refusalFor(id);
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(UiState::shared().isShowBool());
        QTest::mouseClick(refusal->selectButton(c.tag), Qt::LeftButton);
        if (*c.typed)
            refusal->contentView()->setPlainText(QString::fromUtf8(c.typed));
        QTest::mouseClick(refusal->tureBtn(), Qt::LeftButton);
        ASSERT_TRUE(kwtest::waitUntil([&] {
            const auto r = server->requestsTo(kQueueRefuse);
            return !r.isEmpty() && r.last().data().toObject().value("orderid").toString() == id;
        }));
        const QJsonObject body = server->requestsTo(kQueueRefuse).last().jsonObject();
        EXPECT_EQ(body.value("objId").toString(), "CourseCardRegisTrationOrderForTeacherVO");
        EXPECT_EQ(body.value("data").toObject().value("cancel_reason").toString(),
                  QString::fromUtf8(c.sent));
        EXPECT_FALSE(UiState::shared().isShowBool());
        EXPECT_FALSE(queue->refuseView());
        ASSERT_TRUE(kwtest::waitUntil([&] { return queueHudTexts().contains("拒绝成功"); }));
        for (platform::Hud *hud : platform::Hud::allHUDsForView(nullptr))
            hud->hide(false);
    }
    EXPECT_EQ(server->value("orders/refused").toList().size(), 5);
}

TEST_F(OrderPopupQueueTest, RefusalAsksForAReasonFirstAndCancelSendsNothing)
{
    RefusalPopup *refusal = refusalFor("9201");
    ASSERT_TRUE(refusal);
    QPointer<RefusalPopup> guard(refusal);
    QTest::mouseClick(refusal->tureBtn(), Qt::LeftButton);
    EXPECT_TRUE(queueHudTexts().contains("请选择拒绝的理由"));
    QTest::mouseClick(refusal->selectButton(5), Qt::LeftButton);
    QTest::mouseClick(refusal->tureBtn(), Qt::LeftButton);
    EXPECT_TRUE(queueHudTexts().contains("请输入拒绝理由"));
    refusal->contentView()->setPlainText("   ");
    QTest::mouseClick(refusal->tureBtn(), Qt::LeftButton);
    kwtest::spin(100);
    EXPECT_TRUE(server->requestsTo(kQueueRefuse).isEmpty());
    EXPECT_TRUE(guard);
    EXPECT_TRUE(UiState::shared().isShowBool());

    QTest::mouseClick(refusal->noPayBtn(), Qt::LeftButton);
    EXPECT_FALSE(UiState::shared().isShowBool());
    kwtest::spin(100);
    EXPECT_TRUE(server->requestsTo(kQueueRefuse).isEmpty());
}

TEST_F(OrderPopupQueueTest, RefusalTheServerTurnsDownShowsItsMessage)
{
    server->setValue("orders/refuseReply", QVariantMap{{"code", 5001}, {"msg", "订单已被学生取消"}});
    RefusalPopup *refusal = refusalFor("9301");
    ASSERT_TRUE(refusal);
    QTest::mouseClick(refusal->selectButton(4), Qt::LeftButton);
    QTest::mouseClick(refusal->tureBtn(), Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil([&] { return queueHudTexts().contains("订单已被学生取消"); }));
}

TEST_F(OrderPopupQueueTest, ChatIconLeavesTheOrderWaitingAndTheQueueGoingOn)
{
    setPending({order("9001", 0)});
    pull(13);
    auto *popup = qobject_cast<ReservationPopup *>(nextShown());
    ASSERT_TRUE(popup);
    QPointer<ReservationPopup> guard(popup);
    // The flag as the popup goes: read then, since the popup thread may show it again at once.
    bool showingWhenGone = true;
    QObject::connect(popup, &QObject::destroyed,
                     [&] { showingWhenGone = UiState::shared().isShowBool(); });
    QTest::mouseClick(popup->messageClickBtn(), Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil([&] { kwtest::flushDeletes(); return guard.isNull(); }));
    EXPECT_FALSE(showingWhenGone);
    // Still waiting: it comes back, as it was, on a later tick.
    EXPECT_EQ(queue->waitingIndexes(), QList<int>{0});
    auto *again = qobject_cast<ReservationPopup *>(nextShown());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->order().orderid, "9001");
}

TEST_F(OrderPopupQueueTest, ResetWhileAPopupShowsLeavesItUpAndItsAnswerStillWorks)
{
    QWidget *popup = popupFromBeforeAReset();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    QTest::mouseClick(child<QPushButton>(popup, "closeBtn"), Qt::LeftButton);
    EXPECT_FALSE(UiState::shared().isShowBool());
    // The new queue's entry 0 (another order) is untouched.
    EXPECT_EQ(queue->waitingIndexes(), QList<int>{0});
}

TEST_F(OrderPopupQueueTest, RefusingAPopupFromBeforeAResetKeepsTheFlagWhileTheReasonsShow)
{
    QWidget *popup = popupFromBeforeAReset();
    ASSERT_TRUE(popup);
    QPointer<QWidget> guard(popup);
    QTest::mouseClick(child<QPushButton>(popup, "noContactBtn"), Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil([&] { kwtest::flushDeletes(); return guard.isNull(); }));
    // The refusal popup is up: no new popup may come over it.
    ASSERT_TRUE(queue->refuseView());
    EXPECT_TRUE(UiState::shared().isShowBool());
    const int shown = shows;
    queue->timerAdvanced();
    kwtest::spin(100);
    EXPECT_EQ(shows, shown);
}

TEST_F(OrderPopupQueueTest, ThePopupThreadTicksOnTheUiClockAndPausesAndGoesOnWithIt)
{
    auto clock = std::make_shared<platform::ManualUiClock>();
    platform::UiClock::setInstance(clock);
    setPending({order("9001", 0), order("9002", 0)});
    pull(13);
    ASSERT_EQ(queue->count(), 2);
    queue->multiThread();
    ASSERT_TRUE(queue->isThreadRunning());
    const int tick = queue->timerInterval();

    // Nothing shows until a whole interval has gone by.
    clock->advance(tick - 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(shows, 0);
    clock->advance(1);
    ASSERT_TRUE(kwtest::waitUntil([&] { return shows == 1; }));
    EXPECT_EQ(lastShown, 1);

    // While one shows, the ticks leave the other waiting.
    clock->advance(5 * tick);
    QCoreApplication::processEvents();
    EXPECT_EQ(shows, 1);
    QTest::mouseClick(child<QPushButton>(queue->popupAt(1), "closeBtn"), Qt::LeftButton);

    // Paused, time passes without a tick; going on looks at once and then every interval again.
    queue->pauseTimer();
    clock->advance(10 * tick);
    QCoreApplication::processEvents();
    EXPECT_EQ(shows, 1);
    const int pendingWhilePaused = clock->pendingCount();
    queue->continueTimer();
    ASSERT_TRUE(kwtest::waitUntil([&] { return shows == 2; }));
    EXPECT_EQ(lastShown, 0);
    EXPECT_EQ(clock->pendingCount(), pendingWhilePaused + 1)
        << "one run of ticks, not one per start";

    queue->closeTimer();
}
