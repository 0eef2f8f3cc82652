/*
 * Implements the shared guide page. viewDidLoad sizes the page and lets the subclass build its
 * views. It then lays the full-page picture over them, sets the background colour, and only then
 * lets the subclass start its animation. Mouse drags and the arrow keys both end in handleSwipes,
 * whose subclass handlers move along the stack with pushNext and swipedRight or leave with
 * finishGuide.
 */
#include "shell/GuideScreen.h"

#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/services/Application.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace shell {

namespace {
constexpr int kSwipeDistance = 40;

// Fills `size` with `picture`, keeping its proportions and cropping what overflows.
QPixmap aspectFill(const QPixmap &picture, const QSize &size)
{
    // A null picture or an empty size comes back unchanged.
    if (picture.isNull() || size.isEmpty())
        return picture;
    const qreal dpr = picture.devicePixelRatio();
    // Scaling is done in device pixels: at ratio 2 a 375 by 667 page needs 750 by 1334. A 1000 by
    // 1000 picture then grows to 1334 square, and the crop starts at x 292, y 0.
    const QSize target = size * dpr;
    QPixmap scaled =
        picture.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2,
                     target.width(), target.height());
    QPixmap out = scaled.copy(crop);
    // Restores the ratio so the result lays out at the page's logical size.
    out.setDevicePixelRatio(dpr);
    return out;
}
}  // namespace

GuideScreen::GuideScreen(const QString &pictureName, const QColor &background, QWidget *parent)
    : platform::ViewController(parent), m_pictureName(pictureName), m_background(background)
{
    // Lets the page take keyboard focus, so the arrow keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

void GuideScreen::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // Sized first, so the subclasses' buildViews see width() as 375.
    resize(375, 667);
    buildViews();
    m_guildView = new QLabel(this);
    m_guildView->setObjectName(QStringLiteral("guildView"));
    // The picture lies over the animated views, on the same page coordinates; taps go to the
    // page.
    m_guildView->setGeometry(rect());
    // Presses fall through the picture to the page, where the swipe is measured.
    m_guildView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_guildView->setPixmap(aspectFill(platform::Images::named(m_pictureName, size()), size()));
    m_guildView->raise();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_background);
    setPalette(pal);
    initViews();
}

void GuideScreen::resizeEvent(QResizeEvent *event)
{
    platform::ViewController::resizeEvent(event);
    // Null until viewDidLoad has built it, so earlier resizes skip this.
    if (m_guildView) {
        m_guildView->setGeometry(rect());
        m_guildView->setPixmap(aspectFill(platform::Images::named(m_pictureName, size()), size()));
    }
}

void GuideScreen::handleSwipes(Swipe direction)
{
    qCInfo(lcUi).noquote() << (direction == Swipe::Left ? "向左滑" : "向右滑");
    if (direction == Swipe::Left)
        swipedLeft();
    else
        swipedRight();
}

void GuideScreen::swipedRight()
{
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void GuideScreen::pushNext(platform::ViewController *next)
{
    // Without a stack nothing takes next, so it is deleted here instead.
    if (auto *nav = navigationController())
        nav->pushViewController(next, true);
    else
        delete next;
}

void GuideScreen::finishGuide()
{
    platform::Application::shared().setStatusBarHidden(false);
    // The main screen replaces the guide, this page included: not from inside its own event.
    platform::runOnMain([] {
        if (auto *delegate = AppDelegate::shared())
            delegate->goToMainView();
    });
}

void GuideScreen::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position().toPoint();
    m_pressed = true;
    platform::ViewController::mousePressEvent(event);
}

void GuideScreen::mouseReleaseEvent(QMouseEvent *event)
{
    platform::ViewController::mouseReleaseEvent(event);
    // Only a release that follows a press on this page counts.
    if (!m_pressed)
        return;
    m_pressed = false;
    const QPoint delta = event->position().toPoint() - m_pressAt;
    // A drag of (-60, 20) is a swipe left. (-30, 5) is too short and (50, 70) is mostly vertical,
    // so both are ignored.
    if (qAbs(delta.x()) >= kSwipeDistance && qAbs(delta.x()) > qAbs(delta.y()))
        handleSwipes(delta.x() < 0 ? Swipe::Left : Swipe::Right);
}

void GuideScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Right)
        handleSwipes(Swipe::Left);  // the next page, as a swipe towards the left
    else if (event->key() == Qt::Key_Left)
        handleSwipes(Swipe::Right);
    else
        platform::ViewController::keyPressEvent(event);
}

}  // namespace shell
