/*
 * Opens the me pages' next screens. pushScreen hides the main tab controller's custom tab bar and
 * pushes the screen, animated, onto the opener's navigation stack. pushByName first builds the
 * screen from a class name through the screen factory, and logs and stops when the build has no
 * such class.
 */
#include "mine/MineNavigation.h"

#include "foundation/model/UiState.h"
#include "platform/core/Logging.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"

namespace mine {

bool pushScreen(platform::ViewController *from, platform::ViewController *screen)
{
    platform::NavigationController *nav = from ? from->navigationController() : nullptr;
    // A screen that cannot be pushed is deleted here, so after the call the caller never owns
    // `screen`, whether the result is true or false.
    if (!nav || !screen) {
        delete screen;
        return false;
    }
    // The tab bar is hidden only when the shared UiState delegate is a MainTabController; any
    // other delegate is left alone and the push still happens.
    if (auto *tabs = foundation::model::UiState::shared().mydelegateAs<shell::MainTabController>())
        tabs->isHiddenCustomTabBarByBoolean(true);
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
    return true;
}

bool pushByName(platform::ViewController *from, const QString &className,
                const std::function<void(platform::ViewController *)> &configure)
{
    platform::ViewController *screen = shell::ScreenFactory::make(className);
    if (!screen) {
        qCInfo(lcUi).noquote() << "no screen of class" << className << "in this build";
        return false;
    }
    if (configure)
        configure(screen);
    return pushScreen(from, screen);
}

}  // namespace mine
