/*
 * Keeps the phone window's three layers: a root controller, a list of full-screen presented
 * controllers stacked over it, and overlays above both, all sized to the window's rect. Presenting
 * appends to m_presented, brackets the appearance transitions of the screen below and the new one,
 * and slides the new one up from the bottom edge; dismissing slides it back down and only then
 * drops it from the list and deletes it. A file-wide pointer names the key window. Overlays are
 * watched by an event filter so that reparented or destroyed ones leave the list.
 */
#include "platform/ui/Window.h"

#include "platform/core/Device.h"
#include "platform/ui/PhoneScrolling.h"
#include "platform/ui/PhoneStyle.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVariantAnimation>

namespace platform {

namespace {
// A QPointer, so it reads null once the key window is destroyed, and the next Window constructed
// becomes key.
QPointer<Window> g_keyWindow;
constexpr int kPresentMs = 300;

// Moves a presented screen up or down over the window, then runs `finish`.
void slide(QWidget *screen, bool animated, int fromY, int toY, std::function<void()> finish)
{
    // The screen may be deleted while it moves; the guard then reads null and the step callback
    // stops touching it.
    QPointer<QWidget> guard = screen;
    // Not animated passes a duration of 0 ms instead of kPresentMs.
    Animation::run(
        screen, animated ? kPresentMs : 0, fromY, toY,
        [guard](double y) {
            if (guard)
                guard->move(0, int(y));
        },
        std::move(finish));
}
}  // namespace

void installAppFont()
{
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(14);
    QApplication::setFont(font);
}

Window::Window(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("window"));
    resize(Device::screenSizePoints());
    // What the window shows looks and scrolls as on the phone.
    installPhoneStyle();
    installPhoneScrolling();
    // White from the palette, not a style sheet: a style sheet on the window puts every widget
    // in it under the style-sheet style, which ignores the background colours that screens set
    // on their palettes (they showed the style's grey) and costs every widget a rule look-up
    // when it is first shown.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Only the first window, or the first one made after the key window is gone, takes the key
    // role here; later ones need makeKey().
    if (!g_keyWindow)
        g_keyWindow = this;
}

Window::~Window()
{
    // Screens first, while the window still stands, so their disappear calls see a parent.
    for (auto &p : m_presented)
        delete p.data();
    // Deleting through data() skips entries already destroyed elsewhere, since their pointers read
    // null.
    delete m_root.data();
}

Window *Window::keyWindow() { return g_keyWindow; }

void Window::makeKey() { g_keyWindow = this; }

void Window::makeKeyAndVisible()
{
    makeKey();
    show();
}

void Window::setRootViewController(ViewController *root)
{
    // Setting the current root again returns here, so it is not deleted.
    if (root == m_root)
        return;
    QPointer<ViewController> old = m_root;
    const bool shown = isVisible();
    // Appearance calls are made only while the window is visible; the old root begins disappearing
    // before the new one begins appearing.
    if (old && shown)
        old->beginAppearanceTransition(false, false);
    m_root = root;
    if (root) {
        root->setParent(this);
        root->loadViewIfNeeded();
        root->setGeometry(rect());
        root->show();
        // Lowered so a new root stays beneath any presented screens and overlays.
        root->lower();
        if (shown)
            root->beginAppearanceTransition(true, false);
    }
    if (old) {
        if (shown)
            old->endAppearanceTransition();
        old->hide();
        // Deleted later, from the event loop, so pointers to it stay valid until control returns
        // there.
        old->deleteLater();
    }
    if (root && shown)
        root->endAppearanceTransition();
}

ViewController *Window::frontViewController() const
{
    // Entries of controllers deleted elsewhere read null and are skipped; for [A, null] this
    // returns A.
    for (int i = m_presented.size() - 1; i >= 0; --i) {
        if (m_presented[i])
            return m_presented[i];
    }
    return m_root;
}

// Returns the last non-null entry before `controller`, or the root: with root R and [A, B], B
// gives A and A gives R. A controller not in the list gives the top non-null entry.
ViewController *Window::frontBelow(ViewController *controller) const
{
    ViewController *below = m_root;
    for (const auto &p : m_presented) {
        if (p == controller)
            return below;
        if (p)
            below = p;
    }
    return below;
}

