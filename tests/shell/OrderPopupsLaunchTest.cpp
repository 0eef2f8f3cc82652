// The order popups as the launch runs them: the pull of a signed-in teacher at start-up, the
// popup thread, "updateMessagePopData" and "resetPopDataNoty".
#include "StartupTestSupport.h"
#include "support/TestSupport.h"

#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/ui/SlideOut.h"
#include "orders/ReservationPopup.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/OrderPopupQueue.h"
#include "shell/PromptTurns.h"

#include <QAbstractButton>
#include <QTest>

using foundation::model::UiState;
using foundation::net::BaseAddresses;
using foundation::model::SessionManager;
using shell::AppDelegate;
using shell::OrderPopupQueue;

using devserver::DevServer;

namespace {

const QString kPull = DevServer::path('~', "/api/registrationOrder/getInfoByUserId");
const QString kSeen = DevServer::path('~', "/api/update/yuyue/iscontact");

QVariantMap order(const QString &id, int flag)
{
    return {{"orderid", id},          {"flag", flag},        {"student_nick_name", "小明"},
            {"fdsubject", "初二数学"}, {"address", "望京"},   {"student_mobile", "13900000001"},
            {"sxtime", "18:00"},       {"student_id", "20001"}};
}

// The queue's time in the test's hand while it lives.
struct ClockInHand {
    std::shared_ptr<platform::ManualUiClock> clock = std::make_shared<platform::ManualUiClock>();
    ClockInHand() { platform::UiClock::setInstance(clock); }
    ~ClockInHand() { platform::UiClock::setInstance(nullptr); }
};

struct Salted {
    Salted() { platform::Config::set(QStringLiteral("password/salt"), QStringLiteral("TESTSALTAB")); }
};

}  // namespace

// The stand-in hashes its demo password when it is made: the salt comes first.
class OrderPopupsLaunchTest : private Salted, public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        platform::Config::set(QStringLiteral("popups/timerMs"), 40);
        BaseAddresses::shared().setServerAddress(server.serverUrl());
        bool done = false;
        SessionManager::shared().loginWithUsername(
            devserver::kDemoAccount, devserver::kDemoPassword, true, [&] { done = true; },
            [](const QString &msg) { ADD_FAILURE() << msg.toStdString(); });
        ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));
        server.setValue("orders/pending", QVariantList{order("9001", 0), order("9002", 1),
                                                      order("9003", 0)});
        server.clearRequests();
    }

    QWidget *shownPopup(AppDelegate &delegate)
    {
        QWidget *found = nullptr;
        kwtest::waitUntil(
            [&] {
                for (QWidget *o : delegate.orderPopups()->onScreen()) {
                    if (o->isVisible())
                        found = o;
                }
                return found != nullptr;
            });
        return found;
    }
};

TEST_F(OrderPopupsLaunchTest, SignedInLaunchPullsQueuesAndShowsTheNewestFirst)
{
    AppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions());
    OrderPopupQueue *queue = delegate.orderPopups();
    ASSERT_TRUE(kwtest::waitUntil([&] { return queue->count() == 3; }));
    ASSERT_TRUE(server.waitForRequest(kSeen));
    EXPECT_EQ(server.requestsTo(kSeen).last().data().toObject().value("orderid").toString(),
              "9001,9002,9003");
    EXPECT_TRUE(queue->isThreadRunning());

    // The missed-orders prompt (queued last) shows first.
    QWidget *prompt = shownPopup(delegate);
    ASSERT_TRUE(prompt);
    EXPECT_STREQ(prompt->metaObject()->className(), "orders::NoticePopup");
    EXPECT_TRUE(UiState::shared().isShowBool());
    QTest::mouseClick(prompt->findChild<QAbstractButton *>("closeBtn"), Qt::LeftButton);
    EXPECT_FALSE(UiState::shared().isShowBool());
    QPointer<QWidget> leaving(prompt);
    ASSERT_TRUE(kwtest::waitUntil([&] {
        kwtest::flushDeletes();
        return leaving.isNull();
    }));
    QWidget *next = shownPopup(delegate);
    ASSERT_TRUE(next);
    ASSERT_TRUE(qobject_cast<orders::ReservationPopup *>(next));
    EXPECT_EQ(
        qobject_cast<orders::ReservationPopup *>(next)->order().orderid,
        "9003");

    // A reset empties the queue; the sign-in's "updateMessagePopData" pulls again, and the
    // orders count as new once more: the two still waiting, not the missed one, which the
    // marketplace told once.
    platform::NotificationCenter::defaultCenter().post("resetPopDataNoty");
    EXPECT_EQ(queue->count(), 0);
    EXPECT_TRUE(queue->pullArra().isEmpty());
    const int pulls = int(server.requestsTo(kPull).size());
    platform::NotificationCenter::defaultCenter().post("updateMessagePopData");
    ASSERT_TRUE(kwtest::waitUntil([&] { return queue->count() == 2; }));
    EXPECT_EQ(server.requestsTo(kPull).size(), pulls + 1);
    for (int i = 0; i < queue->count(); ++i)
        EXPECT_TRUE(qobject_cast<orders::ReservationPopup *>(queue->popupAt(i)));
}

