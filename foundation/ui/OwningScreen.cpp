/*
 * Walks from a view up its chain of parent widgets and returns the first one that is a screen, or
 * nullptr when none is.
 */
#include "foundation/ui/OwningScreen.h"

#include "platform/ui/ViewController.h"

namespace foundation::ui {

platform::ViewController *viewController(const QWidget *view)
{
    // The cast drops const only so the walk can use parentWidget(), which hands back non-const
    // widgets.
    for (QWidget *w = const_cast<QWidget *>(view); w; w = w->parentWidget()) {
        if (auto *screen = qobject_cast<platform::ViewController *>(w))
            return screen;
    }
    return nullptr;
}

}  // namespace foundation::ui
