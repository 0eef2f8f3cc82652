#include "foundation/net/Session.h"

#include <atomic>

namespace foundation::net::session {

namespace {
// Only grows: a stamp of an ended session never matches again, across tests too.
std::atomic<quint64> g_current{1};
}  // namespace

quint64 current() { return g_current.load(); }

void end() { ++g_current; }

}  // namespace foundation::net::session
