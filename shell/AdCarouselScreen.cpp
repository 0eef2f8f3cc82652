/*
 * Shows an advertisement as a rounded card of pictures placed side by side, which the user drags
 * or a three-second timer moves on, with page dots, a close area, and a tap that announces the
 * page's link. viewDidLoad builds one page per entry of image_newArr, taking a bundled picture by
 * name or fetching a web picture. image_newArr must therefore be filled before viewDidLoad with at
 * least pageCount() entries, and urlArr and titleArr are read by the same index. The shared state
 * is m_offset: dragging in eventFilter, the timer and scrollTo write it, setContentOffset also
 * wraps it and moves the dots, and layoutPages places every page from it. Taps and closing leave
 * the screen only as notifications.
 */
#include "shell/AdCarouselScreen.h"

#include "shell/AdFrame.h"
#include "shell/PictureButton.h"

#include "foundation/core/NotificationNames.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "shell/ShellApi.h"

#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace shell {

namespace kit = foundation::ui::kit;

namespace {

// One dot a page, the current one in the main green.
class PageDots final : public QWidget
{
public:
    using QWidget::QWidget;
    // Number of dots drawn; set once in viewDidLoad from pageCount().
    int count = 0;
    // Index of the green dot; setContentOffset updates it and repaints.
    int current = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int step = 14;
        // Dots are 14 points apart and the row is centred: with a width of 100 and two dots, left
        // is 36 and the centres fall at 43 and 57.
        const int left = (width() - count * step) / 2;
        for (int i = 0; i < count; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(i == current
                           ? foundation::style::green()
                           : foundation::style::color(foundation::style::kWhite,
                                                      foundation::style::kCarouselDotAlpha));
            p.drawEllipse(QPointF(left + i * step + step / 2.0, height() / 2.0), 3.5, 3.5);
        }
    }
};

}  // namespace

AdCarouselScreen::AdCarouselScreen(QWidget *parent) : platform::ViewController(parent) {}

AdCarouselScreen::~AdCarouselScreen() = default;

// Card width is the screen less 30 points on each side, never below 1, so the divisions by it in
// setContentOffset and the drag code cannot divide by zero; at 375 wide it is 315.
int AdCarouselScreen::pageWidth() const { return qMax(1, width() - 60); }

void AdCarouselScreen::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    resize(375, 667);
    // A single picture gets no timer, so it never moves by itself.
    if (pageCount() > 1)
        createTimer();
    setAttribute(Qt::WA_TranslucentBackground);

    const int w = pageWidth();
    // Pictures are 2:3 portrait; a width of 315 gives int(472.5) = 472 high.
    const int h = int(w * 1.5);
    m_scrollView = new QWidget(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->resize(w, h);
    // Rounded corners of radius 10.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, w, h), 10, 10);
    // The mask is a polygon approximation of the rounded path, so the corners are stepped rather
    // than antialiased.
    m_scrollView->setMask(QRegion(clip.toFillPolygon().toPolygon()));
    // Filtered so that eventFilter can turn presses and moves on the card into drags.
    m_scrollView->installEventFilter(this);

    for (int i = 0; i < pageCount(); ++i) {
        auto *page = new PictureButton(m_scrollView);
        page->backdrop = foundation::style::color(foundation::style::kBlack);
        // The index stored as "tag" is what eventFilter reads back to announce the right link.
        page->setProperty("tag", i);
        page->setObjectName(QStringLiteral("adPage%1").arg(i));
        // Presses land on the page buttons rather than on the card, so each page must be filtered
        // too.
        page->installEventFilter(this);
        const QString entry = image_newArr.at(i);
        if (entry.startsWith(QLatin1Char('/')) || entry.startsWith(QLatin1String("http:")) ||
            entry.startsWith(QLatin1String("https:"))) {
            // A path of the image server ("/ad/1.png") or a full address, by the image URL
            // rule; only web addresses are fetched, so a picture never comes from a local file.
            const QUrl url = foundation::webImage::replaceUrl(entry);
            // replaceUrl gives an empty URL for an entry it refuses, and that page then shows only
            // its black backdrop.
            if (url.isEmpty()) {
                qCWarning(lcUi).noquote() << "advertisement picture refused:" << entry;
            } else {
                // The guarded pointer lets the reply finish after the page is gone without
                // touching a deleted widget.
                QPointer<PictureButton> target(page);
                QNetworkReply *reply = m_pictures->get(QNetworkRequest(url));
                connect(reply, &QNetworkReply::finished, this, [reply, target] {
                    reply->deleteLater();
                    QPixmap pm;
                    // Data that does not decode as a picture leaves the page blank, with no retry.
                    if (target && pm.loadFromData(reply->readAll())) {
                        target->picture = pm;
                        target->update();
                    }
                });
            }
        } else {
            // Any other entry is a bundled picture name, loaded at the card's size.
            page->picture = platform::Images::named(entry, QSize(w, h));
        }
        m_pages.append(page);
    }

    auto *dots = new PageDots(this);
    dots->count = pageCount();
    m_pageControl = dots;

    auto *close = new QLabel(this);
    close->setObjectName(QStringLiteral("GuangGaoClose"));
    close->setPixmap(platform::Images::named(QStringLiteral("GuangGaoClose"), QSize(80, 32)));
    const adFrame::Frame placed =
        adFrame::place(this, m_scrollView, QSize(w, h), dots, 12, 9, close, QSize(80, 32));
    m_backView = placed.backdrop;
    layoutPages();

    // The close area, 120 × 80, ends on the card's top edge, 80 points left of its right edge:
    // larger than the picture, for a finger.
    m_skip = new QPushButton(this);
    m_skip->setObjectName(QStringLiteral("skip"));
    m_skip->setAccessibleName(QStringLiteral("关闭"));
    kit::style(m_skip, kit::ButtonRole::Plain);
    // The area is derived from the card's rectangle: it runs from 80 points left of the card's
    // right edge to 40 points beyond that edge.
    adFrame::follow(m_skip, placed.cardSlot, [](const QRect &card) {
        return QRect(card.right() + 1 - 80, card.top() - 80, 120, 80);
    });
    connect(m_skip, &QPushButton::clicked, this, &AdCarouselScreen::skipTheAD);
}

