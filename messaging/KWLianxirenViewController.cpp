#include "messaging/KWLianxirenViewController.h"

#include "foundation/model/KWUserData.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "shell/KWClassRegistry.h"
#include "shell/KWMainViewController.h"

KW_REGISTER_CLASS(KWLianxirenViewController)

KWLianxirenViewController::KWLianxirenViewController(QWidget *parent)
    : KWBasicViewController(parent)
{
}

void KWLianxirenViewController::viewDidLoad()
{
    KWBasicViewController::viewDidLoad();
    setTitle(QStringLiteral("消息"));
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("mainAppear"));
}

void KWLianxirenViewController::viewWillAppear(bool animated)
{
    KWBasicViewController::viewWillAppear(animated);
    if (m_delegate)
        m_delegate->isHiddenCustomTabBarByBoolean(false);
    navigationItem()->setLeftBarItem(nullptr);
    auto &ui = KWUserData::sharedUserData();
    ui.setNav(navigationController());
    ui.setMydelegate(m_delegate);
}
