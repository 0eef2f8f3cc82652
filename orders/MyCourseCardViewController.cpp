#include "orders/MyCourseCardViewController.h"

#include "foundation/model/KWUserData.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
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
    if (m_delegate)
        m_delegate->isHiddenCustomTabBarByBoolean(false);
    navigationItem()->setLeftBarItem(nullptr);
    auto &ui = KWUserData::sharedUserData();
    ui.setNav(navigationController());
    ui.setMydelegate(m_delegate);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("mainAppear"));
}

void MyCourseCardViewController::clickOnceToVerifyButton()
{
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("notifactionChangeView"),
                                                       QStringLiteral("2"));
}
