#include "profile/ProfileUi.h"

#include "platform/core/Logging.h"
#include "platform/ui/NavigationController.h"
#include "shell/BaseScreen.h"
#include "shell/ScreenFactory.h"

namespace profile {

void setScreenTitle(shell::BaseScreen *screen, const QString &title)
{
    screen->platform::ViewController::setTitle(title);
    screen->setNavTitle(screen, title);
}

bool pushGradeSubjectChooser(platform::NavigationController *nav,
                             const GradeSubjectChooser::Choice &preselection,
                             std::function<void(const GradeSubjectChooser::Choice &)> chosen)
{
    const QString name = QString::fromLatin1(kGradeSubjectChooserClass);
    platform::ViewController *screen = nav ? shell::ScreenFactory::make(name) : nullptr;
    auto *chooser = dynamic_cast<GradeSubjectChooser *>(screen);
    if (!chooser) {
        qCWarning(lcUi).noquote() << "no grade and subject chooser to open:" << name;
        delete screen;
        return false;
    }
    chooser->setPreselection(preselection);
    chooser->setOnChosen(std::move(chosen));
    nav->pushViewController(screen, true);
    return true;
}

bool pushRegisteredScreen(platform::NavigationController *nav, const QString &className)
{
    platform::ViewController *screen = nav ? shell::ScreenFactory::make(className) : nullptr;
    if (!screen) {
        qCWarning(lcUi).noquote() << "no screen registered as" << className;
        return false;
    }
    nav->pushViewController(screen, true);
    return true;
}

}  // namespace profile
