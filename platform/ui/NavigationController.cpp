/*
 * Keeps a stack of screens under a bar. NavigationBar lays out the top screen's left, right and
 * title widgets, borrowed from that screen, and NavigationController routes every stack change
 * through transition. transition settles any running slide, reparents the new stack into the
 * content area, drops screens that left it and drives the appearance calls. It then either
 * finishes at once or slides the two tops with an animation whose finished signal runs the same
 * finishing steps. Each bar copies its look from one shared Appearance, which the shared-state
 * reset restores to its defaults.
 */
#include "platform/ui/NavigationController.h"

#include "platform/core/SharedState.h"
#include "platform/ui/Images.h"
#include "platform/ui/PlainToolButton.h"
#include "platform/ui/UiClock.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>
#include <QVariantAnimation>

namespace platform {

namespace {
// Registered at static initialisation, so every platform-layer reset restores the default look.
// Bars built before the reset keep the copy they took.
const bool g_appearanceReset = sharedState::registerReset(
    sharedState::Layer::Platform, [] { NavigationBar::appearance() = NavigationBar::Appearance(); });
}  // namespace

namespace {

// The bar's own back button: a drawn chevron, so no picture is needed.
QIcon chevronIcon(const QColor &color)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(15, 4);
    path.lineTo(7, 12);
    path.lineTo(15, 20);
    p.drawPath(path);
    return QIcon(pm);
}


// The size an item wishes for: its hint within its own limits.
QSize wishedSize(const QWidget *w)
{
    // Example: a hint of 30×20 with a minimum of 44×44 gives 44×44, which a maximum of 40×40 then
    // cuts to 40×40.
    return w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
}

// The size a bar item asks for: the size it was given, else its wish. A fixed size does not
// count as given (Qt keeps WA_Resized off for it), so the limits are what keep a fixed-size
// button where it is drawn.
QSize itemSize(const QWidget *w)
{
    if (w->testAttribute(Qt::WA_Resized) && w->size().isValid())
        return w->size();
    return wishedSize(w);
}

}  // namespace

// A function-local static, built on first use and shared by all bars. Each bar copies it when
// constructed; only backgroundImageName is read live, at paint time.
NavigationBar::Appearance &NavigationBar::appearance()
{
    static Appearance look;
    return look;
}

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent), m_look(appearance()), m_title(new QLabel(this)), m_back(new PlainToolButton(this))
{
    setObjectName(QStringLiteral("navigationBar"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setObjectName(QStringLiteral("navigationTitle"));
    m_back->setObjectName(QStringLiteral("navigationBack"));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_back->setIconSize(QSize(24, 24));
    m_back->setAccessibleName(QStringLiteral("返回"));
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &NavigationBar::backClicked);
    // This also sets the title's bold font from the look's point size and redraws the back chevron
    // in the colour, so the constructor relies on it for both.
    setTitleColor(m_look.titleColor);
    setFixedHeight(kHeight);
    // Placed now, the title is not measured when it is first shown, which would load its bold
    // face for a bar that may never be drawn (the me tab hides its bar).
    relayout();
}

void NavigationBar::setBackgroundColor(const QColor &color)
{
    m_look.background = color;
    // Marks the background as the bar's own, which makes paintEvent ignore the shared background
    // image name.
    m_ownBackground = true;
    update();
}

void NavigationBar::setBackgroundImage(const QPixmap &image)
{
    m_look.backgroundImage = image;
    m_ownBackground = true;
    update();
}

void NavigationBar::setTitleColor(const QColor &color)
{
    m_look.titleColor = color;
    QFont f = m_title->font();
    f.setPointSize(m_look.titlePointSize);
    f.setBold(true);
    m_title->setFont(f);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, color);
    m_title->setPalette(pal);
    m_back->setIcon(chevronIcon(color));
}

QString NavigationBar::titleText() const
{
    // A custom title view counts only when it is a QLabel; any other view falls back to the text
    // of the hidden plain title.
    if (m_titleView) {
        if (auto *label = qobject_cast<QLabel *>(m_titleView.data()))
            return label->text();
    }
    return m_title->text();
}

QAbstractButton *NavigationBar::backButton() const { return m_back; }

void NavigationBar::releaseWidget(QPointer<QWidget> &slot)
{
    // The borrowed widget goes back, hidden, to the screen it came from, so replacing the bar's
    // items does not delete it along with the bar. With no owner it stays a child of the bar.
    if (slot) {
        slot->hide();
        if (m_owner)
            slot->setParent(m_owner);
    }
    slot = nullptr;
}

