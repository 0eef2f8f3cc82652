/*
 * Shows a tappable thumbnail that, when a press is released inside it, lays a full-screen pager of
 * picture pages over its window. Each page starts with a bundled placeholder and swaps in its
 * downloaded picture when the loader answers. The pager fades in: open() shows it transparent, and
 * 300 ms later a UI-clock timer paints it dark and emits opened(). close() clears the dark
 * background and emits closing(); the same delay later it hides the pager, emits closed() and
 * deletes it. The thumbnail keeps the pager in a guarded pointer, passes these signals on as its
 * four zoom signals, and forgets the pager on closed(), so a later tap builds a new one.
 */
#include "students/ZoomableThumbnail.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace students {

namespace style = foundation::style;

namespace {
constexpr int kFadeMs = 300;
constexpr int kTurnDistance = 30;  // a drag this long turns a page; shorter is a tap
}  // namespace

PagerPage::PagerPage(QWidget *parent) : QWidget(parent)
{
    // Mouse events pass through the page to the pager beneath it, which handles taps, drags and
    // wheel turns itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PagerPage::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PagerPage::setZoom(double zoom)
{
    // The zoom is clamped so the picture never shrinks below its fitted size or grows past twice
    // that size; for example 1.9 × 1.1 = 2.09 is stored as 2.0.
    m_zoom = qBound(1.0, zoom, 2.0);
    update();
}

void PagerPage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF fitted = m_picture.deviceIndependentSize();
    // The picture's own size is scaled into the page size times the zoom, keeping its aspect
    // ratio: a 200×100 picture in a 375×667 page at zoom 1 becomes 375×187.5.
    fitted.scale(QSizeF(size()) * m_zoom, Qt::KeepAspectRatio);
    // The picture is centred on both axes; when it is larger than the page, the offsets go
    // negative and it overflows equally on each side.
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
}

ZoomPager::ZoomPager(const QStringList &addresses, bool needZoom, QWidget *parent)
    : QWidget(parent), m_needZoom(needZoom)
{
    setObjectName(QStringLiteral("zoomPager"));
    // Every page shows this placeholder until its own picture arrives; a failed or empty load
    // leaves the placeholder in place.
    const QPixmap placeholder = foundation::images::imageNamed(QStringLiteral("laoshi.png"));
    for (const QString &address : addresses) {
        auto *page = new PagerPage(this);
        page->setPicture(placeholder);
        const QUrl url = foundation::webImage::replaceUrl(address);
        // An address that maps to no URL is never fetched, so its page keeps the placeholder.
        if (!url.isEmpty())
            platform::ImageLoader::shared().load(url, page, [page](const QPixmap &pm, bool ok) {
                if (ok && !pm.isNull())
                    page->setPicture(pm);
            });
        m_pages.append(page);
    }
}

ZoomPager *ZoomPager::open(QWidget *anchor, const QStringList &addresses, bool needZoom)
{
    // With no anchor the pager has no parent and stands as its own top-level widget.
    QWidget *host = anchor ? anchor->window() : nullptr;
    auto *pager = new ZoomPager(addresses, needZoom, host);
    if (auto *window = qobject_cast<platform::Window *>(host))
        window->addOverlay(pager);
    else if (host)  // without the phone's window the pager covers the host's window
        pager->setGeometry(host->rect());
    // Pages are placed only after the pager has its final geometry, because layoutPages() reads
    // the pager's width and height.
    pager->layoutPages();
    pager->show();
    pager->raise();
    // The guard lets the timer skip a pager that was deleted, or that began closing, before the
    // fade-in ended.
    QPointer<ZoomPager> guard(pager);
    platform::UiClock::instance().singleShot(kFadeMs, pager, [guard] {
        if (!guard || guard->m_closing)
            return;
        guard->m_dark = true;
        guard->update();
        emit guard->opened();
    });
    return pager;
}

PagerPage *ZoomPager::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

void ZoomPager::showPage(int index)
{
    if (m_pages.isEmpty())
        return;
    // Out-of-range indexes stop at the ends: with three pages, showPage(5) shows page 2 and
    // showPage(-1) shows page 0.
    m_current = qBound(0, index, int(m_pages.size()) - 1);
    layoutPages();
}

