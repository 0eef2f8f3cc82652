#pragma once

namespace platform {
class ViewController;
}

// Tap anywhere to end editing. After setupForDismissKeyboard(screen), while a text field has
// the keyboard (the focus), a tap anywhere on the screen outside a text field ends editing in
// the whole screen. The tap still reaches what was tapped, so a button keeps working. The
// watch lives as long as the screen; setting it up twice watches once.
namespace foundation::ui {

void setupForDismissKeyboard(platform::ViewController *screen);
// Ends editing in the screen's whole view: a field of the screen that has the focus loses it.
void tapAnywhereToDismissKeyboard(platform::ViewController *screen);

}  // namespace foundation::ui
