#include "platform/ui/UiClock.h"

#include "platform/core/SharedState.h"

#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace platform {

namespace {
// Tests move the clock by hand; a new root starts on the real one.
const bool g_clockReset = sharedState::registerReset(sharedState::Layer::Platform,
                                                     [] { UiClock::setInstance(nullptr); });
}  // namespace

namespace {

class RealUiClock final : public UiClock
{
public:
    void singleShot(int ms, QObject *context, std::function<void()> fn) override
    {
        if (!context) {
            QTimer::singleShot(ms, std::move(fn));
        } else if (context->thread() == QThread::currentThread()) {
            QTimer::singleShot(ms, context, std::move(fn));
        } else {
            // Started from another thread, Qt's timer would belong to no object and outlive
            // the context's thread if that ends first; started on that thread, it belongs to
            // the thread's event dispatcher and ends with it.
            QMetaObject::invokeMethod(
                context,
                [ms, context, fn = std::move(fn)]() mutable {
                    QTimer::singleShot(ms, context, std::move(fn));
                },
                Qt::QueuedConnection);
        }
    }
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

std::shared_ptr<UiClock> &current()
{
    static std::shared_ptr<UiClock> clock = std::make_shared<RealUiClock>();
    return clock;
}

double g_scale = 1.0;

}  // namespace

UiClock &UiClock::instance() { return *current(); }

void UiClock::setInstance(std::shared_ptr<UiClock> clock)
{
    current() = clock ? std::move(clock) : std::make_shared<RealUiClock>();
}

void ManualUiClock::singleShot(int ms, QObject *context, std::function<void()> fn)
{
    m_pending.push_back({m_now + std::max(0, ms), m_seq++, context, context != nullptr,
                         std::move(fn)});
}

void ManualUiClock::advance(int ms)
{
    const qint64 target = m_now + std::max(0, ms);
    for (;;) {
        // Callbacks may schedule more; take the earliest due one each round.
        auto it = std::min_element(m_pending.begin(), m_pending.end(),
                                   [](const Pending &a, const Pending &b) {
                                       return a.due != b.due ? a.due < b.due : a.seq < b.seq;
                                   });
        if (it == m_pending.end() || it->due > target)
            break;
        Pending p = std::move(*it);
        m_pending.erase(it);
        m_now = p.due;
        if (p.hadContext && !p.context)
            continue;
        p.fn();
    }
    m_now = target;
}

int ManualUiClock::pendingCount() const { return int(m_pending.size()); }

namespace Animation {
void setDurationScale(double scale) { g_scale = std::max(0.0, scale); }
double durationScale() { return g_scale; }
int scaled(int ms) { return int(ms * g_scale); }

void run(QObject *owner, int ms, double from, double to, std::function<void(double)> step,
         std::function<void()> done, QEasingCurve curve)
{
    ms = scaled(ms);
    if (ms <= 0) {
        if (step)
            step(to);
        if (done)
            done();
        return;
    }
    auto *anim = new QVariantAnimation(owner);
    anim->setDuration(ms);
    anim->setStartValue(from);
    anim->setEndValue(to);
    anim->setEasingCurve(curve);
    if (step) {
        QObject::connect(anim, &QVariantAnimation::valueChanged, owner,
                         [step](const QVariant &v) { step(v.toDouble()); });
    }
    QObject::connect(anim, &QVariantAnimation::finished, owner, [done] {
        if (done)
            done();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void fade(QWidget *widget, double from, double to, int ms, std::function<void()> done)
{
    if (scaled(ms) <= 0) {
        widget->setGraphicsEffect(nullptr);
        if (done)
            done();
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(from);
    // A later fade, or the widget's owner, may replace the effect (which deletes it) while this
    // fade still runs: the steps then change nothing, and the end leaves the newer effect alone.
    widget->setGraphicsEffect(effect);
    QPointer<QWidget> guard = widget;
    QPointer<QGraphicsOpacityEffect> ownEffect = effect;
    run(
        widget, ms, from, to,
        [ownEffect](double v) {
            if (ownEffect)
                ownEffect->setOpacity(v);
        },
        [guard, ownEffect, to, done] {
            if (guard && ownEffect && to >= 1.0 && guard->graphicsEffect() == ownEffect)
                guard->setGraphicsEffect(nullptr);
            if (done)
                done();
        },
        QEasingCurve::Linear);
}
}  // namespace Animation

}  // namespace platform
