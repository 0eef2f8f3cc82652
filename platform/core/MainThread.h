#pragma once

#include <functional>

namespace platform {

// Queues `fn` to run on the main thread's event loop, from any thread. It always runs later,
// never inside the caller, as a dispatch to the main queue would.
void runOnMain(std::function<void()> fn);

// Runs `fn` on the main thread and waits for it; runs it at once when already there.
void runOnMainSync(const std::function<void()> &fn);

// Queues `fn` on the main thread after `ms` milliseconds.
void runOnMainAfter(int ms, std::function<void()> fn);

bool isMainThread();

}  // namespace platform
