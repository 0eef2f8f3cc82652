/*
 * Lets a tab's root screen show the custom tab bar again, and record its stack and delegate in
 * UiState as the current ones after clearing its left bar item.
 */
#include "shell/TabRoot.h"

#include "foundation/model/UiState.h"
#include "platform/ui/NavigationController.h"

namespace shell {

using foundation::model::UiState;

void TabRoot::showCustomTabBar()
{
    if (m_delegate)
        m_delegate->isHiddenCustomTabBarByBoolean(false);
}

void TabRoot::recordTabStack(platform::ViewController *root)
{
    root->navigationItem()->setLeftBarItem(nullptr);
    auto &ui = UiState::shared();
    ui.setNav(root->navigationController());
    ui.setMydelegate(m_delegate);
}

}  // namespace shell