void AdCarouselScreen::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    // Once the timer is deleted, startTimer and stopTimer do nothing; only createTimer makes a
    // timer, and it is called from viewDidLoad alone.
    if (m_timer) {
        qCInfo(lcUi) << "单击停止按钮，取消定时器！！";
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

void AdCarouselScreen::createTimer()
{
    // Guards against a second timer connected to the same slot, which would advance two pages per
    // tick.
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(3000);
    connect(m_timer, &QTimer::timeout, this, &AdCarouselScreen::scrollViewScroll);
    startTimer();
}

void AdCarouselScreen::startTimer()
{
    if (m_timer)
        m_timer->start(3000);
}

void AdCarouselScreen::stopTimer()
{
    // The timer stays, as a timer set to the distant future would, but never fires.
    if (m_timer)
        m_timer->stop();
}

void AdCarouselScreen::scrollViewScroll()
{
    qCDebug(lcUi) << "定时器运转";
    // Targets the next page after the current one: at offset 315 with width 315 the target is 630,
    // and setContentOffset then wraps an offset past the last page back to 0.
    const int page = int(std::floor(m_offset / pageWidth()));
    scrollTo((page + 1) * double(pageWidth()), true);
}

void AdCarouselScreen::scrollTo(double offset, bool animated)
{
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    const double from = m_offset;
    QPointer<AdCarouselScreen> self(this);
    // Animates from the present offset to the target with duration 300 and no completion handler;
    // the guarded pointer stops updates once the screen is destroyed.
    platform::Animation::run(this, 300, from, offset,
                             [self](double x) {
                                 if (self)
                                     self->setContentOffset(x);
                             },
                             {});
}

void AdCarouselScreen::setContentOffset(double offset)
{
    const int w = pageWidth();
    m_offset = offset;
    // An offset more than one point past the last page's start snaps to the first page. With two
    // pages of 315, any offset above 316 becomes 0, so the timer's step from page 1 wraps around.
    if (m_offset - 1 > double(w) * (pageCount() - 1))
        m_offset = 0;
    const int dots = qMax(1, pageCount());
    // The modulo keeps the dot index in range, and qMax above prevents a division by zero when
    // there are no pages.
    m_currentPage = int(std::floor(m_offset / w)) % dots;
    // A static_cast of a null pointer stays null, so a destroyed dots view is skipped.
    if (auto *dotsView = static_cast<PageDots *>(m_pageControl.data())) {
        dotsView->current = m_currentPage;
        dotsView->update();
    }
    layoutPages();
}

void AdCarouselScreen::layoutPages()
{
    if (!m_scrollView)
        return;
    const int w = m_scrollView->width();
    const int h = m_scrollView->height();
    // Side by side, shifted by the carousel's offset.
    for (int i = 0; i < m_pages.size(); ++i) {
        // Page i sits at i × width − offset, truncated: at offset 157.5 with width 315, page 0 is
        // at −157 and page 1 at 157.
        if (m_pages[i])
            m_pages[i]->setGeometry(int(i * w - m_offset), 0, w, h);
    }
}

void AdCarouselScreen::bannerBtnClick(int index)
{
    if (pageCount() < 1 || index < 0)
        return;
    // value() returns an empty string for an index past the list, so a page whose link is missing
    // or empty does nothing when tapped.
    const QString link = urlArr.value(index);
    const QString title = titleArr.value(index);
    if (link.isEmpty())
        return;
    // The tap goes out as a notification carrying link, title and an empty third field; whoever
    // observes it acts on the link.
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kFullScreenAd,
        shellApi::adLinkPayload({link, title, QString()}));
}

