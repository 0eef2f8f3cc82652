/*
 * Delays the making of a web page until its screen has slid in or its view has first been painted.
 * startPageInPlace shows the loading sign, then runs the start at once or on the screen's appeared
 * signal. startPageWhenPainted hands the start to a FirstPaint filter, which runs it one
 * event-loop turn after the first paint.
 */
#include "foundation/ui/PageStart.h"

#include "foundation/ui/LoadingOverlay.h"
#include "platform/ui/ViewController.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace foundation::ui {

namespace {

void runInPlace(platform::ViewController *screen, const std::function<void()> &start)
{
    // The start runs first, so the sign is raised over the widgets it has just made; without the
    // raise, a new web view would cover the sign.
    start();
    if (QWidget *sign = loadingOverlay(screen))
        sign->raise();
}

// Waits for the first paint of a view, then lets one turn go by: the painted view reaches the
// screen before the engine holds the client.
class FirstPaint final : public QObject
{
public:
    FirstPaint(QWidget *view, std::function<void()> start) : QObject(view), m_start(std::move(start))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            watched->removeEventFilter(this);
            // The zero-delay timer defers the start to the next event-loop turn, so the painted
            // frame reaches the screen before the start runs.
            QTimer::singleShot(0, this, [this] {
                // The function is moved into a local before deleteLater, so it stays alive while
                // it runs.
                std::function<void()> start = std::move(m_start);
                deleteLater();
                start();
            });
        }
        // Returning false lets every paint, the first included, reach the view.
        return false;
    }

private:
    std::function<void()> m_start;
    // Guards against a second paint that arrives before the filter removal takes effect.
    bool m_painted = false;
};

}  // namespace

void startPageInPlace(platform::ViewController *screen, std::function<void()> start)
{
    if (!screen || !start)
        return;
    if (!loadingOverlay(screen))
        showLoading(screen);
    if (screen->isVisibleOnScreen()) {
        runInPlace(screen, start);
        return;
    }
    // Guards against the screen being gone by the time appeared is emitted.
    QPointer<platform::ViewController> guard(screen);
    // The single-shot connection runs the start on the first appearance only, so later appearances
    // do not make the page again.
    QObject::connect(
        screen, &platform::ViewController::appeared, screen,
        [guard, start = std::move(start)] {
            if (guard)
                runInPlace(guard, start);
        },
        Qt::SingleShotConnection);
}

void startPageWhenPainted(QWidget *view, std::function<void()> start)
{
    if (view && start)
        new FirstPaint(view, std::move(start));
}

}  // namespace foundation::ui
