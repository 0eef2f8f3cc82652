/*
 * Shows a list of captioned pictures as full-screen pages that are swiped sideways. SlidePage
 * draws one picture centred and fitted to its page, zooms it with the wheel, and reports a
 * left-button release as a tap. PictureSlideshowScreen builds every page in viewDidLoad from the
 * slides and title set beforehand. It lays the pages on one wide strip inside a scroll area and
 * snaps swipes to page boundaries. It tracks the current page in m_index, which viewDidAppear and
 * showPage turn into a scroll offset and which the end of a swipe recomputes.
 */
#include "profile/PictureSlideshowScreen.h"

#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/core/Device.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTextEdit>
#include <QVBoxLayout>

namespace profile {

namespace style = foundation::style;

// ---- a page

SlidePage::SlidePage(QWidget *parent) : QWidget(parent) {}

void SlidePage::setPicture(const QPixmap &picture)
{
    // A null picture makes paintEvent draw nothing, so a page stays black until a load succeeds.
    m_picture = picture;
    update();
}

void SlidePage::setZoomScale(double zoom)
{
    // Wheel steps compound, so the clamp caps them: from 1.9 a zoom-in gives 2.09, which is stored
    // as 2.0.
    m_zoom = std::clamp(zoom, 1.0, 2.0);
    update();
}

void SlidePage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the picture inside the page keeping its aspect, then scales by the zoom. For example,
    // 400x300 on a 375x500 page fits to 375x281.25, and at zoom 2 it becomes 750x562.5.
    const QSizeF fitted = QSizeF(m_picture.size()).scaled(size(), Qt::KeepAspectRatio) * m_zoom;
    // Halving the leftover space centres the picture. When zoomed past the page the offset goes
    // negative (-187.5 in the example) and the widget clips the overflow evenly on both sides.
    p.drawPixmap(QRectF(QPointF(width() - fitted.width(), height() - fitted.height()) / 2, fitted),
                 m_picture, QRectF(m_picture.rect()));
}

void SlidePage::wheelEvent(QWheelEvent *event)
{
    // Any delta that is not upward, zero included, counts as a zoom-out step.
    setZoomScale(m_zoom * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
    event->accept();
}

void SlidePage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit tapped();
    // The QWidget handler leaves the event unaccepted, so parent widgets still receive the
    // release.
    QWidget::mouseReleaseEvent(event);
}

// ---- the viewer

PictureSlideshowScreen::PictureSlideshowScreen(QWidget *parent) : BaseScreen(parent) {}

// Reads m_slides and m_slideTitle, so setSlides or setDataArray and setSlideTitle must come before
// the screen loads.
void PictureSlideshowScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, m_slideTitle);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::color(style::kBlack));
    pal.setColor(QPalette::Base, style::color(style::kBlack));
    setPalette(pal);

    const QSize screen = platform::Device::screenSizePoints();
    const int w = screen.width();
    const int h = screen.height() - kViewTop;
    const int n = int(m_slides.size());
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pager shows no bar: a swipe or showPage() turns the pages.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Black behind the pictures, the pager's own ground included.
    m_scroll->setPalette(pal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scroll);
    // Placed by hand: the pages of the pager stand side by side on one strip, each page's texts
    // over its lower part.
    auto *strip = new QWidget;
    // With no slides the strip is still one screen wide rather than zero width.
    strip->setFixedSize(w * std::max(n, 1), h);
    strip->setPalette(pal);
    for (int i = 0; i < n; ++i) {
        const api::Slide &slide = m_slides.at(i);
        auto *page = new SlidePage(strip);
        // Page i starts at x = i*w; with w = 375, page 2 starts at 750.
        page->setGeometry(i * w, 0, w, h);
        const QUrl url = foundation::webImage::replaceUrl(slide.picture);
        // A failed load leaves the page without a picture.
        platform::ImageLoader::shared().load(url, page, [page](const QPixmap &pm, bool ok) {
            if (ok)
                page->setPicture(pm);
        });
        connect(page, &SlidePage::tapped, this, [this] { imageClick(); });
        m_pages.append(page);

        const auto textView = [strip](const QString &text, const QRect &frame) {
            auto *t = new QTextEdit(strip);
            t->setReadOnly(true);
            t->setFrameShape(QFrame::NoFrame);
            t->setGeometry(frame);
            t->setPlainText(text);
            // White text straight on the picture.
            QPalette pal = t->palette();
            pal.setColor(QPalette::Text, style::white());
            pal.setColor(QPalette::Base, Qt::transparent);
            t->setPalette(pal);
            t->viewport()->setAutoFillBackground(false);
            t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            return t;
        };
        // The caption sits at the page's left edge, 110 points above the strip's bottom.
        m_captions.append(textView(slide.title, QRect(i * w, h - 110, 100, 50)));
        // The counter shows one-based numbers, e.g. "2/5" for i = 1 of five slides.
        m_counters.append(textView(QStringLiteral("%1/%2").arg(i + 1).arg(n),
                                   QRect((i + 1) * w - 50, h - 110, 80, 50)));
    }
    m_scroll->setWidget(strip);
    // Swipes stop on whole pages.
    QScroller::grabGesture(m_scroll->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(m_scroll->viewport());
    QList<qreal> snaps;
    for (int i = 0; i < n; ++i)
        snaps.append(i * w);
    // One snap point per page start, so a swipe always rests on a whole page.
    scroller->setSnapPositionsX(snaps);
    connect(scroller, &QScroller::stateChanged, this, [this, w](QScroller::State state) {
        // Starting a drag puts the page being left back to zoom 1.
        if (state == QScroller::Dragging) {
            if (SlidePage *page = m_pages.value(m_index))
                page->setZoomScale(1);
        } else if (state == QScroller::Inactive) {
            // Once scrolling stops, the offset gives the page: an offset of 750 with w = 375 makes
            // m_index 2.
            m_index = m_scroll->horizontalScrollBar()->value() / w;
        }
    });
}

void PictureSlideshowScreen::viewDidAppear(bool animated)
{
    BaseScreen::viewDidAppear(animated);
    // The strip's width is known to the scroll bar once the screen is laid out.
    m_scroll->horizontalScrollBar()->setValue(platform::Device::screenSizePoints().width() * m_index);
}

void PictureSlideshowScreen::showPage(int index)
{
    // Out-of-range indexes are ignored and keep the current page.
    if (index < 0 || index >= m_pages.size())
        return;
    // m_pages.value returns nullptr for an index with no page, so a stale m_index is skipped.
    if (SlidePage *page = m_pages.value(m_index))
        page->setZoomScale(1);
    m_scroll->horizontalScrollBar()->setValue(index * platform::Device::screenSizePoints().width());
    m_index = index;
}

void PictureSlideshowScreen::imageClick()
{
    auto *nav = navigationController();
    if (!nav)
        return;
    // Toggles the bar with animation. Without a navigation controller a tap does nothing.
    nav->setNavigationBarHidden(!nav->isNavigationBarHidden(), true);
}

}  // namespace profile