void AdCarouselScreen::skipTheAD()
{
    // Closing is only announced; this screen does not remove itself.
    platform::NotificationCenter::defaultCenter().post(foundation::notificationNames::kSkipAd);
}

void AdCarouselScreen::scrollViewWillBeginDragging() { stopTimer(); }

// Resumes only with more than one page, matching viewDidLoad, which creates no timer for one.
void AdCarouselScreen::scrollViewWillEndDragging()
{
    if (pageCount() > 1)
        startTimer();
}

bool AdCarouselScreen::eventFilter(QObject *watched, QEvent *event)
{
    auto *page = qobject_cast<QPushButton *>(watched);
    // Only the card and its page buttons are handled here; every other object goes to the base
    // filter.
    const bool onPictures = watched == m_scrollView || (page && m_pages.contains(page));
    if (!onPictures)
        return platform::ViewController::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        m_dragging = true;
        m_dragMoved = false;
        m_dragStart = me->globalPosition().toPoint();
        m_dragStartOffset = m_offset;
        // Presses are consumed, so the page buttons never emit clicked; a tap is detected on
        // release below instead.
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            break;
        auto *me = static_cast<QMouseEvent *>(event);
        const int dx = me->globalPosition().toPoint().x() - m_dragStart.x();
        // A horizontal move of more than 6 points turns the press into a drag and stops the timer;
        // smaller moves still count as a tap.
        if (!m_dragMoved && qAbs(dx) > 6) {
            m_dragMoved = true;
            scrollViewWillBeginDragging();
        }
        if (m_dragMoved) {
            const double max = double(pageWidth()) * qMax(0, pageCount() - 1);
            // The offset follows the finger, clamped between 0 and the last page's start; with two
            // pages of 315 that range is 0 to 315.
            m_offset = qBound(0.0, m_dragStartOffset - dx, max);
            layoutPages();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_dragging)
            break;
        m_dragging = false;
        if (m_dragMoved) {
            scrollViewWillEndDragging();
            // Snaps to the nearest page: 200 / 315 rounds to 1, so the target is 315.
            scrollTo(std::round(m_offset / pageWidth()) * pageWidth(), true);
        } else if (page) {
            bannerBtnClick(page->property("tag").toInt());
        }
        return true;
    }
    default:
        break;
    }
    return platform::ViewController::eventFilter(watched, event);
}

// Demo registration with two bundled pictures; only the first has a link, so tapping the second
// does nothing.
KW_REGISTER_SCREEN("AdCarouselScreen", "full-screen advertisement carousel, two pictures",
                   [](platform::ScreenStage &stage) {
                       auto *ad = new AdCarouselScreen;
                       ad->image_newArr = {QStringLiteral("引导页1"), QStringLiteral("引导页3")};
                       ad->urlArr = {QStringLiteral("@do/activity/summer"), QString()};
                       ad->titleArr = {QStringLiteral("活动"), QString()};
                       stage.setRoot(ad);
                   })

}  // namespace shell
