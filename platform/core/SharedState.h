#pragma once

// The process-wide objects of every layer (the user-defaults store, the login manager, the
// transient UI state, the reference lists, the instant-messaging client, …) live as long as the
// process and keep what they hold in memory. When the client's root folder changes under them
// (tests start every case on a fresh root, so a suite passes in one process as well as one
// process per test) each must forget it. Each owner registers how, once, next to its own
// definition; resetAll() runs every registration, lower layers first.
//
//   static const bool g_reset = platform::sharedState::registerReset(
//       platform::sharedState::Layer::Foundation, [] { UiState::shared().reset(); });

#include <functional>

namespace platform::sharedState {

// The order in which resets run: what a higher layer forgets may be rebuilt from a lower one.
enum class Layer { Platform = 0, Foundation = 1, Shell = 2, Features = 3 };

// Always answers true (for a static initialiser).
bool registerReset(Layer layer, std::function<void()> reset);
// Runs every registered reset, layer by layer, in the order of registration within a layer.
// Main thread only.
void resetAll();

}  // namespace platform::sharedState
