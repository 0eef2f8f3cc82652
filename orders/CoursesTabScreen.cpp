#include "orders/CoursesTabScreen.h"

#include "platform/core/NotificationCenter.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"

namespace orders {

using shell::BaseScreen;

KW_REGISTER_CLASS(CoursesTabScreen, "MyCourseCardViewController")

CoursesTabScreen::CoursesTabScreen(QWidget *parent) : BaseScreen(parent) {}

void CoursesTabScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("课程"));
}

void CoursesTabScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    showCustomTabBar();
    recordTabStack(this);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("mainAppear"));
}

void CoursesTabScreen::clickOnceToVerifyButton()
{
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("notifactionChangeView"),
                                                       QStringLiteral("2"));
}

}  // namespace orders
