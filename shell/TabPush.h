#pragma once

// Screens opened on the navigation stack of the tab shown last (`UiState` `nav`), the way the
// shell, the order popups and the shortcut items open them: the screen is made first; only when
// it exists is the custom tab bar hidden, the screen marked to hide the bottom bar while pushed
// and pushed. A class that is not part of this build, or no stack to push onto, changes nothing
// on screen and leaves a log line naming what was missing.
//
//   shell::tabPush::pushScreen(QStringLiteral("KWLoginViewController"));
//   shell::tabPush::pushScreen(QStringLiteral("ChatViewController"),
//                              [&](platform::ViewController *chat) { chat->setProperty(...); });
//
// The `screens` tool pushes its screens through push() too, onto a live main screen, so what it
// draws is what a person sees.

#include <QString>
#include <functional>

namespace platform {
class ViewController;
class NavigationController;
}  // namespace platform

namespace shell::tabPush {

using Configure = std::function<void(platform::ViewController *)>;

// The stack of the tab shown last; nullptr when there is none.
platform::NavigationController *currentStack();
// Whether pushScreen(className) would open something now.
bool canPush(const QString &className);
// Makes the screen by class name (ScreenFactory), lets `configure` set it up, and pushes it.
// Answers the pushed screen, or nullptr when nothing was pushed.
platform::ViewController *pushScreen(const QString &className, const Configure &configure = {},
                                     bool animated = true);
// Pushes a screen made by the caller, who hands it over: without a stack it is deleted and
// false is the answer.
bool push(platform::ViewController *screen, bool animated = true);
// The same onto the stack `nav` (a tab's), whichever tab is shown last.
bool pushOnto(platform::NavigationController *nav, platform::ViewController *screen,
              bool animated = true);

}  // namespace shell::tabPush
