/*
 * Thin wrappers over the platform alert and the window loading overlay, plus Countdown, which
 * drives a one-second RepeatingTimer and emits the remaining seconds on each tick.
 */
#include "account/ScreenParts.h"

#include "account/RepeatingTimer.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Window.h"

namespace account {

namespace parts {

void alertMessage(const QString &message)
{
    platform::AlertController::showMessage(QString(), message);
}

void alertTitle(const QString &title)
{
    platform::AlertController::showMessage(title, QString());
}

void setWindowLoading(bool shown)
{
    platform::Window *window = platform::Window::keyWindow();
    // With no key window, the overlay request is dropped.
    if (!window)
        return;
    if (shown)
        foundation::ui::showLoading(window);
    else
        foundation::ui::hideLoading(window);
}

}  // namespace parts

Countdown::Countdown(QObject *parent)
    : QObject(parent), m_timer(new RepeatingTimer(1000, [this] { tick(); }, this))
{
}

void Countdown::start(int seconds)
{
    // One more than asked, because fireNow ticks at once: start(60) sets 61, and the first tick
    // emits 60.
    m_remaining = seconds + 1;
    m_timer->fireNow();
}

void Countdown::stop()
{
    m_timer->pause();
    m_remaining = 0;
}

bool Countdown::isRunning() const { return m_timer->isRunning(); }

void Countdown::tick()
{
    --m_remaining;
    if (m_remaining <= 0) {
        m_remaining = 0;
        // Pausing from within the tick ends the chain, so after 1 the only further emission is 0.
        m_timer->pause();
    }
    emit ticked(m_remaining);
}

}  // namespace account
