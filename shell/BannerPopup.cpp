/*
 * Builds a full-screen promotion carousel from the four public lists and runs its automatic
 * paging. initUI() lays the pictures side by side on a strip inside a scroll area, one card width
 * apart, and covers each picture with a button. Each button's event filter turns a press-and-move
 * into a drag that pauses the advance and snaps to the nearest page on release. Every change of
 * the horizontal scroll bar lights the matching dot. The advance is a chain of single-shot ticks
 * checked against m_tick, so starting, stopping or invalidating it cancels any tick already
 * scheduled.
 */
#include "shell/BannerPopup.h"

#include "foundation/core/NotificationNames.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/AdFrame.h"
#include "shell/ShellApi.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace shell {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

// The dots under the carousel: one per page, the current one in the house green.
class BannerPageDots final : public QWidget
{
public:
    explicit BannerPageDots(QWidget *parent) : QWidget(parent)
    {
        // Clicks and drags pass through the dots to the page buttons underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setNumberOfPages(int n)
    {
        m_pages = n;
        update();
    }
    int numberOfPages() const { return m_pages; }
    void setCurrentPage(int page)
    {
        m_current = page;
        update();
    }
    int currentPage() const { return m_current; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_pages <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        constexpr int kDot = 7;
        constexpr int kGap = 9;
        // For three pages the row is 3*7 + 2*9 = 39 wide; in a 315-wide widget it starts at x =
        // 138.
        const int total = m_pages * kDot + (m_pages - 1) * kGap;
        int x = (width() - total) / 2;
        for (int i = 0; i < m_pages; ++i, x += kDot + kGap) {
            p.setBrush(i == m_current ? style::green()
                                          : style::color(style::kWhite, style::kBannerDotAlpha));
            p.drawEllipse(QRect(x, (height() - kDot) / 2, kDot, kDot));
        }
    }

private:
    int m_pages = 0;
    int m_current = 0;
};

BannerPopup::BannerPopup(QWidget *parent) : BaseWidget(parent) {}

BannerPopup::~BannerPopup() { invalidateTimer(); }

QWidget *BannerPopup::card() const { return m_scrollView; }

void BannerPopup::initUI(const QRect &frame)
{
    // Titles, links and remarks are read with value(), so when those lists are shorter than
    // image_newArr the missing entries come out empty instead of out of range.
    const int count = int(image_newArr.size());
    if (count > 1)
        createTimer();

    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    const QSize screen = platform::Device::screenSizePoints();

    // A 3.5-inch screen gets a narrower card.
    const bool small = screen == QSize(320, 480);
    // A 375-wide screen gets a 315-wide card that is qRound(472.5) = 473 high, and the 320x480
    // screen gets 240 by 360.
    m_cardWidth = screen.width() - (small ? 80 : 60);
    const int cardHeight = qRound(1.5 * m_cardWidth);

    m_scrollView = new QScrollArea;
    m_scrollView->setObjectName(QStringLiteral("bannerCard"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setStyleSheet(QStringLiteral("QScrollArea#bannerCard { background: transparent;"
                                               " border-radius: 10px; }"));
    auto *content = new QWidget;
    // qMax keeps the strip one card wide even when there are no pictures.
    content->setFixedSize(m_cardWidth * qMax(count, 1), cardHeight);
    // The pages stand side by side on the scrolled strip, one card width apart: the carousel's
    // page offsets.
    for (int i = 0; i < count; ++i) {
        auto *page = new QLabel(content);
        page->setGeometry(i * m_cardWidth, 0, m_cardWidth, cardHeight);
        page->setScaledContents(true);
        page->setAutoFillBackground(true);
        QPalette black = page->palette();
        black.setColor(QPalette::Window, style::color(style::kBlack));
        page->setPalette(black);
        const QString picture = image_newArr.at(i);
        // Paths that start with '/' or "http:" load from the network, and any other string is
        // looked up as a bundled image name.
        if (picture.startsWith(QLatin1Char('/')) || picture.startsWith(QLatin1String("http:")))
            foundation::webImage::setImageWithUrl(page, picture);
        else
            page->setPixmap(foundation::images::imageNamed(picture));

        auto *button = new QPushButton(content);
        button->setObjectName(QStringLiteral("bannerButton%1").arg(i));
        button->setGeometry(page->geometry());
        kit::style(button, kit::ButtonRole::Plain);
        button->setAccessibleName(titleArr.value(i));
        // The filter sees presses and moves on each button, so a finger that slides over a page
        // scrolls the card instead of only clicking.
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] { bannerButtonClicked(i); });
        m_pageButtons.append(button);
    }
    m_scrollView->setWidget(content);
    // This covers animated, dragged and direct scrolling alike, so the lit dot follows every
    // change of offset.
    connect(m_scrollView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &BannerPopup::scrollViewDidScroll);

    m_pageControl = new BannerPageDots(this);
    m_pageControl->setNumberOfPages(count);

    // The close picture sits on the card's top right corner, under the close area's corner.
    m_closePicture = new QLabel(this);
    m_closePicture->setPixmap(platform::Images::named(QStringLiteral("GuangGaoClose"), QSize(30, 30)));
    const adFrame::Frame placed =
        adFrame::place(this, m_scrollView, QSize(m_cardWidth, cardHeight), m_pageControl, 10, 10,
                       m_closePicture, QSize(80, 32));
    m_backView = placed.backdrop;

    // The close area reaches from the top of the screen down to the card, from 80 points left
    // of the card's right edge to the screen's.
    m_skip = new QPushButton(this);
    m_skip->setObjectName(QStringLiteral("bannerSkip"));
    m_skip->setAccessibleName(QStringLiteral("关闭"));
    kit::style(m_skip, kit::ButtonRole::Plain);
    // With a card spanning x 30 to 344, the area runs from x 265 to the widget's right edge and
    // from the top down to the card's top.
    adFrame::follow(m_skip, placed.cardSlot, [this](const QRect &card) {
        const int left = card.right() + 1 - 80;
        return QRect(left, 0, width() - left, card.top());
    });
    connect(m_skip, &QPushButton::clicked, this, &BannerPopup::skipTheAD);
    m_skip->raise();
}

int BannerPopup::currentPage() const
{
    if (!m_scrollView || m_cardWidth <= 0)
        return 0;
    // Integer division gives the page whose left edge is at or before the offset; an offset of 400
    // on a 315-wide card is page 1.
    return m_scrollView->horizontalScrollBar()->value() / m_cardWidth;
}

int BannerPopup::currentDot() const { return m_pageControl ? m_pageControl->currentPage() : 0; }

void BannerPopup::bannerButtonClicked(int index)
{
    if (image_newArr.isEmpty())
        return;
    const QString link = urlArr.value(index);
    if (link.isEmpty())
        return;
    // The advance ends for good before the ad is requested, so the carousel stops moving once a
    // banner is chosen.
    invalidateTimer();
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kFullScreenAd,
        shellApi::adLinkPayload({link, titleArr.value(index), remarkArray.value(index)}));
}