void Window::addOverlay(QWidget *overlay)
{
    if (!overlay)
        return;
    overlay->setParent(this);
    overlay->setGeometry(rect());
    // Lets eventFilter drop the overlay when it is reparented or destroyed.
    overlay->installEventFilter(this);
    // Adding an overlay again moves it to the top of the list instead of listing it twice.
    m_overlays.removeAll(overlay);
    m_overlays.append(overlay);
    overlay->show();
    overlay->raise();
}

QList<QWidget *> Window::overlays() const
{
    QList<QWidget *> out;
    for (const auto &o : m_overlays) {
        if (o && o->parentWidget() == this)
            out.append(o);
    }
    return out;
}

void Window::endEditing(bool force)
{
    // The focus is cleared whether or not the call is forced.
    Q_UNUSED(force);
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)))
        focus->clearFocus();
}

QImage Window::snapshot() { return grab().toImage(); }

void Window::presentFullScreen(ViewController *controller, bool animated,
                               std::function<void()> completion)
{
    // Read before the append, so it is the screen that was in front.
    ViewController *below = frontViewController();
    controller->setParent(this);
    controller->loadViewIfNeeded();
    m_presented.append(controller);
    const bool shown = isVisible();
    if (shown && below)
        below->beginAppearanceTransition(false, animated);
    if (shown)
        controller->beginAppearanceTransition(true, animated);
    controller->setGeometry(rect());
    controller->show();
    controller->raise();
    // Overlays are raised again so the new screen slides in beneath them.
    for (const auto &o : m_overlays) {
        if (o)
            o->raise();
    }
    QPointer<ViewController> guard = controller;
    QPointer<ViewController> belowGuard = below;
    auto finish = [this, guard, belowGuard, shown, completion = std::move(completion)] {
        if (guard)
            guard->setGeometry(rect());
        // The screen below is hidden only when the slide ends, so it shows behind the moving
        // screen until then.
        if (shown && belowGuard) {
            belowGuard->endAppearanceTransition();
            belowGuard->hide();
        }
        if (shown && guard)
            guard->endAppearanceTransition();
        if (completion)
            completion();
    };
    // Starts one window height down, just below the bottom edge: 667 to 0 for the phone's size.
    slide(controller, animated, height(), 0, std::move(finish));
}

void Window::dismissFullScreen(ViewController *controller, bool animated,
                               std::function<void()> completion)
{
    // A controller that is not presented is ignored, and `completion` is not called.
    if (!m_presented.contains(controller))
        return;
    ViewController *below = frontBelow(controller);
    const bool shown = isVisible();
    if (shown)
        controller->beginAppearanceTransition(false, animated);
    // Shown before the slide so it is revealed as the dismissed screen moves off.
    if (below) {
        below->show();
        below->setGeometry(rect());
        if (shown)
            below->beginAppearanceTransition(true, animated);
    }
    QPointer<ViewController> guard = controller;
    QPointer<ViewController> belowGuard = below;
    auto finish = [this, guard, belowGuard, shown, completion = std::move(completion)] {
        if (guard) {
            if (shown)
                guard->endAppearanceTransition();
            // Removed only at the end, so frontViewController still returns it during the slide.
            m_presented.removeAll(guard);
            guard->hide();
            guard->deleteLater();
        }
        if (shown && belowGuard)
            belowGuard->endAppearanceTransition();
        if (completion)
            completion();
    };
    slide(controller, animated, 0, height(), std::move(finish));
}

void Window::layoutChildren()
{
    if (m_root)
        m_root->setGeometry(rect());
    for (const auto &p : m_presented) {
        if (p)
            p->setGeometry(rect());
    }
    for (const auto &o : m_overlays) {
        if (o && o->parentWidget() == this)
            o->setGeometry(rect());
    }
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Whichever screen is in front appears at once, with no animation.
    if (ViewController *front = frontViewController()) {
        front->beginAppearanceTransition(true, false);
        front->endAppearanceTransition();
    }
}

void Window::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hide the window system makes on its own, such as a minimise, sends no disappear call.
    if (event->spontaneous())
        return;
    if (ViewController *front = frontViewController()) {
        front->beginAppearanceTransition(false, false);
        front->endAppearanceTransition();
    }
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Destroy) {
        // Runs backwards so removeAt does not skip the next entry; null entries are dropped on the
        // way.
        for (int i = m_overlays.size() - 1; i >= 0; --i) {
            if (!m_overlays[i] || m_overlays[i] == watched)
                m_overlays.removeAt(i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace platform
