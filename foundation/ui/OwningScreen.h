#pragma once

class QWidget;
namespace platform {
class ViewController;
}

// The screen a view belongs to: the view itself when it is a screen, else the nearest screen
// among its parents; nullptr when it is on none. A list inside a segment of a screen finds
// that segment's screen; the parent of that screen's view finds the screen around it.
namespace foundation::ui {

platform::ViewController *viewController(const QWidget *view);

}  // namespace foundation::ui