void BannerPopup::skipTheAD()
{
    invalidateTimer();
    platform::NotificationCenter::defaultCenter().post(foundation::notificationNames::kSkipAd);
}

void BannerPopup::createTimer()
{
    // A second call would start a second chain of ticks alongside the first.
    if (m_timerValid)
        return;
    m_timerValid = true;
    startTimer();
}

void BannerPopup::startTimer()
{
    if (!m_timerValid)
        return;
    // Each start takes a new number. A tick that fires after a later start, stopTimer() or
    // invalidateTimer() finds a different number and does nothing, so at most one chain ever
    // advances the card.
    const quint64 tick = ++m_tick;
    platform::UiClock::instance().singleShot(kAdvanceMs, this, [this, tick] {
        if (!m_timerValid || tick != m_tick)
            return;
        scrollViewScroll();
        // The next tick is scheduled only after this advance, which gives a steady kAdvanceMs
        // between pages.
        startTimer();
    });
}

void BannerPopup::stopTimer()
{
    // The next tick is put off indefinitely; the timer itself stays.
    ++m_tick;
}

void BannerPopup::invalidateTimer()
{
    // Unlike stopTimer(), this also blocks startTimer(), so a drag that ends afterwards cannot
    // revive the advance.
    m_timerValid = false;
    ++m_tick;
}

void BannerPopup::scrollViewScroll()
{
    if (!m_scrollView || m_cardWidth <= 0)
        return;
    // With three pages on a 315-wide card, an offset of 630 gives page 3. That is at least the
    // count, so the card jumps to 0 without animation.
    const int page = m_scrollView->horizontalScrollBar()->value() / m_cardWidth + 1;
    // Past the last page the card starts again at the first.
    if (page >= image_newArr.size())
        scrollTo(0, false);
    else
        scrollTo(page * m_cardWidth, true);
}