TEST_F(OrderPopupsLaunchTest, APopupWaitsForAnotherPromptOnTheWindowAndThenHoldsTheWindow)
{
    ClockInHand hand;  // the queue's time in the test's hand, for this test only
    const auto &clock = hand.clock;
    AppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions());
    // Another full-window prompt (the banner) stands when the orders come.
    QWidget banner;
    banner.show();
    shell::PromptTurns::shared().hold(&banner);
    OrderPopupQueue *queue = delegate.orderPopups();
    ASSERT_TRUE(kwtest::waitUntil([&] { return queue->count() == 3; }));
    for (int tick = 0; tick < 5; ++tick) {
        clock->advance(queue->timerInterval());
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(queue->onScreen().isEmpty());
    EXPECT_FALSE(UiState::shared().isShowBool());

    // Its turn comes once the window is free, and it holds the window while it stands.
    banner.hide();
    QWidget *prompt = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        clock->advance(queue->timerInterval());
        const auto shown = queue->onScreen();
        prompt = shown.isEmpty() ? nullptr : shown.last();
        return prompt != nullptr && prompt->isVisible();
    }));
    EXPECT_FALSE(shell::PromptTurns::shared().isFree());
    bool bannerCame = false;
    shell::PromptTurns::shared().whenFree(&banner, "banner", [&] { bannerCame = true; });
    EXPECT_FALSE(bannerCame);
    // Answered, it lets the window go as it starts to slide out.
    QTest::mouseClick(prompt->findChild<QAbstractButton *>("closeBtn"), Qt::LeftButton);
    EXPECT_TRUE(kwtest::waitUntil([&] { return bannerCame; }));
}

// Between two prompts the screen under them would take a tap meant for neither: the next popup
// comes as soon as the one before is answered, or as soon as another full-window prompt lets the
// window go, not at the queue's next tick (the clock does not move here after the first).
TEST_F(OrderPopupsLaunchTest, TheNextPopupComesAsSoonAsTheWindowIsFree)
{
    ClockInHand hand;
    AppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions());
    OrderPopupQueue *queue = delegate.orderPopups();
    ASSERT_TRUE(kwtest::waitUntil([&] { return queue->count() == 3; }));
    const auto visible = [&]() -> QWidget * {
        for (QWidget *o : queue->onScreen())
            if (o->isVisible() && !foundation::ui::slideOut::isLeaving(o))
                return o;
        return nullptr;
    };
    const auto answer = [&](QWidget *popup) {
        QTest::mouseClick(popup->findChild<QAbstractButton *>("closeBtn"), Qt::LeftButton);
    };
    hand.clock->advance(queue->timerInterval());
    QWidget *prompt = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] { return (prompt = visible()) != nullptr; }));
    ASSERT_STREQ(prompt->metaObject()->className(), "orders::NoticePopup");

    // The missed-orders prompt answered: the newest reservation follows at once.
    answer(prompt);
    QWidget *next = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        next = visible();
        return next && next != prompt;
    }));
    ASSERT_TRUE(qobject_cast<orders::ReservationPopup *>(next));
    EXPECT_EQ(qobject_cast<orders::ReservationPopup *>(next)->order().orderid, "9003");

    // Another full-window prompt takes the window as this one is answered: the last popup waits
    // for it, and comes as soon as it goes.
    QWidget other;
    other.show();
    shell::PromptTurns::shared().hold(&other);
    answer(next);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(visible(), nullptr);
    other.hide();
    QWidget *last = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        last = visible();
        return last && last != next;
    }));
    EXPECT_EQ(qobject_cast<orders::ReservationPopup *>(last)->order().orderid, "9001");
}

TEST_F(OrderPopupsLaunchTest, NewOrderCommandThroughTheRelayPutsItsPopupOnScreen)
{
    AppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions());
    OrderPopupQueue *queue = delegate.orderPopups();
    ASSERT_TRUE(kwtest::waitUntil([&] { return queue->count() == 3; }));
    const QString chatName = SessionManager::shared().userInfoValueForKey("chatUsername");
    ASSERT_TRUE(kwtest::waitUntil([&] { return devserver::imRelay(server).isOnline(chatName); }));

    // Answer what is on screen until nothing is left, so the next popup can only be the new one.
    for (QWidget *popup = shownPopup(delegate); popup; popup = shownPopup(delegate)) {
        QPointer<QWidget> leaving(popup);
        QTest::mouseClick(popup->findChild<QAbstractButton *>("closeBtn"), Qt::LeftButton);
        ASSERT_TRUE(kwtest::waitUntil([&] {
            kwtest::flushDeletes();
            return leaving.isNull();
        }));
        if (queue->waitingIndexes().isEmpty())
            break;
    }
    ASSERT_TRUE(queue->waitingIndexes().isEmpty());

    // The marketplace has a new order and says so in a type-7 command message.
    server.setValue("orders/pending", QVariantList{order("9001", 0), order("9002", 1),
                                                  order("9003", 0), order("9004", 0)});
    server.clearRequests();
    devserver::imRelay(server).postMessage(
        {{"to", chatName}, {"action", ""}, {"ext", QJsonObject{{"type", 7}}}});

    ASSERT_TRUE(server.waitForRequest(kPull));
    ASSERT_TRUE(server.waitForRequest(kSeen));
    // The missed order, told once already, is not pulled again.
    EXPECT_EQ(server.requestsTo(kSeen).last().data().toObject().value("orderid").toString(),
              "9001,9003,9004");
    // Only the order not seen before is queued, and the popup thread puts it on screen.
    QWidget *popup = shownPopup(delegate);
    ASSERT_TRUE(popup);
    EXPECT_EQ(queue->count(), 4);
    ASSERT_TRUE(qobject_cast<orders::ReservationPopup *>(popup));
    EXPECT_EQ(
        qobject_cast<orders::ReservationPopup *>(popup)->order().orderid,
        "9004");
    EXPECT_EQ(delegate.nPull(), 7);
}
