#pragma once

// The signals a desktop sends an application it wants ended (TERM at a session's end or from
// a process manager, INT from a terminal's Ctrl-C, HUP when its terminal goes) taken as a quit:
// `quit` runs on the main thread, so the application ends as when its window is closed (what it
// keeps is closed and written) instead of dying where it stands. A second such signal, while
// the quit is under way, ends the process at once.
//
// For the main thread, once the application object exists; the process's only such handler.

#include <functional>

namespace platform {

void quitOnTerminationSignals(std::function<void()> quit);
// The system's own handling again (tests).
void restoreTerminationSignals();

}  // namespace platform
