/*
 * Covers the life of a screen and its bar items. A NavigationItem owns the widgets given to it and
 * emits changed() on every real edit. A ViewController builds its view once, on its first show or
 * first appearance. Appearance steps through the four AppearState values and is passed on to
 * appearanceChildren(). Containers are found by walking up the parent widgets. Presenting links
 * the presenter and the presented screen through two QPointers, and the Window does the showing.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <QShowEvent>

namespace platform {

NavigationItem::NavigationItem(QObject *parent) : QObject(parent) {}

NavigationItem::~NavigationItem()
{
    // The bar may hold the widgets while the screen goes away: they go with the item.
    delete m_titleView.data();
    delete m_left.data();
    delete m_right.data();
}

void NavigationItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

// Setting the same widget again changes nothing and emits nothing. Passing nullptr only empties
// the slot.
void NavigationItem::replace(QPointer<QWidget> &slot, QWidget *item)
{
    if (slot == item)
        return;
    if (slot)
        slot->deleteLater();
    slot = item;
    if (item) {
        item->hide();
        if (auto *owner = qobject_cast<QWidget *>(parent()))
            item->setParent(owner);
        // Reparenting can drop the hidden-on-purpose mark. Hiding again sets it, so
        // loadViewIfNeeded's child loop leaves the widget for the bar to show.
        item->hide();
    }
    emit changed();
}

void NavigationItem::setTitleView(QWidget *view) { replace(m_titleView, view); }
void NavigationItem::setLeftBarItem(QWidget *item) { replace(m_left, item); }
void NavigationItem::setRightBarItem(QWidget *item) { replace(m_right, item); }

void NavigationItem::setHidesBackButton(bool hides)
{
    if (hides == m_hidesBackButton)
        return;
    m_hidesBackButton = hides;
    emit changed();
}

ViewController::ViewController(QWidget *parent)
    : QWidget(parent), m_navigationItem(new NavigationItem(this))
{
    setAttribute(Qt::WA_StyledBackground, true);
}

ViewController::~ViewController()
{
    // The QPointer is null if the presented screen was already deleted elsewhere, so nothing is
    // deleted twice.
    if (m_presented)
        delete m_presented.data();
}

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // The flag is set before viewDidLoad, so a show from inside viewDidLoad reaches
    // loadViewIfNeeded again but returns at once.
    m_loaded = true;
    viewDidLoad();
    // Loading can happen while the view is already on screen (from its first show event): Qt
    // shows the children of a widget when the widget is shown, so the ones made just now
    // would stay hidden. Show those that nobody hid on purpose.
    if (isVisible()) {
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                child->show();
        }
    }
}

void ViewController::setTitle(const QString &title)
{
    m_navigationItem->setTitle(title);
    setWindowTitle(title);
}

namespace {
template <typename T>
T *nearestAncestor(const QWidget *from)
{
    // The walk starts at the parent, so a controller never finds itself. qobject_cast only matches
    // classes that declare Q_OBJECT.
    for (QWidget *w = from->parentWidget(); w; w = w->parentWidget()) {
        if (auto *found = qobject_cast<T *>(w))
            return found;
    }
    return nullptr;
}
}  // namespace

NavigationController *ViewController::navigationController() const
{
    return nearestAncestor<NavigationController>(this);
}

TabBarController *ViewController::tabBarController() const
{
    return nearestAncestor<TabBarController>(this);
}

ViewController *ViewController::parentViewController() const
{
    return nearestAncestor<ViewController>(this);
}

Window *ViewController::window() const { return nearestAncestor<Window>(this); }

QString ViewController::pageName() const
{
    // For example, "platform::MyScreen" becomes "MyScreen", because section -1 keeps the text
    // after the last "::".
    return QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // A repeated call returns here, before the children, so they get nothing twice either.
        if (m_state == AppearState::Appearing || m_state == AppearState::Appeared)
            return;
        loadViewIfNeeded();
        m_state = AppearState::Appearing;
        m_animated = animated;
        viewWillAppear(animated);
    } else {
        if (m_state == AppearState::Disappearing || m_state == AppearState::Disappeared)
            return;
        m_state = AppearState::Disappearing;
        m_animated = animated;
        viewWillDisappear(animated);
    }
    for (ViewController *child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // This is read before the state changes. Children finish before appeared() is emitted, so
    // listeners see the whole tree as Appeared.
    const bool appeared = m_state == AppearState::Appearing;
    if (appeared) {
        m_state = AppearState::Appeared;
        viewDidAppear(m_animated);
    } else if (m_state == AppearState::Disappearing) {
        m_state = AppearState::Disappeared;
        viewDidDisappear(m_animated);
    } else {
        return;
    }
    for (ViewController *child : appearanceChildren())
        child->endAppearanceTransition();
    if (appeared)
        emit this->appeared();
}

void ViewController::showEvent(QShowEvent *event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void ViewController::presentViewController(ViewController *controller, bool animated,
                                           std::function<void()> completion)
{
    Window *win = window();
    // A screen with no Window ancestor presents on the key window.
    if (!win)
        win = Window::keyWindow();
    if (!controller || !win || m_presented) {
        // A refused controller is deleted later. When this screen already presents another one,
        // the new controller is left untouched for the caller.
        if (controller && !m_presented)
            controller->deleteLater();
        return;
    }
    m_presented = controller;
    controller->m_presenting = this;
    win->presentFullScreen(controller, animated, std::move(completion));
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    // With nothing presented, this screen dismisses itself, which needs a presenter. Only the
    // presenter's link is cleared; the target keeps its m_presenting.
    ViewController *target = m_presented ? m_presented.data() : this;
    ViewController *presenter = target->m_presenting;
    Window *win = target->window();
    if (!presenter || !win)
        return;
    presenter->m_presented = nullptr;
    win->dismissFullScreen(target, animated, std::move(completion));
}

}  // namespace platform
