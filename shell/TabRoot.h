#pragma once

// What the main tab controller needs of each tab's root screen: it gives the root itself as
// `delegate`, a back-pointer that the root does not own. The roots of the messages, courses
// and me tabs take this beside their screen base class, and use the two steps every root
// takes when it is shown.

// Complete, so that the roots can hold the controller in a QPointer inline.
#include "shell/MainTabController.h"

#include <QPointer>

namespace platform {
class ViewController;
}

namespace shell {

class TabRoot
{
public:
    virtual ~TabRoot() = default;
    void setDelegate(MainTabController *delegate) { m_delegate = delegate; }
    MainTabController *delegate() const { return m_delegate; }

protected:
    // Brings the custom tab bar back.
    void showCustomTabBar();
    // Takes the back button off `root` and records its navigation stack and the main tab
    // controller as the current ones.
    void recordTabStack(platform::ViewController *root);

private:
    QPointer<MainTabController> m_delegate;
};

}  // namespace shell
