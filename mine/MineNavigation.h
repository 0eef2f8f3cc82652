#pragma once

// How the me pages open the next screen: pushed, animated, onto the opener's navigation stack,
// marked to hide the bottom bar, after the main tab controller has hidden its custom tab bar.
// A screen of another subsystem is made by its class name first, so that a name this build
// does not know changes nothing on screen (it is logged).

#include <QString>
#include <functional>

namespace platform {
class ViewController;
}

namespace mine {

// Pushes `screen` (owned by the stack from then on); false when `from` has no stack.
bool pushScreen(platform::ViewController *from, platform::ViewController *screen);
// Makes the screen registered as `className`, lets `configure` set it up, then pushes it.
bool pushByName(platform::ViewController *from, const QString &className,
                const std::function<void(platform::ViewController *)> &configure = {});

}  // namespace mine
