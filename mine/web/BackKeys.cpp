#include "mine/web/BackKeys.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace mine::web {

BackKeys::BackKeys(platform::ViewController *screen, std::function<void()> back)
    : QObject(screen), m_screen(screen), m_back(std::move(back))
{
    qApp->installEventFilter(this);
}

bool BackKeys::applies(QWidget *target) const
{
    if (!m_screen || !m_screen->isVisible() || !target)
        return false;
    platform::NavigationController *nav = m_screen->navigationController();
    if (!nav || nav->topViewController() != m_screen || !nav->isNavigationBarHidden()
        || nav->isInTransition())
        return false;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    // The screen's own widgets (the page), or what holds it (the window, the stack) when nothing
    // in it has the focus; never a sheet or an alert laid over the window.
    return target == m_screen || m_screen->isAncestorOf(target) || target->isAncestorOf(m_screen);
}

bool BackKeys::eventFilter(QObject *watched, QEvent *event)
{
    bool asksBack = false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        asksBack = key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back
                   || key->matches(QKeySequence::Back);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        asksBack = static_cast<QMouseEvent *>(event)->button() == Qt::BackButton;
        break;
    case QEvent::MouseButtonRelease:
        if (m_swallowRelease && static_cast<QMouseEvent *>(event)->button() == Qt::BackButton) {
            m_swallowRelease = false;
            return true;
        }
        return false;
    default:
        return false;
    }
    if (!asksBack)
        return false;
    // Judged by where the input was going, not only by a parent it reaches after being ignored
    // there: the focused widget for a key, the widget under the pointer for the mouse.
    if (!watched->isWidgetType() || !applies(static_cast<QWidget *>(watched)))
        return false;
    if (event->type() == QEvent::KeyPress) {
        if (QWidget *focus = QApplication::focusWidget(); focus && !applies(focus))
            return false;
    } else if (QWidget *under = QApplication::widgetAt(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
               under && !applies(under)) {
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        m_swallowRelease = true;
    // After the event has been dealt with: the back may take the screen, and this with it.
    QTimer::singleShot(0, this, [this] {
        if (m_back)
            m_back();
    });
    return true;
}

}  // namespace mine::web
