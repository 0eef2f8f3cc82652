// Journeys through the whole client against the loopback marketplace: the signed-in teacher's
// courses tab with the demo lists, refreshed and paged to the end; and a new order pushed
// through the instant-messaging relay, contacted from its popup, accepted with hours, reward
// and first visit, and then listed as a course card on the courses tab; and from the tab's own
// rows, a new order contacted into its acceptance screen and a booked visit reported done.
#include "CoursesFixture.h"

#include "orders/CoursesTabScreen.h"
#include "orders/HoursBlock.h"
#include "orders/OrderAcceptanceScreen.h"
#include "orders/OrderMessageRowDelegate.h"
#include "shell/AppDelegate.h"
#include "shell/MainTabController.h"
#include "shell/OrderPopupQueue.h"

#include "foundation/ui/PickerPopup.h"
#include "platform/core/NotificationCenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

using namespace coursestest;
using foundation::model::UiState;
using orders::CoursesTabScreen;
using orders::OrderAcceptanceScreen;
using shell::AppDelegate;

namespace {

const QString kDemo = QStringLiteral(KW_FIXTURES_DIR "/../../devserver/demo");

QVariantMap pushed(const QString &id)
{
    QVariantMap o = pendingOrder(id);
    o.insert("student_nick_name", QStringLiteral("新同学"));
    return o;
}

}  // namespace

class CoursesJourneyTest : public CoursesFixture
{
protected:
    void SetUp() override
    {
        CoursesFixture::SetUp();
        platform::UiClock::setInstance(nullptr);  // the whole client runs on real time
        platform::Config::set("server/directoryHost", server->baseUrl());
        platform::Config::set("server/teachBase", server->teachUrl());
        platform::Config::set("server/cmsBase", server->cmsUrl());
        platform::Config::set("analytics/server", server->baseUrl());
        platform::Config::set("app/openUrls", false);
        platform::Config::set("popups/timerMs", 40);
        // Not the first launch: the client opens on its tabs, not on the guide.
        platform::UserDefaults::standard().setInteger(1, QStringLiteral("times"));
    }

    // The courses tab of the running client, once it has been shown.
    CoursesTabScreen *coursesTab()
    {
        CoursesTabScreen *tab = nullptr;
        kwtest::waitUntil([&] {
            auto *nav = UiState::shared().navAs<platform::NavigationController>();
            tab = nav ? qobject_cast<CoursesTabScreen *>(nav->rootViewController()) : nullptr;
            return tab != nullptr;
        });
        return tab;
    }

    static void pullDown(CoursesTabScreen *tab)
    {
        tab->listView()->verticalScrollBar()->setValue(0);
        QWidget *vp = tab->listView()->viewport();
        QWheelEvent wheel(QPointF(100, 100), vp->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &wheel);
    }

    static QWidget *shownPopup(AppDelegate &delegate)
    {
        QWidget *found = nullptr;
        kwtest::waitUntil(
            [&] {
                for (QWidget *o : delegate.orderPopups()->onScreen())
                    if (o->isVisible())
                        found = o;
                return found != nullptr;
            });
        return found;
    }
};

TEST_F(CoursesJourneyTest, TheDemoListsRefreshedAndPagedToTheEnd)
{
    ASSERT_GT(server->loadFixtures(kDemo), 0);
    server->setValue("orders/pending", QVariantList());  // no popups over the tab
    server->withState([](QVariantMap &state) {
        state.remove("courses/cards");
        state.remove("courses/messages");
        state.remove("courses/plans");
    });
    AppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions());
    CoursesTabScreen *tab = coursesTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(kwtest::waitUntil([&] { return tab->courseCards().size() == 10 &&
                                                !tab->orderMessages().isEmpty(); }));
    // Order messages of every state, and plan states for the listed orders.
    QSet<int> taps;
    for (const orders::OrderMessage &m : tab->orderMessages())
        taps.insert(int(m.tap()));
    EXPECT_EQ(taps.size(), 5);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !tab->planStates().isEmpty(); }));
    EXPECT_EQ(tab->planStates().value("8001").status, "sended");

    // Pull to refresh: page 1 again.
    server->clearRequests();
    pullDown(tab);
    ASSERT_TRUE(server->waitForRequest(kCards));
    EXPECT_EQ(lastBody(kCards).value("data").toObject().value("page").toString(), "1");
    ASSERT_TRUE(kwtest::waitUntil([&] { return server->requestsTo(kPlans).size() == 1; }));

    // Load more to the end: 23 demo cards in three pages.
    for (int pages = 2; pages <= 3; ++pages) {
        QScrollBar *bar = tab->listView()->verticalScrollBar();
        ASSERT_TRUE(kwtest::waitUntil([&] { return !tab->cardsModel()->isLoading(); }));
        bar->setValue(bar->maximum());
        ASSERT_TRUE(kwtest::waitUntil([&] {
            return tab->courseCards().size() == qMin(23, pages * 10);
        })) << pages;
    }
    EXPECT_TRUE(tab->cardsModel()->atEnd());
    EXPECT_EQ(tab->courseCards().last().order_id, "8023");

    // The certified teacher's client opened on the courses tab. Away to the me tab and back:
    // the courses tab records its stack again and starts over from page 1.
    auto *tabs = UiState::shared().mydelegateAs<shell::MainTabController>();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->selectedIndex(), int(shell::MainTabController::CoursesTab));
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post("notifactionChangeView", QStringLiteral("2"));
    EXPECT_EQ(tabs->selectedIndex(), int(shell::MainTabController::MeTab));
    EXPECT_NE(UiState::shared().nav(), tab->navigationController());
    server->clearRequests();
    center.post("notifactionChangeView", QStringLiteral("1"));
    EXPECT_EQ(tabs->selectedIndex(), int(shell::MainTabController::CoursesTab));
    EXPECT_EQ(UiState::shared().nav(), tab->navigationController());
    ASSERT_TRUE(server->waitForRequest(kCards));
    EXPECT_EQ(lastBody(kCards).value("data").toObject().value("page").toString(), "1");
    ASSERT_TRUE(kwtest::waitUntil([&] { return tab->courseCards().size() == 10; }));
}