void NavigationBar::showItem(NavigationItem *item, ViewController *owner, bool canGoBack)
{
    // Dropping the previous item's connection first means only the shown item's changes rebuild
    // the bar.
    disconnect(m_itemConnection);
    releaseWidget(m_left);
    releaseWidget(m_right);
    releaseWidget(m_titleView);
    m_item = item;
    m_owner = owner;
    if (!item) {
        m_title->clear();
        m_back->hide();
        return;
    }
    // A changed item is shown again in full, using the canGoBack value captured from this call.
    m_itemConnection = connect(item, &NavigationItem::changed, this, [this, canGoBack] {
        if (m_item)
            showItem(m_item, m_owner, canGoBack);
    });
    auto take = [this](QWidget *w, QPointer<QWidget> &slot) {
        slot = w;
        if (w) {
            w->setParent(this);
            w->show();
        }
    };
    take(item->leftBarItem(), m_left);
    take(item->rightBarItem(), m_right);
    take(item->titleView(), m_titleView);
    m_title->setText(item->title());
    m_title->setVisible(!m_titleView);
    // The back button gives way to a left item and to an item that hides it.
    m_back->setVisible(canGoBack && !m_left && !item->hidesBackButton());
    relayout();
}

void NavigationBar::relayout()
{
    // Items sit in the kBarHeight band below the kStatusHeight strip, centred vertically. A height
    // of zero, or one taller than the band, becomes the band's height.
    const int y = kStatusHeight;
    int leftW = 0;
    int rightW = 0;
    if (m_left) {
        QSize s = itemSize(m_left);
        s.setHeight(std::min(s.height() > 0 ? s.height() : kBarHeight, kBarHeight));
        m_left->setGeometry(0, y + (kBarHeight - s.height()) / 2, s.width(), s.height());
        leftW = s.width();
    } else if (m_back->isVisible()) {
        m_back->setGeometry(4, y, 44, kBarHeight);
        leftW = 48;
    }
    if (m_right) {
        QSize s = itemSize(m_right);
        s.setHeight(std::min(s.height() > 0 ? s.height() : kBarHeight, kBarHeight));
        m_right->setGeometry(width() - s.width() - 8, y + (kBarHeight - s.height()) / 2,
                             s.width(), s.height());
        rightW = s.width() + 8;
    }
    // The title keeps equal margins on both sides so it stays centred. A back button (48) and a
    // right item 60 wide (68 with its gap) give side 72, so on a bar 375 wide the title spans 72
    // to 303.
    const int side = std::max(leftW, rightW) + 4;
    if (m_titleView) {
        // The bar sets the title view's size itself each time, so the view's wish (not the
        // size the last layout left it) is asked again: a title narrowed for a button that
        // is gone again, or laid out before the bar had its width, gets its room back.
        QSize s = wishedSize(m_titleView).boundedTo(QSize(width() - 2 * side, kBarHeight));
        // A title view that will not shrink to the bar keeps its size and its centre on the
        // bar's (its overflow is clipped), as a phone's bar places it.
        s = s.expandedTo(m_titleView->minimumSize());
        m_titleView->setGeometry((width() - s.width()) / 2, y + (kBarHeight - s.height()) / 2,
                                 s.width(), s.height());
    }
    // Clamped at zero so a bar narrower than both sides never gets a negative width.
    m_title->setGeometry(side, y, std::max(0, width() - 2 * side), kBarHeight);
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Order of precedence: the bar's own image, then the shared image by name (unless the bar was
    // given its own background), then the background colour.
    if (!m_look.backgroundImage.isNull())
        p.drawPixmap(rect(), m_look.backgroundImage);
    else if (const QString &shared = appearance().backgroundImageName;
             !m_ownBackground && !shared.isEmpty())
        p.drawPixmap(rect(), Images::named(shared));
    else
        p.fillRect(rect(), m_look.background);
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Right items and the title depend on the width, so every resize places them again.
    relayout();
}

NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent), m_bar(new NavigationBar(this)), m_content(new QWidget(this))
{
    m_content->setObjectName(QStringLiteral("navigationContent"));
    connect(m_bar, &NavigationBar::backClicked, this, &NavigationController::backButtonClicked);
    if (root)
        setViewControllers({root}, false);
}

