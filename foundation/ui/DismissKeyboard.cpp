/*
 * Watches one screen for taps while a text-taking widget has the focus. A TapWatch child of the
 * screen follows focus changes and filters the application's events only while such a widget is
 * focused. A mouse release on the screen or its descendants, outside a text widget, clears the
 * focus of any focused widget inside the screen. The filter returns false, so the release still
 * reaches its target.
 */
#include "foundation/ui/DismissKeyboard.h"

#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace foundation::ui {

namespace {

constexpr const char *kWatchName = "DismissKeyboardTapWatch";

// A widget that brings up the keyboard on the phone: one that takes text input.
bool takesText(const QWidget *w)
{
    return w && w->testAttribute(Qt::WA_InputMethodEnabled);
}

// The tap watch of one screen: present while the keyboard shows, absent while it is hidden.
class TapWatch final : public QObject
{
public:
    explicit TapWatch(platform::ViewController *screen) : QObject(screen), m_screen(screen)
    {
        setObjectName(QLatin1String(kWatchName));
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget *, QWidget *now) { keyboardShows(takesText(now)); });
        keyboardShows(takesText(QApplication::focusWidget()));
    }
    // Removes the application-wide filter when the watch goes away together with its screen.
    ~TapWatch() override { keyboardShows(false); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && m_screen) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && !takesText(w) && (w == m_screen || m_screen->isAncestorOf(w)))
                tapAnywhereToDismissKeyboard(m_screen);
        }
        return false;
    }

private:
    void keyboardShows(bool shows)
    {
        // Only a change installs or removes the filter.
        if (shows == m_watching)
            return;
        m_watching = shows;
        if (shows)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    QPointer<platform::ViewController> m_screen;
    bool m_watching = false;
};

}  // namespace

void setupForDismissKeyboard(platform::ViewController *screen)
{
    // The object name marks the watch, so a second call finds it among the direct children and
    // adds none.
    if (!screen ||
        screen->findChild<QObject *>(QLatin1String(kWatchName), Qt::FindDirectChildrenOnly))
        return;
    new TapWatch(screen);
}

void tapAnywhereToDismissKeyboard(platform::ViewController *screen)
{
    if (!screen)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == screen || screen->isAncestorOf(focus)))
        focus->clearFocus();
}

}  // namespace foundation::ui
