#pragma once

// What the main tab controller needs of each tab's root screen: it gives the root itself as
// `delegate`, a back-pointer that the root does not own. The roots of the messages, courses
// and me tabs take this beside their screen base class, and use the two steps every root
// takes when it is shown.

// Complete, so that the roots can hold the controller in a QPointer inline.
#include "shell/KWMainViewController.h"

#include <QPointer>

namespace platform {
class ViewController;
}

class KWMainTabRoot
{
public:
    virtual ~KWMainTabRoot() = default;
    void setDelegate(KWMainViewController *delegate) { m_delegate = delegate; }
    KWMainViewController *delegate() const { return m_delegate; }

protected:
    // Brings the custom tab bar back.
    void showCustomTabBar();
    // Takes the back button off `root` and records its navigation stack and the main tab
    // controller as the current ones.
    void recordTabStack(platform::ViewController *root);

private:
    QPointer<KWMainViewController> m_delegate;
};
