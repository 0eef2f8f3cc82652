/*
 * Gives scrolling areas the thin indicator and a drag scroller, either one area at a time or for
 * every area through one application-wide event filter that acts when a scroll area is polished.
 * The same filter hands mouse presses, releases and moves with a button held, on any widget, to
 * the DragScroller that DragScroller::around returns for it, and that scroller's answer decides
 * whether the event is consumed. installPhoneScrolling sets the filter up once per application;
 * phoneScrollingFaults only reads the widget tree and reports areas missing either part.
 */
#include "platform/ui/PhoneScrolling.h"

#include "platform/ui/DragScroller.h"
#include "platform/ui/ScrollIndicator.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

namespace platform {

namespace {

// Sees every event of the application, so it looks at nothing but the polish of a widget and
// the mouse over what lies inside a scrolling area.
class ScrollingWatch final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            if (auto *area = qobject_cast<QAbstractScrollArea *>(watched))
                usePhoneScrolling(area);
            return false;
        case QEvent::MouseMove:
            // With a button held, a move is handled like a press or a release below.
            if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                return false;  // a hover: no drag
            [[fallthrough]];
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            if (watched->isWidgetType()) {
                auto *widget = static_cast<QWidget *>(watched);
                // The scroller's answer is the filter's answer: true stops the event before it
                // reaches the widget.
                if (DragScroller *scroller = DragScroller::around(widget))
                    return scroller->mouseInside(widget, event);
            }
            return false;
        default:
            return false;
        }
    }
};

// A QPointer clears itself when the application, the watcher's parent, deletes it, so
// installPhoneScrolling can tell whether one still exists.
QPointer<ScrollingWatch> g_watch;

}  // namespace

void usePhoneScrolling(QAbstractScrollArea *area)
{
    if (!area)
        return;
    // A vertical bar that already has a style sheet is left as it is, so a look set on it before
    // is kept.
    if (area->verticalScrollBar()->styleSheet().isEmpty())
        useThinScrollIndicator(area);
    // DragScroller::of finds a scroller already made, so a second call adds none.
    if (!DragScroller::of(area))
        new DragScroller(area);
}

namespace {

// "QListView coursesList on CoursesTabScreen", for a line of the faults.
QString describe(const QAbstractScrollArea *area)
{
    QString screen;
    // The nearest ancestor that inherits platform::ViewController names the screen; with none, the
    // line names only the area.
    for (const QWidget *w = area->parentWidget(); w; w = w->parentWidget())
        if (w->inherits("platform::ViewController")) {
            screen = QString::fromLatin1(w->metaObject()->className());
            break;
        }
    QString out = QString::fromLatin1(area->metaObject()->className());
    if (!area->objectName().isEmpty())
        out += QLatin1Char(' ') + area->objectName();
    if (!screen.isEmpty())
        out += QStringLiteral(" on ") + screen;
    return out;
}

bool desktopBar(const QScrollBar *bar, Qt::ScrollBarPolicy policy)
{
    // A bar switched off is never a fault, however thick it would be.
    if (policy == Qt::ScrollBarAlwaysOff)
        return false;
    const QSize hint = bar->sizeHint();
    // Thickness is measured across the bar: width for a vertical bar, height for a horizontal one.
    return (bar->orientation() == Qt::Vertical ? hint.width() : hint.height()) >
           kThinScrollIndicatorWidth;
}

}  // namespace

QStringList phoneScrollingFaults(const QWidget *root)
{
    QStringList faults;
    if (!root)
        return faults;
    for (const QAbstractScrollArea *area : root->findChildren<QAbstractScrollArea *>()) {
        // Hidden areas are skipped, so only what the screen shows now is checked.
        if (!area->isVisible())
            continue;
        if (desktopBar(area->verticalScrollBar(), area->verticalScrollBarPolicy()) ||
            desktopBar(area->horizontalScrollBar(), area->horizontalScrollBarPolicy()))
            faults << describe(area) + QStringLiteral(": a desktop scroll bar");
        if (!DragScroller::of(area))
            faults << describe(area) + QStringLiteral(": no drag scrolling");
    }
    return faults;
}

void installPhoneScrolling()
{
    // Runs once per application, and not at all before the application exists.
    if (g_watch || !qApp)
        return;
    g_watch = new ScrollingWatch(qApp);
    qApp->installEventFilter(g_watch);
}

}  // namespace platform
