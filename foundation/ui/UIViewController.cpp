/*
 * Finds the screen a widget sits on by walking up its parent chain, the widget itself included, to
 * the nearest platform::ViewController; nullptr when none is found.
 */
#include "foundation/ui/UIViewController.h"

#include "platform/ui/ViewController.h"

namespace UIViewController {

platform::ViewController *viewController(const QWidget *view)
{
    for (QWidget *w = const_cast<QWidget *>(view); w; w = w->parentWidget()) {
        if (auto *screen = qobject_cast<platform::ViewController *>(w))
            return screen;
    }
    return nullptr;
}

}  // namespace UIViewController
