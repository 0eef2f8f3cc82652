// The courses tab against the loopback marketplace: both lists and their empty states, paging
// and refresh, the plan states, the offline and failure paths, and the taps on the rows.
#include "CoursesFixture.h"

#include "orders/CourseCardRowDelegate.h"
#include "orders/CoursesTabScreen.h"
#include "orders/OrderAcceptanceScreen.h"
#include "orders/OrderMessageRowDelegate.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/PhoneScrolling.h"
#include "platform/ui/Refresh.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace coursestest;
using orders::CourseCardRowDelegate;
using orders::CoursesTabScreen;
using orders::OrderMessageRowDelegate;

// Drives a real CoursesTabScreen on a navigation stack against the fixture's server, and checks
// what the tab shows and what it asks for. openTab builds the tab, attaches spies to its
// messagesShown and planStatesAnswered signals, and stacks it. settled then waits for one more
// emission of whichever signal ends a load, chosen by the shared UiState plan flag, and records
// both spy counts so the next call waits for a fresh load. The helpers pullDown, scrollToBottom
// and tapList feed wheel, scroll-bar and mouse input to the list's viewport, and the tests compare
// the tab's models and views with the server's recorded requests.
class CoursesTabTest : public CoursesFixture
{
protected:
    // The tab at the root of a stack, shown; it waits for the first load to end (the plan states
    // when plans are on, else the messages).
    CoursesTabScreen *openTab(bool waitForLoad = true)
    {
        // The spies are made before the tab goes on the stack, so a load that starts when the tab
        // first shows is still counted.
        tab = new CoursesTabScreen;
        messagesShown = std::make_unique<QSignalSpy>(tab, &CoursesTabScreen::messagesShown);
        plansAnswered = std::make_unique<QSignalSpy>(tab, &CoursesTabScreen::planStatesAnswered);
        nav = stackWith(tab);
        // With waitForLoad false, the caller waits with settled itself or expects no load at all,
        // as when signed out.
        if (waitForLoad) {
            EXPECT_TRUE(settled());
        }
        return tab;
    }

    // Waits until one more load has ended than before.
    bool settled()
    {
        // With plans on, planStatesAnswered comes after the messages, so waiting for messagesShown
        // would return before the plan states arrive.
        const bool plans = foundation::model::UiState::shared().isShowPlanBool();
        QSignalSpy &spy = plans ? *plansAnswered : *messagesShown;
        // The baseline is the count recorded by the previous settled call, not the spy's current
        // size, so an emission between calls still counts: with plansSeen 1 and the spy already at
        // 2, the wait ends at once.
        const int before = plans ? plansSeen : messagesSeen;
        const bool ok = kwtest::waitUntil([&] { return spy.size() > before; });
        // Both counts are refreshed whichever signal was waited on, so turning the plan flag off
        // between loads starts from current totals.
        plansSeen = int(plansAnswered->size());
        messagesSeen = int(messagesShown->size());
        return ok;
    }

    // Both bars are looked up as children of the list view; findChild gives null if the tab has
    // attached none.
    platform::RefreshHeader *header() { return tab->listView()->findChild<platform::RefreshHeader *>(); }
    platform::LoadMoreFooter *footer() { return tab->listView()->findChild<platform::LoadMoreFooter *>(); }

    void pullDown()
    {
        QWidget *vp = tab->listView()->viewport();
        // A +240 vertical delta (two wheel notches) scrolls up; the tests rely on this starting
        // the header's refresh when the list is already at the top.
        QWheelEvent wheel(QPointF(100, 100), vp->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &wheel);
    }

    void scrollToBottom()
    {
        QScrollBar *bar = tab->listView()->verticalScrollBar();
        // The tests rely on reaching the bar's maximum to make the footer ask for the next page,
        // unless the list has ended.
        bar->setValue(bar->maximum());
    }