NavigationController::~NavigationController()
{
    // The screens and the bar are deleted after this body, while the stack is half gone: a
    // call that arrives then (from a screen's destroyed signal) must not touch the bar.
    m_destroying = true;
    if (m_animation)
        m_animation->stop();
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> out;
    // Null entries are left out, so callers only see live screens.
    for (const auto &vc : m_stack) {
        if (vc)
            out.append(vc);
    }
    return out;
}

ViewController *NavigationController::topViewController() const
{
    const auto list = viewControllers();
    return list.isEmpty() ? nullptr : list.last();
}

ViewController *NavigationController::rootViewController() const
{
    const auto list = viewControllers();
    return list.isEmpty() ? nullptr : list.first();
}

QList<ViewController *> NavigationController::appearanceChildren() const
{
    if (ViewController *top = topViewController())
        return {top};
    return {};
}

QRect NavigationController::contentRect() const
{
    const int top = m_barHidden ? 0 : NavigationBar::kHeight;
    return QRect(0, top, width(), std::max(0, height() - top));
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), NavigationBar::kHeight);
    m_content->setGeometry(contentRect());
    // While a slide runs, screens are left at their current size; transition has already sized
    // each one to the content area.
    if (!isInTransition()) {
        for (ViewController *vc : viewControllers())
            vc->resize(m_content->size());
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated);
    // Calls that arrive during destruction are ignored, because the bar may already be gone.
    if (m_destroying)
        return;
    m_barHidden = hidden;
    m_bar->setVisible(!hidden);
    m_content->setGeometry(contentRect());
    for (ViewController *vc : viewControllers())
        vc->resize(m_content->size());
}

bool NavigationController::wantsBottomBarHidden() const
{
    const auto list = viewControllers();
    // The loop starts at index 1, so only a screen pushed above the root can hide the bottom bar.
    // Any one of them is enough: [root, A hiding, B] still hides it with B on top.
    for (int i = 1; i < list.size(); ++i) {
        if (list[i]->hidesBottomBarWhenPushed())
            return true;
    }
    return false;
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    if (!controller || viewControllers().contains(controller))
        return;
    auto next = viewControllers();
    next.append(controller);
    transition(next, animated, true);
}

void NavigationController::popViewController(bool animated)
{
    auto next = viewControllers();
    if (next.size() < 2)
        return;
    next.removeLast();
    transition(next, animated, false);
}

void NavigationController::popToRootViewController(bool animated)
{
    auto next = viewControllers();
    if (next.size() < 2)
        return;
    transition({next.first()}, animated, false);
}

void NavigationController::popToViewController(ViewController *controller, bool animated)
{
    auto next = viewControllers();
    const int at = int(next.indexOf(controller));
    // Nothing happens for a screen that is not in the stack or is already on top. Otherwise that
    // screen becomes the new top: popping to A in [R, A, B, C] leaves [R, A].
    if (at < 0 || at == next.size() - 1)
        return;
    transition(next.mid(0, at + 1), animated, false);
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers,
                                              bool animated)
{
    QList<ViewController *> next;
    for (ViewController *vc : controllers) {
        // Null entries and repeats are dropped, and each screen keeps its first place.
        if (vc && !next.contains(vc))
            next.append(vc);
    }
    // The slide goes forward when the new top is not yet in the stack, and backward when it
    // already was.
    const bool forward = !next.isEmpty() && !viewControllers().contains(next.last());
    transition(next, animated, forward);
}

void NavigationController::finishTransition()
{
    if (m_animation) {
        // Jumping to the end runs the finishing steps through the finished signal.
        m_animation->setCurrentTime(m_animation->duration());
        if (m_animation)
            m_animation->stop();
    }
}

