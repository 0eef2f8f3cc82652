#pragma once

// The signals a desktop sends an application it wants ended (TERM at a session's end or from
// a process manager, INT from a terminal's Ctrl-C, HUP when its terminal goes) taken as a quit:
// `quit` runs on the main thread, so the application ends as when its window is closed (what it
// keeps is closed and written) instead of dying where it stands. A second such signal, while
// the quit is under way, ends the process at once.
//
//   int main(…) {
//       platform::catchTerminationSignals();        // first thing: nothing of Qt is needed
//       QApplication app(…);
//       platform::quitOnTerminationSignals(quit);   // a signal caught meanwhile quits now
//
// The process's only such handler; for the main thread.

#include <functional>

namespace platform {

// From here on a signal is kept until the application can act on it, rather than taken by the
// system's default action while the application object is still being made.
void catchTerminationSignals();
// Once the application object exists: each signal caught runs `quit` on the main thread; one
// caught before this call runs it within the call. Catches the signals first if nobody did.
void quitOnTerminationSignals(std::function<void()> quit);
// The system's own handling again (tests).
void restoreTerminationSignals();

}  // namespace platform