    // A tap at `point` in the list's viewport coordinates.
    void tapList(const QPoint &point)
    {
        QTest::mouseClick(tab->listView()->viewport(), Qt::LeftButton, {}, point);
    }

    // Both state views name their label and button, so lookup is by object name; a null view gives
    // null instead of a dereference.
    QLabel *stateText(QWidget *view) { return view ? view->findChild<QLabel *>("stateText") : nullptr; }
    QAbstractButton *stateButton(QWidget *view)
    {
        return view ? view->findChild<QAbstractButton *>("stateButton") : nullptr;
    }

    CoursesTabScreen *tab = nullptr;
    platform::NavigationController *nav = nullptr;
    std::unique_ptr<QSignalSpy> messagesShown;
    std::unique_ptr<QSignalSpy> plansAnswered;
    // Spy sizes at the end of the last settled call; settled waits for one more than these.
    int plansSeen = 0;
    int messagesSeen = 0;
};

TEST_F(CoursesTabTest, SignedOutShowsSignInAndAsksNothing)
{
    // The tab reads the isLogin default when it appears, so the flag is set before the tab is
    // built.
    platform::UserDefaults::standard().setBool(false, "isLogin");
    // No load should start while signed out, so nothing is waited for.
    openTab(false);
    ASSERT_TRUE(tab->noLoginStateView());
    EXPECT_TRUE(tab->noLoginStateView()->isVisible());
    EXPECT_EQ(stateText(tab->noLoginStateView())->text(), QStringLiteral("暂无课程信息"));
    EXPECT_FALSE(tab->listView()->isVisible());
    // Nothing asked: a load would be under way now.
    EXPECT_FALSE(tab->cardsModel()->isLoading());
    EXPECT_TRUE(server->requestsTo(kCards).isEmpty());

    // "登录" opens the sign-in screen on this tab's stack.
    QTest::mouseClick(stateButton(tab->noLoginStateView()), Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() != tab; }));
    EXPECT_EQ(nav->topViewController()->pageName(), "KWLoginViewController");
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());

    // Signed in by the time the tab shows again: the view hides and page 1 is asked.
    platform::UserDefaults::standard().setBool(true, "isLogin");
    // Popping back makes the tab appear again; it rechecks the login flag then, and settled waits
    // for the load that follows.
    nav->popViewController(false);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(tab->noLoginStateView()->isVisible());
    EXPECT_TRUE(tab->listView()->isVisible());
    // Exactly one cards request shows that none was sent while the tab was signed out.
    EXPECT_EQ(server->requestsTo(kCards).size(), 1);
}

