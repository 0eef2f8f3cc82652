#include "shell/TabPush.h"

#include "foundation/model/UiState.h"
#include "platform/core/LivePointer.h"
#include "platform/core/Logging.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"

#include <QPointer>

namespace shell::tabPush {

using foundation::model::UiState;

platform::NavigationController *currentStack()
{
    return UiState::shared().navAs<platform::NavigationController>();
}

bool canPush(const QString &className)
{
    return currentStack() && ScreenFactory::contains(className);
}

bool push(platform::ViewController *screen, bool animated)
{
    return pushOnto(currentStack(), screen, animated);
}

bool pushOnto(platform::NavigationController *nav, platform::ViewController *screen, bool animated)
{
    if (!screen)
        return false;
    if (!nav) {
        qCWarning(lcUi).noquote() << "no navigation stack to push" << screen->pageName()
                                  << "onto";
        delete screen;
        return false;
    }
    if (auto *tabs = UiState::shared().mydelegateAs<MainTabController>())
        tabs->isHiddenCustomTabBarByBoolean(true);
    screen->setHidesBottomBarWhenPushed(true);
    // A screen opened this way has its bar, also over a screen that runs without one (the
    // guide, when a shortcut item comes during the first launch); that screen gets its own way
    // back once the pushed one is gone.
    if (nav->isNavigationBarHidden()) {
        // The screen also ends while its stack is being destroyed: live pointers.
        platform::LivePointer<platform::NavigationController> stack(nav);
        platform::LivePointer<platform::ViewController> below(nav->topViewController());
        nav->setNavigationBarHidden(false);
        QObject::connect(screen, &QObject::destroyed, nav, [stack, below] {
            if (stack && below && stack->topViewController() == below)
                stack->setNavigationBarHidden(true);
        });
    }
    nav->pushViewController(screen, animated);
    return true;
}

platform::ViewController *pushScreen(const QString &className, const Configure &configure,
                                     bool animated)
{
    if (!currentStack()) {
        qCWarning(lcUi).noquote() << "no navigation stack to push" << className << "onto";
        return nullptr;
    }
    platform::ViewController *screen = ScreenFactory::make(className);
    if (!screen) {
        qCWarning(lcUi).noquote() << "no screen of class" << className
                                  << "in this build: nothing opened";
        return nullptr;
    }
    if (configure)
        configure(screen);
    return push(screen, animated) ? screen : nullptr;
}

namespace {

// The `screens` tool's pushes: onto a main screen on the tool's window, through push() above,
// as the running client does.
const bool g_livePushInstalled = [] {
    platform::ScreenStage::setLivePush(
        [](platform::Window *window, const QList<platform::ViewController *> &screens) {
            if (!qobject_cast<MainTabController *>(window->rootViewController()))
                window->setRootViewController(new MainTabController);
            bool pushed = true;
            for (platform::ViewController *screen : screens)
                pushed = push(screen, false) && pushed;
            if (platform::NavigationController *nav = currentStack())
                nav->finishTransition();
            return pushed;
        });
    return true;
}();

}  // namespace

}  // namespace shell::tabPush