TEST_F(CoursesJourneyTest, APushedOrderIsAcceptedAndBecomesACourseCard)
{
    server->setValue("courses/cards", cards(2));
    AppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions());
    CoursesTabScreen *tab = coursesTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(kwtest::waitUntil([&] { return tab->courseCards().size() == 2; }));
    const QString chatName =
        foundation::model::SessionManager::shared().userInfoValueForKey("chatUsername");
    ASSERT_TRUE(kwtest::waitUntil([&] { return devserver::imRelay(*server).isOnline(chatName); }));

    // The marketplace has a new order and says so in a type-7 command message.
    server->setValue("orders/pending", QVariantList{pushed("9004")});
    devserver::imRelay(*server).postMessage(
        {{"to", chatName}, {"action", ""}, {"ext", QJsonObject{{"type", 7}}}});
    QWidget *popup = shownPopup(delegate);
    ASSERT_TRUE(popup);
    QTest::mouseClick(popup->findChild<QAbstractButton *>("nowContactBtn"), Qt::LeftButton);

    // The student is called and the acceptance screen opens on the courses tab.
    auto *nav = UiState::shared().navAs<platform::NavigationController>();
    ASSERT_TRUE(nav);
    OrderAcceptanceScreen *screen = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        screen = qobject_cast<OrderAcceptanceScreen *>(nav->topViewController());
        return screen && screen->hoursBlock() && screen->tiersKnown();
    }));
    EXPECT_EQ(screen->ordStr(), "9004");
    EXPECT_EQ(platform::Telephony::shared().calls().last().number, "13900000001");

    // Hours and reward tier: the 20-hour card, one more hour (21, the tier of 20 to 29 hours, 25 an hour).
    QTest::mouseClick(screen->hoursBlock()->optionCard(1), Qt::LeftButton);
    QTest::mouseClick(screen->hoursBlock()->plusButton(), Qt::LeftButton);
    EXPECT_EQ(screen->hoursBlock()->hoursField()->text(), "21");
    // The first visit: tomorrow.
    QTest::mouseClick(screen->visitTimeRow(), Qt::LeftButton);
    ASSERT_TRUE(screen->picker());
    screen->picker()->selectRow(1, 0, false);
    emit screen->picker()->rowSelected(1, 0);
    QTest::mouseClick(screen->picker()->makeSureButton(), Qt::LeftButton);
    const QString doorTime = screen->doorTimeField()->text();
    EXPECT_TRUE(doorTime.endsWith("8:00"));

    QTest::mouseClick(screen->okSendButton(), Qt::LeftButton);
    auto alertTitled = [](const QString &title) -> platform::AlertController * {
        for (platform::AlertController *a : platform::AlertController::visibleAlerts())
            if (a->title() == title)
                return a;
        return nullptr;
    };
    ASSERT_TRUE(alertTitled(QStringLiteral("设置成功")));
    QTest::mouseClick(alertTitled(QStringLiteral("设置成功"))->button(QStringLiteral("确定")),
                      Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil([&] { return alertTitled(QStringLiteral("温馨提示")); }));
    const QJsonObject saved = lastBody(kSave).value("data").toObject();
    EXPECT_EQ(saved.value("orderid").toString(), "9004");
    EXPECT_EQ(saved.value("total_hours").toString(), "21");
    EXPECT_EQ(saved.value("reward").toString(), "25");
    EXPECT_EQ(saved.value("door_time").toString(), doorTime);
    QTest::mouseClick(alertTitled(QStringLiteral("温馨提示"))->button(QStringLiteral("忽略")),
                      Qt::LeftButton);

    // Back on the courses tab, the order is a course card at the top of the cards.
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() == tab; }));
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return tab->courseCards().size() == 3 && tab->courseCards().first().order_id == "9004";
    }));
    EXPECT_EQ(tab->courseCards().first().nickname, QStringLiteral("新同学"));
    EXPECT_EQ(tab->courseCards().first().total_hours, "21");
    EXPECT_FALSE(UiState::shared().isShowBool());
}

