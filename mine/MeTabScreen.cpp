#include "mine/MeTabScreen.h"

#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"

namespace mine {

using shell::BaseScreen;

KW_REGISTER_CLASS(MeTabScreen, "KWTeacherMineViewController")

MeTabScreen::MeTabScreen(QWidget *parent) : BaseScreen(parent) {}

void MeTabScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("我"));
}

void MeTabScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    platform::Analytics::shared().event(QStringLiteral("wode_enter"));
    showCustomTabBar();
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("mainAppear"));
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
    recordTabStack(this);
}

void MeTabScreen::viewWillDisappear(bool animated)
{
    BaseScreen::viewWillDisappear(animated);
    // The bar is hidden on this screen alone: a screen pushed over it has its bar, title and
    // back button.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
}

}  // namespace mine