// Placed by hand: the pages stand side by side, the current one on the screen, and slide as a
// strip when another is shown.
void ZoomPager::layoutPages()
{
    // Page i sits (i − current) widths to the right: with current 1 and a width of 375, page 0 is
    // at x −375 and page 2 at 375.
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages.at(i)->setGeometry((i - m_current) * width(), 0, width(), height());
}

void ZoomPager::zoomBy(double factor)
{
    // Only the last page zooms, and only while it is the page shown.
    if (!m_needZoom || m_pages.isEmpty() || m_current != m_pages.size() - 1)
        return;
    lastPage()->setZoom(lastPage()->zoom() * factor);
}

void ZoomPager::close()
{
    // A second close during the fade-out does nothing, so closing() and closed() are each emitted
    // once.
    if (m_closing)
        return;
    m_closing = true;
    emit closing();
    m_dark = false;
    update();
    QPointer<ZoomPager> guard(this);
    // The delay matches the fade-in; deleteLater() comes after closed(), so receivers still get a
    // live sender.
    platform::UiClock::instance().singleShot(kFadeMs, this, [guard] {
        if (!guard)
            return;
        guard->hide();
        emit guard->closed();
        guard->deleteLater();
    });
}

void ZoomPager::paintEvent(QPaintEvent *)
{
    // Until the fade-in timer sets m_dark, and after close() clears it, the pager paints nothing
    // and the window shows through.
    if (!m_dark)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), style::text());
}

void ZoomPager::mousePressEvent(QMouseEvent *event) { m_pressAt = event->position().toPoint(); }

void ZoomPager::mouseReleaseEvent(QMouseEvent *event)
{
    // Only horizontal travel counts: a drag left of 30 or more shows the next page, a drag right
    // of 30 or more shows the previous one, and anything shorter closes the pager.
    const int dx = event->position().toPoint().x() - m_pressAt.x();
    if (dx <= -kTurnDistance)
        showPage(m_current + 1);
    else if (dx >= kTurnDistance)
        showPage(m_current - 1);
    else
        close();
}

void ZoomPager::wheelEvent(QWheelEvent *event)
{
    // A wheel turn upward multiplies the zoom by 1.1; any other delta, zero included, divides it
    // by 1.1.
    zoomBy(event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1);
}

void ZoomPager::resizeEvent(QResizeEvent *) { layoutPages(); }

ZoomableThumbnail::ZoomableThumbnail(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("图片"));
}

void ZoomableThumbnail::setPictureAddress(const QString &address)
{
    foundation::webImage::setImageWithUrl(this, address);
}

void ZoomableThumbnail::zoomInAction()
{
    // While a pager is open, another tap opens nothing.
    if (m_pager)
        return;
    emit imageWillZoomIn(this);
    m_pager = ZoomPager::open(this, m_imgArray, m_needZoom);
    connect(m_pager, &ZoomPager::opened, this, [this] { emit imageDidZoomIn(this); });
    connect(m_pager, &ZoomPager::closing, this, [this] { emit imageWillZoomOut(this); });
    connect(m_pager, &ZoomPager::closed, this, [this] {
        // The next tap builds the pager anew.
        m_pager = nullptr;
        emit imageDidZoomOut(this);
    });
    const QUrl extra = foundation::webImage::replaceUrl(m_urlstring);
    // The extra picture is fetched only when its address and mapped URL are both non-empty and the
    // pager has a last page to receive it.
    if (!m_urlstring.isEmpty() && !extra.isEmpty() && m_pager->lastPage()) {
        // A guarded pointer is used because the pager, and its pages with it, may be deleted
        // before the download answers.
        QPointer<PagerPage> last = m_pager->lastPage();
        platform::ImageLoader::shared().load(extra, last, [last](const QPixmap &pm, bool ok) {
            if (last && ok)
                last->setPicture(pm);
        });
    }
}

void ZoomableThumbnail::zoomOutAction()
{
    if (m_pager)
        m_pager->close();
}

void ZoomableThumbnail::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label, after the press slid off it, opens nothing.
    if (rect().contains(event->position().toPoint()))
        zoomInAction();
}

}  // namespace students