TEST_F(CoursesJourneyTest, ANewOrderRowIsContactedAndABookedVisitReportedDone)
{
    ASSERT_GT(server->loadFixtures(kDemo), 0);
    server->setValue("orders/pending", QVariantList());  // no queued popups over the tab
    server->withState([](QVariantMap &state) {
        state.remove("courses/cards");
        state.remove("courses/messages");
        state.remove("courses/plans");
    });
    AppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions());
    CoursesTabScreen *tab = coursesTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !tab->orderMessages().isEmpty(); }));
    auto *nav = UiState::shared().navAs<platform::NavigationController>();
    ASSERT_TRUE(nav);

    // Taps a message row on its picture, clear of the plan link.
    const auto tapMessage = [&](const QString &orderId) {
        const QList<orders::OrderMessage> &all = tab->orderMessages();
        for (int row = 0; row < all.size(); ++row) {
            if (all[row].order_id != orderId)
                continue;
            const QRect rect = tab->visualRectOfMessage(row);
            const auto layout = orders::OrderMessageRowDelegate::layout(all[row], rect.width(),
                                                                        std::nullopt);
            QTest::mouseClick(tab->listView()->viewport(), Qt::LeftButton, {},
                              rect.topLeft() + layout.avatar.center());
            return true;
        }
        return false;
    };
    const auto overlay = [&](const char *className) -> QWidget * {
        QWidget *found = nullptr;
        kwtest::waitUntil([&] {
            for (QWidget *o : delegate.window()->overlays())
                if (o->inherits(className) && o->isVisible())
                    found = o;
            return found != nullptr;
        });
        return found;
    };

    // A new order: its popup, "马上联系", the call, and the acceptance screen on the tab.
    ASSERT_TRUE(tapMessage("9101"));
    QWidget *reservation = overlay("orders::ReservationPopup");
    ASSERT_TRUE(reservation);
    QTest::mouseClick(reservation->findChild<QAbstractButton *>("nowContactBtn"), Qt::LeftButton);
    OrderAcceptanceScreen *screen = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        screen = qobject_cast<OrderAcceptanceScreen *>(nav->topViewController());
        return screen != nullptr;
    }));
    EXPECT_EQ(screen->ordStr(), "9101");
    ASSERT_FALSE(platform::Telephony::shared().calls().isEmpty());
    EXPECT_EQ(platform::Telephony::shared().calls().last().number, "13900000101");
    EXPECT_TRUE(UiState::shared().isShowBool());
    nav->popViewController(false);
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() == tab; }));
    EXPECT_FALSE(UiState::shared().isShowBool());

    // A booked visit: its popup, "上门成功", the report, and the prompt to tell the parent.
    server->clearRequests();
    ASSERT_TRUE(tapMessage("9103"));
    QWidget *waiting = overlay("orders::AwaitingVisitPopup");
    ASSERT_TRUE(waiting);
    QTest::mouseClick(waiting->findChild<QAbstractButton *>("visitSuccessBtn"), Qt::LeftButton);
    ASSERT_TRUE(server->waitForRequest(DevServer::path('~', "/api/update/yuyue/success")));
    EXPECT_EQ(lastBody(DevServer::path('~', "/api/update/yuyue/success")).value("data").toString(),
              "9103");
    QWidget *prompt = overlay("orders::NoticePopup");
    ASSERT_TRUE(prompt);
    ASSERT_TRUE(kwtest::waitUntil([&] {
        for (const orders::OrderMessage &m : tab->orderMessages())
            if (m.order_id == "9103")
                return m.issuccess == "1";
        return false;
    }));
    QTest::mouseClick(prompt->findChild<QAbstractButton *>("understoodBtn"), Qt::LeftButton);
    EXPECT_FALSE(UiState::shared().isShowBool());
}
