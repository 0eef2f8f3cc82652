/*
 * The me tab's root screen titles itself "我" when loaded and, before each appearance, reports
 * entry, shows the custom tab bar, posts "mainAppear", hides its navigation bar and records its
 * tab stack, in that order.
 */
#include "mine/KWTeacherMineViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "shell/KWClassRegistry.h"
#include "shell/KWMainViewController.h"

KW_REGISTER_CLASS(KWTeacherMineViewController)

KWTeacherMineViewController::KWTeacherMineViewController(QWidget *parent)
    : KWBasicViewController(parent)
{
}

void KWTeacherMineViewController::viewDidLoad()
{
    KWBasicViewController::viewDidLoad();
    setTitle(QStringLiteral("我"));
}

void KWTeacherMineViewController::viewWillAppear(bool animated)
{
    KWBasicViewController::viewWillAppear(animated);
    platform::Analytics::shared().event(QStringLiteral("wode_enter"));
    showCustomTabBar();
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("mainAppear"));
    // The bar is hidden only when the screen sits in a navigation controller; otherwise this step
    // is skipped.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
    recordTabStack(this);
}
