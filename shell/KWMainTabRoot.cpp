/*
 * Both steps reach the tab controller through a QPointer, so once it is destroyed the tab bar step
 * does nothing and a null controller is recorded.
 */
#include "shell/KWMainTabRoot.h"

#include "foundation/model/KWUserData.h"
#include "platform/ui/NavigationController.h"

void KWMainTabRoot::showCustomTabBar()
{
    if (m_delegate)
        m_delegate->isHiddenCustomTabBarByBoolean(false);
}

void KWMainTabRoot::recordTabStack(platform::ViewController *root)
{
    root->navigationItem()->setLeftBarItem(nullptr);
    auto &ui = KWUserData::sharedUserData();
    ui.setNav(root->navigationController());
    ui.setMydelegate(m_delegate);
}
