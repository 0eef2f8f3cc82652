// The main tab controller: first tab, buttons, badge, tab changes from elsewhere, the bar.
#include "StartupTestSupport.h"
#include "support/TestSupport.h"

#include "foundation/model/UiState.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/MainTabController.h"
#include "shell/TabButton.h"

#include <QLabel>
#include <QTest>

using foundation::model::UiState;
using foundation::model::SessionManager;
using shell::MainTabController;

namespace {

// Holds the window together with a raw pointer to its root tab controller, so a test must keep the
// whole value alive while it uses the controller.
struct Shown {
    std::unique_ptr<platform::Window> window;
    MainTabController *tabs = nullptr;
};

// Builds a window with a fresh tab controller as its root and shows it, then lets queued events
// run so the controller's opening tab selection has happened before the caller inspects it.
Shown showMain()
{
    Shown s;
    s.window = std::make_unique<platform::Window>();
    s.tabs = new MainTabController;
    s.window->setRootViewController(s.tabs);
    s.window->makeKeyAndVisible();
    QCoreApplication::processEvents();
    return s;
}

// Keeps only "event" records whose id starts with "shouye_", in recorded order; tests compare
// exact lists, so analytics must be reset before the action being checked.
QStringList clickEvents()
{
    QStringList ids;
    for (const auto &e : platform::Analytics::shared().records("event"))
        if (e.id.startsWith("shouye_"))
            ids.append(e.id);
    return ids;
}

// The user always has id 7 and a token; "status" is added only when the variant is valid, so a
// null QVariant gives the no-status case. The "isLogin" default is set as well as the saved
// session.
void signIn(const QVariant &status)
{
    QVariantMap user{{"user_id", "7"}, {"token", "t"}};
    if (status.isValid())
        user.insert("status", status);
    SessionManager::shared().saveLoginInfo(user);
    platform::UserDefaults::standard().setBool(true, "isLogin");
}

}  // namespace

class MainTabTest : public StartupFixture
{
protected:
    // Resetting after the base setup keeps events recorded during fixture setup out of
    // clickEvents().
    void SetUp() override
    {
        StartupFixture::SetUp();
        platform::Analytics::shared().reset();
    }
};

TEST_F(MainTabTest, FirstTabFollowsTheTeachersStatus)
{
    // Status comes as an int or a string: 1, "1" and "1.0" all select the courses tab, while 0, 2
    // and a missing status select the me tab. The signed-out row carries 1, but signIn() is not
    // called for it, so the value is never used.
    struct Case {
        const char *name;
        bool signedIn;
        QVariant status;
        int tab;
    } cases[] = {
        {"signed out", false, 1, MainTabController::MeTab},
        {"status 1", true, 1, MainTabController::CoursesTab},
        {"status \"1\"", true, "1", MainTabController::CoursesTab},
        {"status \"1.0\"", true, "1.0", MainTabController::CoursesTab},
        {"status 0", true, 0, MainTabController::MeTab},
        {"status 2", true, 2, MainTabController::MeTab},
        {"no status", true, QVariant(), MainTabController::MeTab},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Defaults and session are cleared on every pass so one case's sign-in does not carry into
        // the next.
        platform::UserDefaults::standard().resetAll();
        SessionManager::shared().clearLoginInfo();
        if (c.signedIn)
            signIn(c.status);
        // Resetting after signIn() leaves only the events raised by showing the controller.
        platform::Analytics::shared().reset();
        auto shown = showMain();
        EXPECT_EQ(shown.tabs->selectedIndex(), c.tab);
        // The selected tab's button is disabled and becomes previousBtn, so pressing it again does
        // nothing until another tab is chosen.
        EXPECT_FALSE(shown.tabs->tabButton(c.tab)->isEnabled());
        EXPECT_EQ(shown.tabs->previousBtn(), shown.tabs->tabButton(c.tab));
        // The first selection reports the click of the tab it opens on.
        EXPECT_EQ(clickEvents(), QStringList{c.tab == 1 ? "shouye_kecheng_click" : "shouye_wode_click"});
    }
}

