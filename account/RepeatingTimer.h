#pragma once

// A repeating timer on the UI clock, driven the way the SMS-code buttons drive theirs: made
// paused, set to fire now (it ticks at once, then every interval) and paused again from its own
// tick. A test installs a ManualUiClock and advances it instead of waiting.
//
//   m_timer = new RepeatingTimer(1000, [this] { run(); }, this);   // paused
//   m_timer->fireNow();      // run() now, then every second
//   m_timer->pause();        // no more ticks until the next fireNow()
//
// Ticks stop for good when the timer (or its parent) is destroyed.

#include <QObject>
#include <functional>

namespace account {

class RepeatingTimer final : public QObject
{
    Q_OBJECT
public:
    RepeatingTimer(int intervalMs, std::function<void()> tick, QObject *parent = nullptr);

    void fireNow();
    void pause();
    bool isRunning() const { return m_running; }
    int intervalMs() const { return m_intervalMs; }

private:
    void scheduleNext();

    int m_intervalMs;
    std::function<void()> m_tick;
    bool m_running = false;
    quint64 m_generation = 0;  // ticks scheduled under an older generation are dropped
};

}  // namespace account
