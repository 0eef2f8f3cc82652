/*
 * Runs a tick callback at once and then once per interval by chaining single shots on the UI
 * clock. A generation counter, raised by fireNow and pause, makes any shot scheduled earlier
 * return without ticking, so only the newest chain goes on.
 */
#include "account/RepeatingTimer.h"

#include "platform/ui/UiClock.h"

#include <QPointer>

namespace account {

RepeatingTimer::RepeatingTimer(int intervalMs, std::function<void()> tick, QObject *parent)
    : QObject(parent), m_intervalMs(intervalMs), m_tick(std::move(tick))
{}

void RepeatingTimer::fireNow()
{
    // Raising the generation first leaves any shot still pending from an earlier chain to return
    // without ticking.
    ++m_generation;
    m_running = true;
    const quint64 generation = m_generation;
    QPointer<RepeatingTimer> self = this;
    m_tick();
    // The tick may have paused or restarted the timer, or ended its owner.
    if (self && m_running && m_generation == generation)
        scheduleNext();
}

void RepeatingTimer::pause()
{
    ++m_generation;
    m_running = false;
}

void RepeatingTimer::scheduleNext()
{
    const quint64 generation = m_generation;
    platform::UiClock::instance().singleShot(m_intervalMs, this, [this, generation] {
        if (!m_running || generation != m_generation)
            return;
        QPointer<RepeatingTimer> self = this;
        m_tick();
        if (self && m_running && generation == m_generation)
            scheduleNext();
    });
}

}  // namespace account
