#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace platform;

namespace {

// A screen that writes every life-cycle call into a shared log.
class LoggingScreen : public ViewController
{
public:
    LoggingScreen(const QString &name, QStringList *log) : m_name(name), m_log(log)
    {
        setTitle(name);
    }
    ~LoggingScreen() override { m_log->append(m_name + ".deleted"); }
    bool allowBack = true;

protected:
    void viewDidLoad() override { m_log->append(m_name + ".didLoad"); }
    void viewWillAppear(bool) override { m_log->append(m_name + ".willAppear"); }
    void viewDidAppear(bool) override { m_log->append(m_name + ".didAppear"); }
    void viewWillDisappear(bool) override { m_log->append(m_name + ".willDisappear"); }
    void viewDidDisappear(bool) override { m_log->append(m_name + ".didDisappear"); }
    bool navigationShouldPopOnBackButton() override { return allowBack; }

private:
    QString m_name;
    QStringList *m_log;
};

class UiNavigationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        Animation::setDurationScale(1.0);
    }
    void TearDown() override { Animation::setDurationScale(1.0); }
    QStringList log;  // outlives the window, whose screens still write into it
    Window window;
};

}  // namespace

TEST_F(UiNavigationTest, PushAndPopCallTheLifeCycleInThePlatformsOrder)
{
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "not animated");
        auto *a = new LoggingScreen("A", &log);
        auto *nav = new NavigationController(a);
        window.setRootViewController(nav);
        kwtest::flushDeletes();
        log.clear();
        if (!animated) {
            // Only the first round starts from an empty window.
            EXPECT_TRUE(a->isVisibleOnScreen());
        }

        log.clear();
        auto *b = new LoggingScreen("B", &log);
        nav->pushViewController(b, animated);
        // The will-calls come at once, the did-calls when the slide ends.
        if (animated) {
            EXPECT_EQ(log, (QStringList{"B.didLoad", "A.willDisappear", "B.willAppear"}));
        }
        EXPECT_EQ(nav->navigationBar()->titleText(), "B");
        ASSERT_TRUE(kwtest::waitUntil([&] { return !nav->isInTransition(); }));
        EXPECT_EQ(log, (QStringList{"B.didLoad", "A.willDisappear", "B.willAppear",
                                    "A.didDisappear", "B.didAppear"}));
        EXPECT_FALSE(a->isVisible());
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->geometry(), QRect(QPoint(0, 0), nav->contentRect().size()));

        log.clear();
        nav->popViewController(animated);
        if (animated) {
            EXPECT_EQ(log, (QStringList{"B.willDisappear", "A.willAppear"}));
        }
        ASSERT_TRUE(kwtest::waitUntil([&] {
            kwtest::flushDeletes();
            return log.contains("B.deleted");
        }));
        EXPECT_EQ(log, (QStringList{"B.willDisappear", "A.willAppear", "B.didDisappear",
                                    "A.didAppear", "B.deleted"}));
        EXPECT_EQ(nav->viewControllers(), QList<ViewController *>{a});
    }
}

TEST_F(UiNavigationTest, PopToRootPopToAndSetStackDeleteWhatLeaves)
{
    auto *a = new LoggingScreen("A", &log);
    auto *nav = new NavigationController(a);
    window.setRootViewController(nav);
    auto *b = new LoggingScreen("B", &log);
    auto *c = new LoggingScreen("C", &log);
    auto *d = new LoggingScreen("D", &log);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    nav->pushViewController(d, false);
    // Pushing a screen that is already on the stack changes nothing.
    nav->pushViewController(c, false);
    EXPECT_EQ(nav->count(), 4);

    log.clear();
    nav->popToViewController(b, false);
    kwtest::flushDeletes();
    ASSERT_TRUE(log.contains("C.deleted"));
    // Only the top screen disappears; the one in between goes without appearing.
    EXPECT_EQ(log.mid(0, 4),
              (QStringList{"D.willDisappear", "B.willAppear", "D.didDisappear", "B.didAppear"}));
    EXPECT_FALSE(log.contains("C.willAppear"));
    EXPECT_EQ(nav->viewControllers(), (QList<ViewController *>{a, b}));

    nav->popToRootViewController(false);
    EXPECT_EQ(nav->viewControllers(), QList<ViewController *>{a});
    nav->popViewController(false);  // the root stays
    EXPECT_EQ(nav->topViewController(), a);

    auto *e = new LoggingScreen("E", &log);
    log.clear();
    nav->setViewControllers({e}, false);
    kwtest::flushDeletes();
    ASSERT_TRUE(log.contains("A.deleted"));
    EXPECT_EQ(nav->rootViewController(), e);
    EXPECT_TRUE(log.contains("E.didAppear"));
}