TEST_F(CoursesTabTest, MessagesThenCardsWithTheirRequestsInOrder)
{
    // cards(3) yields orders 8001 to 8003, which the plan request below lists before the two
    // message ids.
    server->setValue("courses/cards", cards(3));
    server->setValue("courses/messages",
                     QVariantList{message("9101", "1", "0"), message("9102", "3", "1", "0")});
    server->setValue("courses/plans",
                     QVariantMap{{"8001", QVariantMap{{"planStatus", "sended"}, {"planId", "7001"}}},
                                 {"9102", QVariantMap{{"planStatus", "viewed"}, {"planId", "7102"}}}});
    openTab();

    ASSERT_EQ(tab->orderMessages().size(), 2);
    ASSERT_EQ(tab->courseCards().size(), 3);
    EXPECT_EQ(tab->orderMessages().at(0).title(), QStringLiteral("钱多多(数学)"));
    // Message rows come above card rows: even the second message starts above the first card.
    EXPECT_LT(tab->visualRectOfMessage(1).top(), tab->visualRectOfCard(0).top());
    EXPECT_EQ(tab->visualRectOfMessage(0).height(), OrderMessageRowDelegate::kHeight);
    EXPECT_EQ(tab->visualRectOfCard(0).height(), CourseCardRowDelegate::kHeight);
    EXPECT_FALSE(tab->noCourseView());
    EXPECT_FALSE(tab->isLoadingShown());

    // Cards, then messages, then plan states.
    const auto all = server->requests();
    // Each recorded request has a sequence number; the last one per path is kept, so the checks
    // order the final cards, messages and plans requests.
    qint64 cardsAt = 0, messagesAt = 0, plansAt = 0;
    for (const auto &r : all) {
        if (r.path == kCards) cardsAt = r.sequence;
        if (r.path == kMessages) messagesAt = r.sequence;
        if (r.path == kPlans) plansAt = r.sequence;
    }
    EXPECT_LT(cardsAt, messagesAt);
    EXPECT_LT(messagesAt, plansAt);
    const QJsonObject cardsBody = lastBody(kCards);
    EXPECT_EQ(cardsBody.value("objId").toString(), "PageVO");
    const QJsonObject page = cardsBody.value("data").toObject();
    EXPECT_FALSE(page.value("userId").toString().isEmpty());
    EXPECT_EQ(page.value("page").toString(), "1");
    EXPECT_EQ(page.value("pageSize").toString(), "10");
    // The messages request sends the bare user id as its data, the same id the cards page carries.
    EXPECT_EQ(lastBody(kMessages).value("data").toString(), page.value("userId").toString());
    EXPECT_EQ(lastBody(kMessages).value("objId").toString(), "String");
    const QJsonObject plansBody = lastBody(kPlans);
    EXPECT_EQ(plansBody.value("fromid").toString(), "iOS");
    EXPECT_EQ(plansBody.value("client_type").toString(), "teacher");
    // Plan ids are listed as cards first, then messages, each in list order.
    EXPECT_EQ(plansBody.value("data").toArray().toVariantList(),
              (QVariantList{"8001", "8002", "8003", "9101", "9102"}));
    EXPECT_EQ(tab->planStates().value("8001").status, "sended");
    EXPECT_EQ(tab->planStates().value("9102").planId, "7102");

    // A second appearance asks the same orders, not each twice.
    nav->pushViewController(new platform::ViewController, false);
    nav->popViewController(false);
    ASSERT_TRUE(settled());
    EXPECT_EQ(lastBody(kPlans).value("data").toArray().size(), 5);
}

TEST_F(CoursesTabTest, EmptyStateFollowsCertification)
{
    // The demo teacher is certified: an invitation to share.
    openTab();
    ASSERT_TRUE(tab->noCourseView());
    EXPECT_EQ(stateText(tab->noCourseView())->text(),
              QStringLiteral("暂时还没有学生约您的课呢，快去邀请学生获取奖励吧！"));
    // The list has ended, but under the empty state no footer says so.
    EXPECT_EQ(footer()->state(), platform::LoadMoreFooter::NoMoreData);
    EXPECT_FALSE(footer()->isVisible());
    EXPECT_EQ(stateButton(tab->noCourseView())->text(), QStringLiteral("邀请学生"));
    // The button opens the share sheet; current() gives an optional pointer, which is checked
    // before use.
    QTest::mouseClick(stateButton(tab->noCourseView()), Qt::LeftButton);
    const auto sheet = platform::ShareSheet::current();
    ASSERT_TRUE(sheet);
    EXPECT_EQ((*sheet)->platforms(), (QStringList{"wxsession", "wxtimeline", "sina"}));
    const platform::ShareContent content = (*sheet)->content();
    EXPECT_EQ(content.titles.value("wxsession"), QStringLiteral("知屿,全国最大的o2o教育辅导平台"));
    EXPECT_EQ(content.imageName, "Icon-share.png");
    EXPECT_TRUE(content.text.startsWith(QStringLiteral("名师一对一上门服务")));
    // The shared text ends with the timeline link.
    EXPECT_TRUE(content.text.endsWith(content.urls.value("wxtimeline")));
    // Choosing a platform records one post, which posted() returns.
    QTest::mouseClick((*sheet)->button("wxsession"), Qt::LeftButton);
    ASSERT_EQ(platform::ShareSheet::posted().size(), 1);
    EXPECT_EQ(platform::ShareSheet::posted().first().platform, "wxsession");

    // Messages alone: no empty state.
    server->setValue("courses/messages", QVariantList{message("9101", "1", "0")});
    pullDown();
    ASSERT_TRUE(settled());
    // Deferred deletes are run first, since the removed empty-state view only reads as gone once
    // they have run.
    kwtest::flushDeletes();
    EXPECT_FALSE(tab->noCourseView());
}

