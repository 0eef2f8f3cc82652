/*
 * Implements the two ways of laying a popup over a window: PopupView, a dimmed full-area widget
 * holding a white box placed centred or at its bottom edge, and PopupPresenter, which wraps any
 * widget in a PopupLayer, optionally painted with a blurred snapshot of the window behind it.
 * PopupView goes from showOn (pick the host, lay over it, place the box, fade in) to slideOut or
 * removeFromSuperview, which detach it and delete it later. The presenter's dismiss finds the
 * layer again through the content's parent, so it only works on content that present placed there;
 * the layer owns the content and deleting it deletes both.
 */
#include "platform/ui/Popup.h"

#include "platform/ui/UiClock.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVariantAnimation>

namespace platform {

namespace {
constexpr int kFadeMs = 200;
constexpr int kSlideMs = 300;

// A null host falls back to the key window, which may itself be null; callers then return without
// showing anything.
QWidget *resolveHost(QWidget *host)
{
    return host ? host : static_cast<QWidget *>(Window::keyWindow());
}

// A Window places the layer itself; any other host gets the layer as a child covering its current
// rect, raised above its siblings.
void layOver(QWidget *layer, QWidget *host)
{
    if (auto *win = qobject_cast<Window *>(host)) {
        win->addOverlay(layer);
    } else {
        layer->setParent(host);
        layer->setGeometry(host->rect());
        layer->show();
        layer->raise();
    }
}

// The layer that PopupPresenter lays over the window.
class PopupLayer final : public QWidget
{
public:
    // The content is reparented into the layer, so deleting the layer deletes the content too.
    PopupLayer(QWidget *content, const QImage &backdrop)
        : m_content(content), m_backdrop(backdrop)
    {
        setObjectName(QStringLiteral("popupLayer"));
        content->setParent(this);
    }
    QPointer<QWidget> m_content;
    QImage m_backdrop;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Without a backdrop the layer paints nothing and the window shows through around the
        // content.
        if (m_backdrop.isNull())
            return;
        QPainter p(this);
        p.drawImage(rect(), m_backdrop);
        // Darkens the blurred snapshot slightly (alpha 60 of 255).
        p.fillRect(rect(), QColor(0, 0, 0, 60));
    }
    void resizeEvent(QResizeEvent *) override
    {
        if (m_content)
            m_content->setGeometry(rect());
    }
};

}  // namespace

PopupView::PopupView(QWidget *parent)
    : QWidget(parent), m_box(new QFrame(this)), m_dim(0, 0, 0, 128)
{
    setObjectName(QStringLiteral("popupView"));
    m_box->setObjectName(QStringLiteral("popupBox"));
    m_box->setStyleSheet(QStringLiteral("#popupBox { background: white; border-radius: 8px; }"));
    m_box->installEventFilter(this);
}

void PopupView::setBoxWidth(int width)
{
    m_boxWidth = width;
    placeBox();
}

void PopupView::setDimColor(const QColor &color)
{
    m_dim = color;
    update();
}

void PopupView::setBoxAtBottom(bool bottom)
{
    m_bottom = bottom;
    placeBox();
}

void PopupView::placeBox()
{
    // The box never outgrows the view: a 270 px box in a 240 px wide view becomes 240 px.
    const int w = std::min(m_boxWidth, width());
    m_box->setFixedWidth(w);
    // Wrapped texts (a long alert message) need the height for this width, not the height of
    // one unwrapped line.
    const QLayout *layout = m_box->layout();
    const int h = !layout                       ? m_box->height()
                  : layout->hasHeightForWidth() ? layout->totalHeightForWidth(w)
                                                : layout->sizeHint().height();
    // Height is capped the same way; centred means, for a 600 px view and a 200 px box, y = 200.
    m_box->setFixedHeight(std::min(h, height()));
    if (m_bottom)
        m_box->move((width() - w) / 2, height() - m_box->height());
    else
        m_box->move((width() - w) / 2, (height() - m_box->height()) / 2);
}

void PopupView::showOn(QWidget *host, bool animated)
{
    host = resolveHost(host);
    if (!host)
        return;
    layOver(this, host);
    // Set before placing so isShowing is already true while the box is being sized.
    m_showing = true;
    placeBox();
    if (animated)
        Animation::fade(this, 0.0, 1.0, kFadeMs, {});
}