TEST_F(UiNavigationTest, BarShowsTitleItemsAndABackButtonThatAsksTheScreen)
{
    auto *a = new LoggingScreen("首页", &log);
    auto *nav = new NavigationController(a);
    window.setRootViewController(nav);
    EXPECT_FALSE(nav->navigationBar()->backButton()->isVisible());

    auto *b = new LoggingScreen("详情", &log);
    auto *save = new QPushButton("保存");
    b->navigationItem()->setRightBarItem(save);
    nav->pushViewController(b, false);
    EXPECT_EQ(nav->navigationBar()->titleText(), "详情");
    EXPECT_TRUE(save->isVisible());
    ASSERT_TRUE(nav->navigationBar()->backButton()->isVisible());

    b->allowBack = false;
    QTest::mouseClick(nav->navigationBar()->backButton(), Qt::LeftButton);
    EXPECT_EQ(nav->topViewController(), b);
    // The veto is the back button's only: a pop started in code goes through.
    auto *c = new LoggingScreen("更多", &log);
    c->allowBack = false;
    nav->pushViewController(c, false);
    nav->popViewController(false);
    EXPECT_EQ(nav->topViewController(), b);

    b->setTitle("新标题");
    EXPECT_EQ(nav->navigationBar()->titleText(), "新标题");

    b->allowBack = true;
    Animation::setDurationScale(0);
    QTest::mouseClick(nav->navigationBar()->backButton(), Qt::LeftButton);
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(nav->navigationBar()->titleText(), "首页");

    nav->setNavigationBarHidden(true);
    EXPECT_EQ(a->geometry().size(), window.size());
}

TEST_F(UiNavigationTest, PushedScreenThatHidesTheBottomBarHidesTheTabBar)
{
    auto *tabs = new TabBarController;
    auto *home = new LoggingScreen("home", &log);
    auto *me = new LoggingScreen("me", &log);
    auto *nav = new NavigationController(home);
    tabs->setViewControllers({nav, new NavigationController(me)});
    tabs->setTabItem(0, "课程");
    tabs->setTabItem(1, "我的");
    window.setRootViewController(tabs);
    ASSERT_TRUE(tabs->tabBar()->isVisible());
    EXPECT_EQ(nav->height(), window.height() - TabBar::kHeight);

    auto *detail = new LoggingScreen("detail", &log);
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, false);
    EXPECT_FALSE(tabs->tabBar()->isVisible());
    EXPECT_EQ(nav->height(), window.height());

    nav->popViewController(false);
    EXPECT_TRUE(tabs->tabBar()->isVisible());

    // A tap on the other tab: the shown one disappears, the other appears.
    log.clear();
    QTest::mouseClick(tabs->tabBar()->button(1), Qt::LeftButton);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(log, (QStringList{"home.willDisappear", "me.didLoad", "me.willAppear",
                                "home.didDisappear", "me.didAppear"}));
    EXPECT_TRUE(tabs->tabBar()->button(1)->isChecked());
}