TEST_F(CoursesTabTest, AnUncertifiedTeacherIsSentToTheMeTab)
{
    tab = new CoursesTabScreen;
    auto source = CoursesTabScreen::Source::marketplace();
    // A teacherStatus of 0 makes the tab treat the teacher as not certified.
    source.teacherStatus = [] { return 0; };
    tab->setSource(source);
    messagesShown = std::make_unique<QSignalSpy>(tab, &CoursesTabScreen::messagesShown);
    plansAnswered = std::make_unique<QSignalSpy>(tab, &CoursesTabScreen::planStatesAnswered);
    nav = stackWith(tab);
    // Unlike openTab, the source is set before the spies and the stack, so even the first load
    // uses it.
    ASSERT_TRUE(settled());
    ASSERT_TRUE(tab->noCourseView());
    EXPECT_EQ(stateText(tab->noCourseView())->text(),
              QStringLiteral("您没有认证通过，学生还无法约您的课呢！"));
    QString chosenTab;
    QObject observer;
    // The button posts notifactionChangeView with a tab index as its object, and this observer
    // records that index.
    platform::NotificationCenter::defaultCenter().addObserver(
        "notifactionChangeView", &observer,
        [&](const platform::Notification &n) { chosenTab = n.object.toString(); });
    QTest::mouseClick(stateButton(tab->noCourseView()), Qt::LeftButton);
    // "2" is the index the test expects for the Me tab.
    EXPECT_EQ(chosenTab, "2");
}

TEST_F(CoursesTabTest, PagesToTheEndAndRefreshStartsOver)
{
    server->setValue("courses/cards", cards(23));
    openTab();
    // With a page size of 10, 23 cards take three pages: 10, then 20, then 23.
    EXPECT_EQ(tab->courseCards().size(), 10);

    scrollToBottom();
    ASSERT_TRUE(settled());
    EXPECT_EQ(tab->courseCards().size(), 20);
    EXPECT_EQ(lastBody(kCards).value("data").toObject().value("page").toString(), "2");
    scrollToBottom();
    ASSERT_TRUE(settled());
    ASSERT_EQ(tab->courseCards().size(), 23);
    EXPECT_EQ(tab->courseCards().last().order_id, "8023");
    EXPECT_EQ(footer()->state(), platform::LoadMoreFooter::NoMoreData);
    // The list has ended: nothing more is asked.
    const int asked = int(server->requestsTo(kCards).size());
    scrollToBottom();
    // Even a direct begin on the footer sends nothing once the end is reached.
    footer()->beginRefreshing();
    EXPECT_EQ(server->requestsTo(kCards).size(), asked);
    // Three requests in all: pages 1, 2 and 3.
    EXPECT_EQ(asked, 3);

    // Pull down at the top: page 1 again, replacing the list; the end is forgotten.
    tab->listView()->verticalScrollBar()->setValue(0);
    pullDown();
    EXPECT_TRUE(header()->isRefreshing());
    ASSERT_TRUE(settled());
    EXPECT_FALSE(header()->isRefreshing());
    EXPECT_EQ(lastBody(kCards).value("data").toObject().value("page").toString(), "1");
    EXPECT_EQ(tab->courseCards().size(), 10);
    EXPECT_NE(footer()->state(), platform::LoadMoreFooter::NoMoreData);
}