void BannerPopup::scrollTo(int offset, bool animated)
{
    QScrollBar *bar = m_scrollView->horizontalScrollBar();
    // A scaled duration of zero means animations are switched off, so the offset is set at once.
    if (!animated || platform::Animation::scaled(300) == 0) {
        bar->setValue(offset);
        return;
    }
    const int from = bar->value();
    // The guard stops the animation steps from writing to a scroll bar that has been destroyed
    // while the animation runs.
    QPointer<QScrollBar> guard(bar);
    platform::Animation::run(
        this, 300, from, offset,
        [guard](double v) {
            if (guard)
                guard->setValue(qRound(v));
        },
        {});
}

void BannerPopup::scrollViewDidScroll(int offset)
{
    const int pages = qMax(1, int(m_pageControl ? m_pageControl->numberOfPages() : 1));
    // An offset of 630 on a 315-wide card with three pages lights dot 2. The modulo keeps the
    // index below the page count.
    if (m_cardWidth > 0 && m_pageControl)
        m_pageControl->setCurrentPage((offset / m_cardWidth) % pages);
}

void BannerPopup::beginDragging() { stopTimer(); }

void BannerPopup::endDragging()
{
    // A single page has nothing to advance to.
    if (m_pageControl && m_pageControl->numberOfPages() == 1)
        return;
    if (image_newArr.size() > 1)
        startTimer();
}

bool BannerPopup::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QPushButton *>(watched);
    if (!button || !m_pageButtons.contains(button))
        return BaseWidget::eventFilter(watched, event);
    QScrollBar *bar = m_scrollView->horizontalScrollBar();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        m_pressed = true;
        m_dragging = false;
        // Global coordinates are used because the button moves with the strip during the drag;
        // local ones would shift under the finger.
        m_pressX = qRound(e->globalPosition().x());
        m_pressOffset = bar->value();
        break;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            break;
        auto *e = static_cast<QMouseEvent *>(event);
        const int dx = qRound(e->globalPosition().x()) - m_pressX;
        // Movement within 8 points still counts as a tap. Until then the events reach the button,
        // so a small wobble still clicks.
        if (!m_dragging && qAbs(dx) > 8) {
            m_dragging = true;
            beginDragging();
        }
        if (m_dragging) {
            // Consuming the move keeps the button from reacting to the drag.
            bar->setValue(m_pressOffset - dx);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const bool dragged = m_dragging;
        m_pressed = false;
        m_dragging = false;
        if (dragged) {
            // Paging: the card settles on the nearest page.
            const int page = qBound(0, (bar->value() + m_cardWidth / 2) / qMax(1, m_cardWidth),
                                    qMax(0, int(image_newArr.size()) - 1));
            scrollTo(page * m_cardWidth, true);
            // The button saw the press but never sees this release, so it is raised by hand.
            // Consuming the release means no click fires after a drag.
            button->setDown(false);
            endDragging();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return BaseWidget::eventFilter(watched, event);
}

namespace {

// Sample data for the registered screen: the three pictures repeat with i % 3, and each page has
// the same link and remark.
BannerPopup *demoBanner(int pages)
{
    auto *pop = new BannerPopup;
    // Banner pictures as the marketplace serves them (its image server draws one for any name).
    const QStringList bannerPictures = {QStringLiteral("/banner/summer.png"),
                                        QStringLiteral("/banner/winter.png"),
                                        QStringLiteral("/banner/spring.png")};
    for (int i = 0; i < pages; ++i) {
        pop->titleArr << QStringLiteral("暑期名师活动 %1").arg(i + 1);
        pop->urlArr << QStringLiteral("@do/activity/summer");
        pop->image_newArr << bannerPictures.value(i % bannerPictures.size());
        pop->remarkArray << QStringLiteral("名师一对一");
    }
    return pop;
}

}  // namespace

KW_REGISTER_SCREEN("BannerPopup", "full-screen banner, three pictures, the first shown",
                   [](platform::ScreenStage &stage) {
                       BannerPopup *pop = demoBanner(3);
                       // The popup covers the whole screen size, as the owner would place it.
                       pop->initUI(QRect(QPoint(), platform::Device::screenSizePoints()));
                       stage.window()->addOverlay(pop);
                       pop->show();
                       stage.settle(600);
                   })

}  // namespace shell
