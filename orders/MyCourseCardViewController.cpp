/*
 * The course tab's root screen. It titles itself "课程" on load, and on each appearance it shows the
 * custom tab bar, records its stack and posts "mainAppear". clickOnceToVerifyButton posts
 * "notifactionChangeView" with the value "2".
 */
#include "orders/MyCourseCardViewController.h"

#include "platform/core/NotificationCenter.h"
#include "shell/KWClassRegistry.h"
#include "shell/KWMainViewController.h"

KW_REGISTER_CLASS(MyCourseCardViewController)

MyCourseCardViewController::MyCourseCardViewController(QWidget *parent)
    : KWBasicViewController(parent)
{
}

void MyCourseCardViewController::viewDidLoad()
{
    KWBasicViewController::viewDidLoad();
    setTitle(QStringLiteral("课程"));
}

void MyCourseCardViewController::viewWillAppear(bool animated)
{
    KWBasicViewController::viewWillAppear(animated);
    showCustomTabBar();
    recordTabStack(this);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("mainAppear"));
}

void MyCourseCardViewController::clickOnceToVerifyButton()
{
    // The tab change is left to whoever observes this notification; "2" is only the value passed
    // along with it.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("notifactionChangeView"),
                                                       QStringLiteral("2"));
}