void NavigationController::transition(QList<ViewController *> next, bool animated, bool forward)
{
    // Any slide still running is settled first, so its finishing steps and appearance calls
    // complete before the current stack is read.
    finishTransition();
    const QList<ViewController *> before = viewControllers();
    ViewController *oldTop = before.isEmpty() ? nullptr : before.last();
    ViewController *newTop = next.isEmpty() ? nullptr : next.last();
    // Guarded pointers are used because a removed screen may be deleted before the deferred drop
    // runs.
    QList<QPointer<ViewController>> removed;
    for (ViewController *vc : before) {
        if (!next.contains(vc))
            removed.append(vc);
    }
    m_stack.clear();
    for (ViewController *vc : next) {
        m_stack.append(vc);
        // A screen new to the stack is moved into the content area hidden; only the new top is
        // shown further down.
        if (vc->parentWidget() != m_content) {
            vc->setParent(m_content);
            vc->hide();
        }
        vc->resize(m_content->size());
    }
    const bool bottomHidden = wantsBottomBarHidden();
    if (bottomHidden != m_bottomHidden) {
        m_bottomHidden = bottomHidden;
        emit bottomBarHiddenChanged(bottomHidden);
    }

    auto dropRemoved = [removed] {
        for (const auto &vc : removed) {
            if (vc) {
                vc->hide();
                vc->deleteLater();
            }
        }
    };
    // The top is unchanged, as when screens below it are replaced. Only the bar is refreshed and
    // the dropped screens are deleted; there are no appearance calls and no slide.
    if (oldTop == newTop) {
        updateBar();
        dropRemoved();
        return;
    }

    if (newTop)
        emit willShowViewController(newTop);
    // A screen loads when it first appears, as on the phone; one pushed onto a stack that is
    // not on screen yet loads when the stack appears.
    const bool shown = appearState() == AppearState::Appeared;
    // Appearance calls are made only while this controller has itself appeared; otherwise the new
    // top stays unloaded.
    if (shown && newTop)
        newTop->loadViewIfNeeded();
    if (shown && oldTop)
        oldTop->beginAppearanceTransition(false, animated);
    if (shown && newTop)
        newTop->beginAppearanceTransition(true, animated);
    updateBar();

    const int w = m_content->width();
    if (newTop) {
        newTop->move(0, 0);
        newTop->show();
        newTop->raise();
    }
    QPointer<ViewController> oldGuard = oldTop;
    QPointer<ViewController> newGuard = newTop;
    auto finish = [this, oldGuard, newGuard, shown, dropRemoved] {
        // The old top is hidden only if it is no longer the top when the slide ends.
        if (oldGuard && oldGuard != topViewController()) {
            oldGuard->hide();
            oldGuard->move(0, 0);
        }
        if (newGuard)
            newGuard->move(0, 0);
        if (shown && oldGuard)
            oldGuard->endAppearanceTransition();
        if (shown && newGuard)
            newGuard->endAppearanceTransition();
        dropRemoved();
        if (newGuard)
            emit didShowViewController(newGuard);
    };

    // There is no slide without animation or without both a leaving and an arriving screen. In
    // that case the finishing steps run before this call returns.
    const int ms = (animated && oldTop && newTop) ? Animation::scaled(kTransitionMs) : 0;
    if (ms <= 0) {
        finish();
        return;
    }
    // Going back, the leaving screen is raised so it slides off above the screen being uncovered.
    if (!forward && oldTop)
        oldTop->raise();
    auto *anim = new QVariantAnimation(this);
    m_animation = anim;
    anim->setDuration(ms);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QVariantAnimation::valueChanged, this,
            [oldGuard, newGuard, w, forward](const QVariant &v) {
                const double t = v.toDouble();
                // Going forward, the new top enters from the right while the old one drifts a
                // third of the width to the left. At w = 300 and t = 0.5 the new top is at x 150
                // and the old at x −50; going back mirrors this.
                if (forward) {
                    if (newGuard)
                        newGuard->move(int(w * (1 - t)), 0);
                    if (oldGuard)
                        oldGuard->move(int(-w / 3.0 * t), 0);
                } else {
                    if (oldGuard)
                        oldGuard->move(int(w * t), 0);
                    if (newGuard)
                        newGuard->move(int(-w / 3.0 * (1 - t)), 0);
                }
            });
    connect(anim, &QVariantAnimation::finished, this, [this, finish] {
        // Cleared before finish runs, so a transition started from within finish does not try to
        // settle this animation again.
        m_animation = nullptr;
        finish();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationController::updateBar()
{
    ViewController *top = topViewController();
    // The back button is offered when count() is above one.
    m_bar->showItem(top ? top->navigationItem() : nullptr, top, count() > 1);
}

void NavigationController::backButtonClicked()
{
    ViewController *top = topViewController();
    // The top screen can refuse the pop through navigationShouldPopOnBackButton; otherwise the pop
    // is animated.
    if (top && !top->navigationShouldPopOnBackButton())
        return;
    popViewController(true);
}

}  // namespace platform