void PopupView::slideOut(std::function<void()> done)
{
    // Guards against a second slide, and stops eventFilter from re-placing the box mid-slide,
    // which would snap it back.
    if (m_leaving)
        return;
    m_leaving = true;
    // The view may be deleted before the animation ends; done still runs in that case.
    QPointer<PopupView> self = this;
    auto finish = [self, done] {
        if (self)
            self->removeFromSuperview();
        if (done)
            done();
    };
    // Moves the box from where it is to y = height(), just past the view's bottom edge.
    Animation::run(
        this, kSlideMs, m_box->y(), height(),
        [this](double y) { m_box->move(m_box->x(), int(y)); }, finish);
}

void PopupView::removeFromSuperview()
{
    // Makes a second call a no-op, since the first has already cleared m_showing and the parent.
    if (!m_showing && !parentWidget())
        return;
    m_showing = false;
    hide();
    setParent(nullptr);
    emit removed();
    deleteLater();
}

void PopupView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_dim);
}

void PopupView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBox();
}

bool PopupView::eventFilter(QObject *watched, QEvent *event)
{
    // The box's layout asks for a new layout when its content changes; its size and place follow.
    if (watched == m_box && event->type() == QEvent::LayoutRequest && !m_leaving)
        placeBox();
    return QWidget::eventFilter(watched, event);
}

QImage PopupPresenter::blurred(const QImage &image, int radius)
{
    if (image.isNull())
        return image;
    // The blur effect only renders through a scene; white fill gives transparent parts of the
    // image a white ground.
    QGraphicsScene scene;
    auto *item = new QGraphicsPixmapItem(QPixmap::fromImage(image));
    auto *effect = new QGraphicsBlurEffect;
    effect->setBlurRadius(radius);
    effect->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(effect);
    scene.addItem(item);
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    scene.render(&p, QRectF(), QRectF(0, 0, image.width(), image.height()));
    return out;
}

QWidget *PopupPresenter::present(QWidget *content, bool animated, bool blurred, Window *window)
{
    // Null content or no window returns null and shows nothing.
    Window *win = window ? window : Window::keyWindow();
    if (!content || !win)
        return nullptr;
    QImage backdrop;
    if (blurred)
        backdrop = PopupPresenter::blurred(win->snapshot());
    auto *layer = new PopupLayer(content, backdrop);
    auto *vc = qobject_cast<ViewController *>(content);
    if (vc) {
        vc->loadViewIfNeeded();
        if (win->isVisible())
            vc->beginAppearanceTransition(true, animated);
    }
    win->addOverlay(layer);
    // Set after addOverlay, so the layer's rect already has its final size.
    content->setGeometry(layer->rect());
    content->show();
    QPointer<ViewController> guard = vc;
    // Not animated means a zero-length fade; the appearance transition still ends in its callback.
    Animation::fade(layer, 0.0, 1.0, animated ? kFadeMs : 0, [guard] {
        if (guard)
            guard->endAppearanceTransition();
    });
    return layer;
}

QWidget *PopupPresenter::layerFor(QWidget *content)
{
    if (!content)
        return nullptr;
    // Null for content that was never presented or now has some other parent.
    auto *layer = dynamic_cast<PopupLayer *>(content->parentWidget());
    return layer;
}

void PopupPresenter::dismiss(QWidget *content, bool animated, std::function<void()> done)
{
    QWidget *layer = layerFor(content);
    if (!layer)
        return;
    QPointer<ViewController> vc = qobject_cast<ViewController *>(content);
    if (vc)
        vc->beginAppearanceTransition(false, animated);
    QPointer<QWidget> guard = layer;
    // Order: end the transition, then detach and delete the layer with its content, then run done.
    Animation::fade(layer, 1.0, 0.0, animated ? kFadeMs : 0, [guard, vc, done] {
        if (vc)
            vc->endAppearanceTransition();
        if (guard) {
            guard->hide();
            guard->setParent(nullptr);
            guard->deleteLater();
        }
        if (done)
            done();
    });
}

}  // namespace platform