TEST_F(UiNavigationTest, PresentedScreenCoversTheWindowAndGivesItBack)
{
    Animation::setDurationScale(0);
    auto *a = new LoggingScreen("A", &log);
    window.setRootViewController(new NavigationController(a));
    log.clear();
    auto *pay = new LoggingScreen("Pay", &log);
    a->presentViewController(pay, true);
    EXPECT_EQ(log, (QStringList{"Pay.didLoad", "A.willDisappear", "Pay.willAppear",
                                "A.didDisappear", "Pay.didAppear"}));
    EXPECT_EQ(pay->geometry(), window.rect());
    EXPECT_EQ(a->presentedViewController(), pay);

    log.clear();
    bool completed = false;
    a->dismissViewController(true, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(log.mid(0, 4), (QStringList{"Pay.willDisappear", "A.willAppear",
                                          "Pay.didDisappear", "A.didAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
}

namespace {
// A screen that builds its views when it loads, one of them hidden on purpose.
class BuildingScreen : public ViewController
{
public:
    QLabel *label = nullptr;
    QLabel *hiddenLabel = nullptr;

protected:
    void viewDidLoad() override
    {
        label = new QLabel(QStringLiteral("shown"), this);
        hiddenLabel = new QLabel(QStringLiteral("hidden"), this);
        hiddenLabel->hide();
    }
};
}  // namespace

TEST_F(UiNavigationTest, ViewsBuiltWhileTheScreenIsAlreadyShownAreVisible)
{
    // The window is on screen before its root is set, as at launch: the screen loads from its
    // first show event.
    auto *screen = new BuildingScreen;
    window.setRootViewController(new NavigationController(screen));
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->label != nullptr; }));
    ASSERT_NE(screen->label, nullptr);
    EXPECT_TRUE(screen->label->isVisible());
    EXPECT_FALSE(screen->hiddenLabel->isVisible());
}

// The shared bar picture reaches every bar without a background of its own, one made before the
// picture was named too (the first tab's stack is built before the shell names it); a bar given
// its own colour keeps that colour.
TEST_F(UiNavigationTest, TheSharedBarPictureReachesEarlierBarsButNotOnesWithTheirOwnColour)
{
    auto *nav = new NavigationController(new LoggingScreen("首页", &log));
    window.setRootViewController(nav);
    NavigationBar::appearance().backgroundImageName = "bg_navigationBar";
    NavigationBar own;
    own.resize(window.width(), NavigationBar::kHeight);
    own.setBackgroundColor(Qt::red);

    const QColor pictureTop = Images::named("bg_navigationBar").toImage().pixelColor(10, 0);
    const QColor flat = NavigationBar::Appearance().background;
    ASSERT_NE(pictureTop, flat);
    EXPECT_EQ(nav->navigationBar()->grab().toImage().pixelColor(10, 0), pictureTop);
    EXPECT_EQ(own.grab().toImage().pixelColor(10, 0), QColor(Qt::red));
    NavigationBar::appearance() = NavigationBar::Appearance();
}

// A screen's own background colour, set on its palette as screens set it when their view
// loads, is what shows in the window; the window itself is white where nothing covers it.
TEST_F(UiNavigationTest, AScreensPaletteBackgroundShowsInTheWindow)
{
    class GreyScreen : public ViewController
    {
    protected:
        void viewDidLoad() override
        {
            setAutoFillBackground(true);
            QPalette pal = palette();
            pal.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
            setPalette(pal);
            // A list over it, its content transparent, as list screens lay theirs out.
            auto *list = new QScrollArea(this);
            list->setFrameShape(QFrame::NoFrame);
            list->setWidgetResizable(true);
            list->setWidget(new QWidget);
            list->setGeometry(rect());
        }
    };
    auto *screen = new GreyScreen;
    window.setRootViewController(screen);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    const QPoint inside = screen->mapTo(&window, screen->rect().center());
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return QColor(window.grab().toImage().pixel(inside)) == QColor(0xf2, 0xf2, 0xf2);
    }));
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(inside)), QColor(0xf2, 0xf2, 0xf2));

    screen->hide();
    const QImage bare = window.grab().toImage();
    EXPECT_EQ(QColor(bare.pixel(inside)), QColor(Qt::white));
}

// The screens tool's stage settles as the running client does: rows a screen swaps out with
// deleteLater are gone when the picture is taken, not drawn under the new ones.
TEST_F(UiNavigationTest, TheScreenStageDeletesWhatWasSwappedOutWithDeleteLater)
{
    ScreenStage stage(&window);
    auto *screen = new ViewController;
    stage.push(screen);
    QPointer<QLabel> oldRow = new QLabel(QStringLiteral("旧的一行"), screen);
    // As a screen swaps its rows while a fixture opens it, before any event loop runs.
    oldRow->deleteLater();
    QPointer<QLabel> newRow = new QLabel(QStringLiteral("新的一行"), screen);
    stage.settle(100);
    EXPECT_TRUE(newRow);
    EXPECT_TRUE(oldRow.isNull());
}

// A title view that would like more room than the bar's buttons leave is narrowed to that room
// and gets its width back when the button goes.
TEST_F(UiNavigationTest, TheTitleViewTakesTheRoomBetweenTheButtons)
{
    auto *a = new LoggingScreen("首页", &log);
    auto *nav = new NavigationController(a);
    window.setRootViewController(nav);
    auto *title = new QLabel(QStringLiteral("请选择教学计划的起始内容"));
    title->setMinimumSize(0, 0);
    const int wanted = title->sizeHint().width();
    a->navigationItem()->setTitleView(title);
    NavigationBar *bar = nav->navigationBar();
    EXPECT_EQ(title->width(), wanted);
    auto *wide = new QPushButton(QStringLiteral("一个很宽很宽的按钮"));
    wide->setFixedWidth(bar->width() / 2 - wanted / 4);
    a->navigationItem()->setRightBarItem(wide);
    EXPECT_LT(title->width(), wanted);
    EXPECT_LE(title->geometry().right(), wide->geometry().left());
    a->navigationItem()->setRightBarItem(nullptr);
    EXPECT_EQ(title->width(), wanted);
}
