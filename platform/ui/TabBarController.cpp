/*
 * Lays screens side by side behind a bottom bar of tabs. TabBar is a row of checkable buttons that
 * only reports taps; the controller decides the selection and pushes it back with setCurrentIndex.
 * Tabs given as null are made by makeViewController on first selection. When the controller has
 * appeared, switching tabs runs appearance transitions on both screens. relayout sizes the
 * selected screen above whichever bottom bar stands there, and is triggered again whenever a
 * navigation controller in a tab changes its wish to hide the bar.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/PlainToolButton.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>

namespace platform {

TabBar::TabBar(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("tabBar"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setFixedHeight(kHeight);
}

// Buttons go from and come onto the end only. Each button captures its index when it is made, so
// the captured indices stay right.
void TabBar::setCount(int count)
{
    while (m_items.size() > count) {
        delete m_items.takeLast().button;
    }
    while (m_items.size() < count) {
        const int index = int(m_items.size());
        auto *b = new PlainToolButton(this);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QFont small = b->font();
        small.setPixelSize(10);
        b->setFont(small);
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, QColor(0x88, 0x88, 0x88));
        b->setPalette(pal);
        b->setCheckedTextColor(QColor(0x50, 0xc2, 0x91));
        b->setCheckable(true);
        // A checkable button toggles itself on click. Resetting it to `index == m_current` undoes
        // that: tapping the tab that is already current leaves it checked instead of unchecked.
        connect(b, &QToolButton::clicked, this, [this, index] {
            // The controller decides what is selected; keep the shown state until it does.
            if (m_items.size() > index)
                m_items[index].button->setChecked(index == m_current);
            emit tapped(index);
        });
        m_layout->addWidget(b);
        // Icons and badge stay empty until setItem and setBadge fill them.
        m_items.append({b, {}, {}, {}});
    }
}

int TabBar::count() const { return int(m_items.size()); }

void TabBar::setItem(int index, const QString &title, const QIcon &icon, const QIcon &selectedIcon)
{
    if (index < 0 || index >= m_items.size())
        return;
    Item &item = m_items[index];
    item.icon = icon;
    // A null selected icon falls back to the plain icon, so a selected tab still shows one.
    item.selectedIcon = selectedIcon.isNull() ? icon : selectedIcon;
    item.button->setText(title);
    item.button->setAccessibleName(title);
    // The current index may be set before the items, so the icon picked already matches the
    // selection.
    item.button->setIcon(index == m_current ? item.selectedIcon : item.icon);
}

void TabBar::setBadge(int index, const QString &badge)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items[index].badge = badge;
    // Badges are painted by the bar, not by the buttons, so the bar itself needs a repaint.
    update();
}

QString TabBar::badge(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].badge : QString();
}

void TabBar::setCurrentIndex(int index)
{
    m_current = index;
    for (int i = 0; i < m_items.size(); ++i) {
        m_items[i].button->setChecked(i == index);
        m_items[i].button->setIcon(i == index ? m_items[i].selectedIcon : m_items[i].icon);
    }
}

QToolButton *TabBar::button(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].button : nullptr;
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(QStringLiteral("#f8f8f8")));
    p.setPen(QColor(QStringLiteral("#eaeaea")));
    p.drawLine(0, 0, width(), 0);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].badge.isEmpty())
            continue;
        const QRect b = m_items[i].button->geometry();
        QFont f = font();
        f.setPixelSize(10);
        // The width is at least 16 so that a short badge is a circle; text 20 px wide gives 28.
        // With height 16, radius 8 rounds both ends fully.
        const int w = std::max(16, QFontMetrics(f).horizontalAdvance(m_items[i].badge) + 8);
        // The badge starts 6 px right of the button's centre and 3 px below the bar's top line.
        const QRect r(b.center().x() + 6, 3, w, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(QStringLiteral("#f23030")));
        p.drawRoundedRect(r, 8, 8);
        p.setPen(Qt::white);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, m_items[i].badge);
    }
}

TabBarController::TabBarController(QWidget *parent) : ViewController(parent), m_bar(new TabBar(this))
{
    connect(m_bar, &TabBar::tapped, this, [this](int index) { didSelectIndex(index); });
}

void TabBarController::adopt(ViewController *vc)
{
    // Reparenting makes the controller own the screen, which stays hidden until selected.
    // UniqueConnection stops a screen adopted again in a later setViewControllers from relaying
    // out twice per change.
    vc->setParent(this);
    vc->hide();
    if (auto *nav = qobject_cast<NavigationController *>(vc))
        connect(nav, &NavigationController::bottomBarHiddenChanged, this,
                &TabBarController::relayout, Qt::UniqueConnection);
}

void TabBarController::setViewControllers(const QList<ViewController *> &controllers)
{
    // Only the outgoing screen gets a transition here; setSelectedIndex below runs the incoming
    // one's.
    const bool shown = appearState() == AppearState::Appeared;
    ViewController *old = selectedViewController();
    if (shown && old)
        old->beginAppearanceTransition(false, false);
    // The old list is kept so that screens missing from the new one can be deleted once the
    // transition has ended. Screens in both lists survive.
    QList<QPointer<ViewController>> previous = m_controllers;
    m_controllers.clear();
    int first = -1;
    for (ViewController *vc : controllers) {
        if (vc) {
            adopt(vc);
            // Null entries still take a slot, so list indices match button indices. `first` is the
            // index of the first screen given.
            if (first < 0)
                first = int(m_controllers.size());
        }
        m_controllers.append(vc);
    }
    m_bar->setCount(int(controllers.size()));
    if (shown && old)
        old->endAppearanceTransition();
    for (const auto &vc : previous) {
        if (vc && !controllers.contains(vc.data()))
            vc->deleteLater();
    }
    // With no selection recorded, setSelectedIndex cannot return early on an unchanged index, and
    // it sees no previous screen to transition again.
    m_selected = -1;
    if (!controllers.isEmpty())
        setSelectedIndex(first >= 0 ? first : 0);
}

QList<ViewController *> TabBarController::viewControllers() const
{
    QList<ViewController *> out;
    for (const auto &vc : m_controllers) {
        if (vc)
            out.append(vc);
    }
    return out;
}

ViewController *TabBarController::viewControllerAt(int index) const
{
    return index >= 0 && index < m_controllers.size() ? m_controllers[index].data() : nullptr;
}

ViewController *TabBarController::selectedViewController() const
{
    return viewControllerAt(m_selected);
}

void TabBarController::setSelectedIndex(int index)
{
    // Out of range or already selected: nothing happens, and no signal is emitted.
    if (index < 0 || index >= m_controllers.size() || index == m_selected)
        return;
    if (!m_controllers[index]) {
        // A tab made on its first selection.
        ViewController *made = makeViewController(index);
        // A null result leaves the selection as it was. A tap's handler has already put the bar's
        // check back.
        if (!made)
            return;
        adopt(made);
        m_controllers[index] = made;
    }
    const bool shown = appearState() == AppearState::Appeared;
    ViewController *old = selectedViewController();
    ViewController *next = m_controllers[index];
    // Both screens begin before the swap and both end after it, so each gets its will and did
    // calls around the change in visibility. This happens only while the controller itself has
    // appeared.
    if (shown && old)
        old->beginAppearanceTransition(false, false);
    if (shown && next)
        next->beginAppearanceTransition(true, false);
    m_selected = index;
    m_bar->setCurrentIndex(index);
    // relayout runs before show, so the new screen appears already sized for the bar state it asks
    // for.
    relayout();
    if (old)
        old->hide();
    if (next)
        next->show();
    if (shown && old)
        old->endAppearanceTransition();
    if (shown && next)
        next->endAppearanceTransition();
    emit selectedIndexChanged(index);
}

void TabBarController::setTabItem(int index, const QString &title, const QIcon &icon,
                                  const QIcon &selectedIcon)
{
    m_bar->setItem(index, title, icon, selectedIcon);
}

void TabBarController::setTabBarHidden(bool hidden)
{
    m_barHidden = hidden;
    relayout();
}

bool TabBarController::bottomBarWanted() const
{
    if (auto *nav = qobject_cast<NavigationController *>(selectedViewController()))
        return !nav->wantsBottomBarHidden();
    return true;
}

bool TabBarController::barShown() const { return !m_barHidden && bottomBarWanted(); }

void TabBarController::setCustomBarHeight(int points)
{
    // Negative heights are clamped to 0, which means no custom bar.
    m_customBarHeight = std::max(0, points);
    relayout();
}

QList<ViewController *> TabBarController::appearanceChildren() const
{
    if (ViewController *vc = selectedViewController())
        return {vc};
    return {};
}

void TabBarController::relayout()
{
    const bool bar = barShown();
    m_bar->setVisible(bar);
    // The bar is placed along the bottom even when hidden, so showing it needs no further layout.
    m_bar->setGeometry(0, height() - TabBar::kHeight, width(), TabBar::kHeight);
    // The screens are the bar's siblings; raising keeps the bar above them.
    m_bar->raise();
    int bottom = 0;
    // The real bar comes first, and the custom height counts only if the screen wants a bottom
    // bar. With the bar hidden, a custom height of 60 and a height of 800, the screen gets 740, or
    // all 800 once its navigation hides the bottom bar.
    if (bar)
        bottom = TabBar::kHeight;
    else if (m_customBarHeight > 0 && bottomBarWanted())
        bottom = m_customBarHeight;
    if (ViewController *vc = selectedViewController())
        vc->setGeometry(0, 0, width(), height() - bottom);
}

void TabBarController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    relayout();
}

}  // namespace platform
