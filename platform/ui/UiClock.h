#pragma once

// The clock behind every timed thing on screen (HUD durations, popups that close themselves,
// delayed UI steps). The application uses real timers; a test installs a ManualUiClock and moves
// time on with advance(), so "hidden after 2.0 seconds" is checked without waiting.
//
//   platform::UiClock::instance().singleShot(2000, hud, [hud] { hud->hide(true); });
//   auto clock = std::make_shared<platform::ManualUiClock>();
//   platform::UiClock::setInstance(clock);  clock->advance(1999);  clock->advance(1);
//
// Animations (slides, fades) are separate: Animation::setDurationScale(0) makes them end at once.

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace platform {

class UiClock
{
public:
    virtual ~UiClock() = default;
    // Runs `fn` once after `ms`, unless `context` has died by then.
    virtual void singleShot(int ms, QObject *context, std::function<void()> fn) = 0;
    virtual qint64 nowMs() const = 0;

    static UiClock &instance();
    // Installs a clock (nullptr: back to the real one).
    static void setInstance(std::shared_ptr<UiClock> clock);
};

// Time that moves only when told: for tests.
class ManualUiClock final : public UiClock
{
public:
    void singleShot(int ms, QObject *context, std::function<void()> fn) override;
    qint64 nowMs() const override { return m_now; }
    // Moves time on by `ms`, running every callback that falls due, in time order.
    void advance(int ms);
    int pendingCount() const;

private:
    struct Pending {
        qint64 due;
        quint64 seq;
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> fn;
    };
    qint64 m_now = 0;
    quint64 m_seq = 0;
    std::vector<Pending> m_pending;
};

// Shared switches for animated transitions.
namespace Animation {
// 1.0 normal; 0 makes every animated transition finish at once (tests, screenshots).
void setDurationScale(double scale);
double durationScale();
int scaled(int ms);
// Steps `step` from `from` to `to` over `ms` (scaled), then runs `done`; both stop with `owner`.
// With no time left after scaling, steps once to the end and runs `done` at once.
void run(QObject *owner, int ms, double from, double to, std::function<void(double)> step,
         std::function<void()> done, QEasingCurve curve = QEasingCurve::OutCubic);
// Fades `widget` between two opacities; the effect is taken off when it ends fully opaque.
void fade(QWidget *widget, double from, double to, int ms, std::function<void()> done);
}  // namespace Animation

}  // namespace platform
