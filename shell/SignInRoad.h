#pragma once

// Roads that ask for a sign-in on the way somewhere. A sign-in makes a new main screen, which
// holds nothing of the old one: the teacher is brought back to the tab the road was taken on,
// and what they were on the way to (the page that asked, the row that was tapped) is opened
// again there by the opener's next step.
//
//   shell::signInRoad::open(this, [url](platform::NavigationController &tab) {
//       shell::tabPush::pushOnto(&tab, pageFor(url));
//   });
//
// A road that leads nowhere further (a "登录" button of an empty tab) gives no next step: the
// teacher is still brought back to its tab.

#include <functional>

namespace platform {
class NavigationController;
class ViewController;
}  // namespace platform

namespace shell::signInRoad {

// What opens on the tab once the teacher has signed in, given that tab's stack.
using Next = std::function<void(platform::NavigationController &tab)>;

// The main screen's tab (MainTabController::Tab) whose stack `screen` lies on; -1 when none.
int tabOf(const platform::ViewController *screen);
// The main screen's tab whose stack is the one screens are pushed onto now (tabPush); -1 when
// none.
int currentTab();
// The sign-in screen, set to go on to tab `tab` (-1: the tab the main screen shows then) of the
// main screen that stands once the teacher has signed in on it, and to run `next` there; nullptr
// when this build has no sign-in screen.
platform::ViewController *makeSignIn(int tab, Next next = {});
// Pushes makeSignIn(tabOf(from), next) onto `from`'s stack, or, without `from`, onto the stack
// of the tab shown last; false when nothing was pushed.
bool open(platform::ViewController *from, Next next = {});

}  // namespace shell::signInRoad