TEST_F(MainTabTest, BadgeTexts)
{
    auto shown = showMain();
    QLabel *badge = shown.tabs->mesNumL();
    ASSERT_NE(badge, nullptr);
    // Counts 1 to 9 show at 13 px, 10 to 99 at 12 px, and anything above 99 shows "99+" at 10 px;
    // zero and negative counts hide the badge.
    struct Case {
        int count;
        const char *text;
        int pixels;
    } cases[] = {{0, nullptr, 0},  {1, "1", 13},    {9, "9", 13},     {10, "10", 12},
                 {99, "99", 12},   {100, "99+", 10}, {250, "99+", 10}, {-3, nullptr, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        shown.tabs->applyBadgeCount(c.count);
        if (!c.text) {
            EXPECT_TRUE(badge->isHidden());
            continue;
        }
        EXPECT_FALSE(badge->isHidden());
        EXPECT_EQ(badge->text(), c.text);
        EXPECT_EQ(badge->font().pixelSize(), c.pixels);
    }
    // No conversations: "UpdateNewPushMessage" hides it again.
    shown.tabs->applyBadgeCount(5);
    platform::NotificationCenter::defaultCenter().post("UpdateNewPushMessage");
    EXPECT_TRUE(badge->isHidden());
    // The badge sits on the messages button, 20 × 20 at half its width + 10, y 3.
    EXPECT_EQ(badge->parentWidget(), shown.tabs->tabButton(0));
    EXPECT_EQ(badge->geometry(), QRect(shown.tabs->tabButton(0)->width() / 2 + 10, 3, 20, 20));
}

TEST_F(MainTabTest, ButtonsAndNotificationChangeTheTab)
{
    auto shown = showMain();  // signed out: the me tab
    auto *tabs = shown.tabs;
    auto &center = platform::NotificationCenter::defaultCenter();
    // The opening selection's event is dropped, so the lists below hold only what the
    // notifications cause.
    platform::Analytics::shared().reset();

    // "2" while on me keeps me and reports the click again.
    center.post("notifactionChangeView", QStringLiteral("2"));
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(clickEvents(), QStringList{"shouye_wode_click"});

    // "1" switches to the courses tab.
    center.post("notifactionChangeView", QStringLiteral("1"));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_FALSE(tabs->tabButton(1)->isEnabled());
    EXPECT_TRUE(tabs->tabButton(2)->isEnabled());

    // The object is read as a number: "7" names no tab, " 1x" is 1, and a text without a
    // number reads as 0, the messages tab.
    center.post("notifactionChangeView", QStringLiteral("7"));
    // Selection stays on the courses tab because "7" matches no tab.
    EXPECT_EQ(tabs->selectedIndex(), 1);
    center.post("notifactionChangeView", QStringLiteral("x"));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    center.post("notifactionChangeView", QStringLiteral(" 1x"));
    EXPECT_EQ(tabs->selectedIndex(), 1);

    // A tab button reacts when the finger touches it, before it is lifted.
    QTest::mousePress(tabs->tabButton(0), Qt::LeftButton);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    QTest::mouseRelease(tabs->tabButton(0), Qt::LeftButton);
    // last() is used because the list still holds the events from the notifications above.
    EXPECT_EQ(clickEvents().last(), "shouye_xiaoxi_click");
    EXPECT_EQ(tabs->tabButton(0)->text(), "消息");
    EXPECT_EQ(tabs->tabButton(1)->text(), "课程");
    EXPECT_EQ(tabs->tabButton(2)->text(), "我");
}

TEST_F(MainTabTest, CustomBarHidesAndTabRootsRecordTheirStack)
{
    auto shown = showMain();
    auto *tabs = shown.tabs;
    // The system tab bar stays hidden from the start; the custom bar is 49 px tall and runs along
    // the bottom at full width.
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_FALSE(tabs->isCustomTabBarHidden());
    EXPECT_EQ(tabs->tabBarView()->geometry(), QRect(0, tabs->height() - 49, tabs->width(), 49));

    // Toggling the custom bar in either direction leaves the system bar hidden.
    tabs->isHiddenCustomTabBarByBoolean(true);
    EXPECT_TRUE(tabs->isCustomTabBarHidden());
    EXPECT_TRUE(tabs->isTabBarHidden());
    tabs->isHiddenCustomTabBarByBoolean(false);
    EXPECT_FALSE(tabs->isCustomTabBarHidden());
    EXPECT_TRUE(tabs->isTabBarHidden());

    // Each root, when shown, brings the bar back and records its stack and the controller.
    int appeared = 0;
    // The observer is tied to this local owner object.
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(
        "mainAppear", &owner, [&](const platform::Notification &) { ++appeared; });
    const QStringList roots = {"KWLianxirenViewController", "MyCourseCardViewController",
                               "KWTeacherMineViewController"};
    // Each press selects a different tab from the one before it, so every root is actually shown.
    for (int i : {1, 0, 2}) {
        SCOPED_TRACE(i);
        // The bar is hidden before each press, so the check below shows that the root's appearance
        // brought it back.
        tabs->isHiddenCustomTabBarByBoolean(true);
        QTest::mousePress(tabs->tabButton(i), Qt::LeftButton);
        auto *nav = qobject_cast<platform::NavigationController *>(tabs->selectedViewController());
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav->rootViewController()->pageName(), roots[i]);
        EXPECT_EQ(UiState::shared().nav(), nav);
        EXPECT_EQ(UiState::shared().mydelegate(), tabs);
        EXPECT_FALSE(tabs->isCustomTabBarHidden());
    }
    // At least one post per root is required; extra posts, such as one from the opening tab, are
    // allowed.
    EXPECT_GE(appeared, 3);
}
