/*
 * Opens the plan set-up screen and the plan editor by building them from their registered class
 * names through the screen factory, filling the typed input that each one implements, and pushing
 * them on the navigation stack. make() returns a screen only when the navigation controller
 * exists, the name is registered, and the screen implements the requested input. Otherwise it
 * deletes what it built and logs the name, and the open call returns false with the stack
 * unchanged.
 */
#include "plans/PlanScreens.h"

#include "platform/core/Logging.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenFactory.h"

namespace plans {

namespace {

// The screen of that name when it takes `Input`; nullptr (nothing made) otherwise.
template <class Input>
platform::ViewController *make(platform::NavigationController *nav, const char *name)
{
    const QString className = QString::fromLatin1(name);
    // With no navigation controller nothing is built at all, so the null case ends up in the same
    // log line and false result as an unregistered name.
    platform::ViewController *screen = nav ? shell::ScreenFactory::make(className) : nullptr;
    // A screen that is registered under the name but does not take `Input` is deleted here, so a
    // caller never receives a screen it could not fill.
    if (screen && !dynamic_cast<Input *>(screen)) {
        delete screen;
        screen = nullptr;
    }
    if (!screen)
        qCInfo(lcUi).noquote() << "no screen registered as" << className;
    return screen;
}

void push(platform::NavigationController *nav, platform::ViewController *screen,
          const std::function<void()> &beforePush)
{
    // `beforePush` runs while the caller's screen is still on top, before the push starts.
    if (beforePush)
        beforePush();
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

}  // namespace

bool openPlanSetup(platform::NavigationController *nav, const QString &hours,
                   const QString &studentId, const QString &orderId,
                   const std::function<void()> &beforePush)
{
    platform::ViewController *screen = make<PlanSetupInput>(nav, kPlanSetupScreen);
    if (!screen)
        return false;
    // This cast cannot fail: make() has already dropped any screen that lacks this interface.
    auto *input = dynamic_cast<PlanSetupInput *>(screen);
    input->setCourseCardHour(hours);
    input->setStudentId(studentId);
    input->setOrdStr(orderId);
    push(nav, screen, beforePush);
    return true;
}

bool openPlanEditor(platform::NavigationController *nav, const QString &planId,
                    const std::function<void()> &beforePush)
{
    platform::ViewController *screen = make<PlanEditorInput>(nav, kPlanEditorScreen);
    if (!screen)
        return false;
    auto *input = dynamic_cast<PlanEditorInput *>(screen);
    input->setPlanId(planId);
    input->setNFromMark(2);
    push(nav, screen, beforePush);
    return true;
}

}  // namespace plans