TEST_F(CoursesTabTest, AtTheBottomTheLastCardShowsWholeAboveTheFooterAndNoScrollBarShows)
{
    // 13 cards: one full page, then a second page of 3.
    server->setValue("courses/cards", cards(13));
    openTab();
    QListView *list = tab->listView();
    QWidget *vp = list->viewport();
    // Whether the last card ends above the footer, in the viewport's coordinates.
    const auto lastCardClearsFooter = [&] {
        const QRect last = tab->visualRectOfCard(int(tab->courseCards().size()) - 1);
        // The footer's geometry is in its parent's coordinates, and the card rectangle is in the
        // viewport's; subtracting the viewport's top puts both in one system, assuming the footer
        // and viewport share that parent.
        const int footerTop = footer()->geometry().top() - vp->geometry().top();
        return last.bottom() < footerTop;
    };

    // While the next page loads, and once everything is loaded.
    scrollToBottom();
    ASSERT_TRUE(footer()->isRefreshing());
    // Pass 0 checks while page 2 is still loading; pass 1 checks after it settles and the list is
    // scrolled to its new end.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 1) {
            ASSERT_TRUE(settled());
            scrollToBottom();
        }
        // Pending events are processed so the layout from the last scroll applies before anything
        // is measured.
        QCoreApplication::processEvents();
        ASSERT_TRUE(footer()->isVisible());
        EXPECT_TRUE(lastCardClearsFooter());
        EXPECT_FALSE(list->verticalScrollBar()->isVisible());
        EXPECT_GE(vp->width(), list->width()) << "no room is kept for a scroll bar";
    }
    EXPECT_EQ(tab->courseCards().size(), 13);
    EXPECT_EQ(footer()->state(), platform::LoadMoreFooter::NoMoreData);
}

// The cards follow a dragging mouse as they follow a finger, and the card the drag began on
// does not open; the list shows no desktop scroll bar.
TEST_F(CoursesTabTest, ADragScrollsTheCardsAndOpensNone)
{
    server->setValue("courses/cards", cards(10));
    openTab();
    QListView *list = tab->listView();
    QScrollBar *bar = list->verticalScrollBar();
    // The content must overflow by more than 300 so that a 200-point drag moves the full amount
    // without hitting the end.
    ASSERT_GT(bar->maximum(), 300);
    // phoneScrollingFaults lists what is wrong with the window's phone-style scrolling; an empty
    // list means none.
    EXPECT_EQ(platform::phoneScrollingFaults(&window), QStringList());

    QWidget *vp = list->viewport();
    const QPoint from = vp->rect().center();
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    // Ten moves of 20 points carry the pointer 200 points up; the content follows one to one, so
    // the bar ends at 200.
    for (int dy = 20; dy <= 200; dy += 20) {
        const QPointF at = from - QPoint(0, dy);
        QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, {}, from - QPoint(0, 200));
    EXPECT_EQ(bar->value(), 200);
    // Any push that a tap would have started is finished here, so the top-controller check would
    // see it.
    nav->finishTransition();
    EXPECT_EQ(nav->topViewController(), tab);
}

TEST_F(CoursesTabTest, AFailedPageShowsTheServersWordsAndIsAskedAgain)
{
    server->setValue("courses/cards", cards(15));
    openTab();
    // courses/forced makes the next cards answer fail with this code and message.
    server->setValue("courses/forced", QVariantMap{{"cards", QVariantMap{{"code", 5001},
                                                                         {"msg", "服务繁忙"}}}});
    scrollToBottom();
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudTexts().contains(QStringLiteral("服务繁忙")); }));
    // The failed page adds nothing, and the footer stops so the page can be tried again.
    EXPECT_EQ(tab->courseCards().size(), 10);
    EXPECT_FALSE(footer()->isRefreshing());
    server->setValue("courses/forced", QVariantMap());
    footer()->beginRefreshing();
    ASSERT_TRUE(settled());
    EXPECT_EQ(tab->courseCards().size(), 15);
    const auto asked = server->requestsTo(kCards);
    // The last two requests both ask for page 2, the failed one and its retry, so a failure does
    // not advance the page.
    EXPECT_EQ(asked.at(asked.size() - 2).data().toObject().value("page").toString(), "2");
    EXPECT_EQ(asked.last().data().toObject().value("page").toString(), "2");
}

