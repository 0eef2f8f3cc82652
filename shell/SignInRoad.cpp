/*
 * Opens the sign-in screen on a tab's navigation stack. Once the teacher has signed in, it returns
 * to that tab on whichever main screen then stands and runs the caller's next step on that tab's
 * stack. The tab is found by matching a stack against the tab bar's view controllers. The
 * after-sign-in callback looks the main screen up again in UiState and keeps no pointer to the one
 * from before.
 */
#include "shell/SignInRoad.h"

#include "foundation/model/UiState.h"
#include "platform/core/Logging.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"
#include "shell/ScreenNames.h"
#include "shell/TabPush.h"

namespace shell::signInRoad {

using foundation::model::UiState;

namespace {

// Scans the tabs from MessagesTab to MeTab for the one whose controller is nav; a missing bar or
// stack, or a stack that belongs to no tab, gives -1.
int tabOfStack(const platform::TabBarController *tabs, const platform::NavigationController *nav)
{
    if (!tabs || !nav)
        return -1;
    for (int i = MainTabController::MessagesTab; i <= MainTabController::MeTab; ++i) {
        if (tabs->viewControllerAt(i) == nav)
            return i;
    }
    return -1;
}

}  // namespace

int tabOf(const platform::ViewController *screen)
{
    return screen ? tabOfStack(screen->tabBarController(), screen->navigationController()) : -1;
}

int currentTab()
{
    return tabOfStack(UiState::shared().mydelegateAs<MainTabController>(), tabPush::currentStack());
}

platform::ViewController *makeSignIn(int tab, Next next)
{
    platform::ViewController *signIn = ScreenFactory::make(screenNames::kSignIn);
    auto *inputs = dynamic_cast<SignInInputs *>(signIn);
    // A screen without the SignInInputs interface is still returned, but then it brings no return
    // to the tab and no next step.
    if (!inputs)
        return signIn;
    // Only the tab index and next are captured, so the callback depends on nothing from the
    // screens that were shown before the sign-in.
    inputs->setAfterSignIn([tab, next = std::move(next)] {
        // The main screen the sign-in led to: the screens of the road are gone with the old one.
        auto *tabs = UiState::shared().mydelegateAs<MainTabController>();
        if (!tabs)
            return;
        // With -1, or with the tab already selected, the tab the new main screen shows is kept.
        if (tab >= 0 && tab != tabs->selectedIndex())
            tabs->changeViewController(tabs->tabButton(tab));
        // next runs only when the selected tab's controller is a navigation stack.
        auto *nav = qobject_cast<platform::NavigationController *>(tabs->selectedViewController());
        if (nav && next)
            next(*nav);
    });
    return signIn;
}

bool open(platform::ViewController *from, Next next)
{
    platform::NavigationController *nav = from ? from->navigationController() : tabPush::currentStack();
    if (!nav) {
        qCWarning(lcUi).noquote() << "no navigation stack to open the sign-in on";
        return false;
    }
    // The tab is worked out before the push, from the same screen or current stack that chose nav.
    const int tab = from ? tabOf(from) : currentTab();
    platform::ViewController *signIn = makeSignIn(tab, std::move(next));
    if (!signIn) {
        qCWarning(lcUi).noquote() << "no sign-in screen in this build";
        return false;
    }
    // pushOnto's answer is passed through; it deletes the screen when it cannot push.
    return tabPush::pushOnto(nav, signIn);
}

}  // namespace shell::signInRoad