TEST_F(CoursesTabTest, OfflineSendsNothingAndTheHeaderStops)
{
    server->setValue("courses/cards", cards(3));
    openTab();
    const int asked = int(server->requestsTo(kCards).size());
    // Offline is forced before the pull; the tab shows a notice and sends nothing, and the header
    // does not stay refreshing.
    platform::Reachability::setForcedOffline(true);
    pullDown();
    EXPECT_FALSE(header()->isRefreshing());
    EXPECT_TRUE(hudTexts(tab).contains(QStringLiteral("当前网络不可用，请检查网络连接!")));
    EXPECT_EQ(server->requestsTo(kCards).size(), asked);
    EXPECT_EQ(tab->courseCards().size(), 3);
}

TEST_F(CoursesTabTest, PlanStatesStayWithoutARealAnswerAndAreNotAskedWhenPlansAreOff)
{
    server->setValue("courses/cards", cards(2));
    server->setValue("courses/plans",
                     QVariantMap{{"8001", QVariantMap{{"planStatus", "not_send"}, {"planId", "1"}}}});
    openTab();
    ASSERT_EQ(tab->planStates().value("8001").status, "not_send");

    // No plans known now: the plan server answers ["null"], and the links stay as they were.
    server->setValue("courses/plans", QVariantMap());
    pullDown();
    ASSERT_TRUE(settled());
    EXPECT_EQ(tab->planStates().value("8001").status, "not_send");

    // With plans off, settled waits for messagesShown instead; clearRequests empties the log so
    // only this load is inspected.
    foundation::model::UiState::shared().setIsShowPlanBool(false);
    server->clearRequests();
    pullDown();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(server->requestsTo(kPlans).isEmpty());
}

TEST_F(CoursesTabTest, RowTaps)
{
    server->setValue("courses/cards", cards(1));
    server->setValue("courses/messages",
                     QVariantList{message("9102", "1", "1", "0", {{"total_hours", "0"}}),
                                  message("9101", "1", "0")});
    openTab();
    const QRect cardRow = tab->visualRectOfCard(0);

    // The plan link of a card without a plan: the set-up screen, asked for by name.
    const auto link = CoursesTabScreen::planLinkFor(true, tab->planStates(), "8001", std::nullopt);
    ASSERT_TRUE(link);
    // The delegate's layout places the plan area in row coordinates, so adding the row's top-left
    // turns it into a viewport point.
    const auto l = CourseCardRowDelegate::layout(tab->courseCards().first(), cardRow.width(), link);
    tapList(cardRow.topLeft() + l.plan.topLeft() + QPoint(5, 8));
    EXPECT_TRUE(eventIds().contains("kechengliebiaoye_shezhijiaoxuejihua_keshika_click"));
    nav->finishTransition();
    ASSERT_TRUE(nav->topViewController());
    EXPECT_EQ(nav->topViewController()->pageName(), QStringLiteral("KWSetTeachingPlanViewController"));
    nav->popViewController(false);
    nav->finishTransition();
    EXPECT_EQ(nav->topViewController(), tab);

    // A contacted order: the acceptance screen for it, without animation.
    const QRect contacted = tab->visualRectOfMessage(0);
    tapList(contacted.center() + QPoint(0, 10));
    // The push is waited for because it may not happen during the tap itself.
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() != tab; }));
    auto *acceptance = qobject_cast<orders::OrderAcceptanceScreen *>(nav->topViewController());
    ASSERT_TRUE(acceptance);
    EXPECT_EQ(acceptance->ordStr(), "9102");
    EXPECT_TRUE(acceptance->hidesBottomBarWhenPushed());
    EXPECT_TRUE(eventIds().contains("kechengliebiaoye_tijiaoyuyuechenggong_click"));
}
