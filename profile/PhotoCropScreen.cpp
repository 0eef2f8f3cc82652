/*
 * Shows a picture in a CropCanvas with a CropMask laid over it in the same grid cell, and on save
 * renders the whole screen and cuts out the mask's window. The canvas keeps a zoom, a content
 * offset, a drag pan and a separate pinch scale; the mask derives the window from the screen width
 * and the shape tag. The starting zoom makes the picture's shorter side span the screen width, and
 * wheel zoom is clamped to half and three times that. Save runs once, and both save and going back
 * reset the canvas offset.
 */
#include "profile/PhotoCropScreen.h"
#include "foundation/ui/Style.h"

#include "platform/core/Device.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"

#include <QGestureEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QWheelEvent>

namespace profile {

// The picture under the mask, as the phone's zooming scroll view shows it: drawn at a zoom,
// shifted by the content offset, moved by drags, zoomed by the wheel (within the bounds) and
// by a pinch (without).
class CropCanvas : public QWidget
{
public:
    // Pinch gestures are grabbed so that event() receives them. Opaque painting fits because
    // paintEvent fills every pixel black first.
    explicit CropCanvas(QWidget *parent) : QWidget(parent)
    {
        grabGesture(Qt::PinchGesture);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Resetting the pinch and the pan and then centring makes each new image start from the given
    // zoom in the middle.
    void setImage(const QImage &image, double zoom, double minZoom, double maxZoom)
    {
        m_image = image;
        m_zoom = zoom;
        m_min = minZoom;
        m_max = maxZoom;
        m_pinch = 1;
        m_pan = QPointF();
        m_centred = true;
        centre();
    }
    QSizeF contentSize() const { return QSizeF(m_image.size()) * m_zoom; }
    double zoom() const { return m_zoom; }
    double minZoom() const { return m_min; }
    double maxZoom() const { return m_max; }
    QPointF offset() const { return m_offset; }
    // Clears the offset and stops centring on resize; the pan and pinch are left as they are.
    void resetOffset()
    {
        m_centred = false;
        m_offset = QPointF(0, 0);
        update();
    }

protected:
    // The picture starts centred on the window, which sits in the middle of the screen: at the
    // starting zoom its shorter side spans the screen's width, so it covers the window whatever
    // its shape. It stays centred through the screen's layout until the teacher moves it.
    void centre()
    {
        const QSizeF content = contentSize();
        // Example: content 1000 points wide in a 375-point canvas gives an x offset of 312.5,
        // which puts the picture's middle at the canvas centre; content smaller than the canvas
        // gives a negative offset.
        m_offset = QPointF((content.width() - width()) / 2, (content.height() - height()) / 2);
        update();
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        if (m_centred)
            centre();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), foundation::style::color(foundation::style::kBlack));
        if (m_image.isNull())
            return;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF size = contentSize() * m_pinch;
        // The pinch scales about the centre of the unpinched content, because the extra width and
        // height are split evenly; at pinch 1 the origin is just the pan minus the offset.
        const QPointF origin = -m_offset + m_pan - QPointF(size.width() - contentSize().width(),
                                                            size.height() - contentSize().height()) / 2;
        p.drawImage(QRectF(origin, size), m_image);
    }
    void mousePressEvent(QMouseEvent *e) override { m_last = e->position(); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // Only left-button drags pan; a press only records the start point.
        if (!(e->buttons() & Qt::LeftButton))
            return;
        m_centred = false;
        m_pan += e->position() - m_last;
        m_last = e->position();
        update();
    }
    void wheelEvent(QWheelEvent *e) override
    {
        m_centred = false;
        // Each wheel step multiplies the zoom by 1.1 or divides it by 1.1. The clamp keeps it
        // within the bounds, so a step at a bound changes nothing.
        const double factor = e->angleDelta().y() > 0 ? 1.1 : 1 / 1.1;
        const double next = std::clamp(m_zoom * factor, m_min, m_max);
        // Zoom about the point under the cursor.
        const QPointF at = e->position() + m_offset - m_pan;
        // The content point under the cursor is scaled by next/zoom, and the offset is set so that
        // the same point stays under the cursor.
        m_offset = at * (next / m_zoom) - e->position() + m_pan;
        m_zoom = next;
        update();
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Gesture) {
            auto *ge = static_cast<QGestureEvent *>(e);
            if (auto *pinch = static_cast<QPinchGesture *>(ge->gesture(Qt::PinchGesture))) {
                if (pinch->state() == Qt::GestureStarted || pinch->state() == Qt::GestureUpdated) {
                    m_centred = false;
                    // The pinch multiplies m_pinch with no bound and leaves m_zoom alone, so
                    // zoomScale() and the bounds do not reflect it.
                    m_pinch *= pinch->scaleFactor();
                    update();
                }
                return true;
            }
        }
        return QWidget::event(e);
    }

private:
    QImage m_image;
    double m_zoom = 1;
    double m_min = 1;
    double m_max = 1;
    double m_pinch = 1;
    bool m_centred = true;
    QPointF m_offset;
    QPointF m_pan;
    QPointF m_last;
};

CropMask::CropMask(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

QRectF CropMask::cropFrame() const
{
    // The window's width is the screen width in points, not the mask's width, and it is centred in
    // the mask. With a 375-point screen, Wide gives 375×187.5 and Square gives 375×375.
    const double side = platform::Device::screenSizePoints().width();
    const double w = width();
    const double h = height();
    switch (m_fromSourceTag) {
    case PhotoCropScreen::Wide:
        return QRectF((w - side) / 2, (h - side / 2) / 2, side, side / 2);
    case PhotoCropScreen::Square:
        return QRectF((w - side) / 2, (h - side) / 2, side, side);
    default:
        // Any other tag, including the default 0, gives an empty window, so the mask dims
        // everything and draws no line.
        return QRectF();
    }
}

void CropMask::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRectF window = cropFrame();
    QPainterPath dim;
    dim.addRect(rect());
    // With odd-even filling, the outer rectangle and the window cancel inside the window, which
    // stays unpainted.
    if (!window.isEmpty())
        dim.addRect(window);
    dim.setFillRule(Qt::OddEvenFill);
    p.fillPath(dim, foundation::style::dim());
    if (window.isEmpty())
        return;
    QPainterPath line;
    line.addRect(window);
    // The window and the window inset by one point, filled odd-even, leave a one-point ring just
    // inside the window's edge.
    line.addRect(window.adjusted(1, 1, -1, -1));
    line.setFillRule(Qt::OddEvenFill);
    p.fillPath(line, foundation::style::color(foundation::style::kWhite, foundation::style::kCropLineAlpha));
}

PhotoCropScreen::PhotoCropScreen(QWidget *parent) : BaseScreen(parent) {}

// These report 0 until viewDidLoad has created the canvas.
double PhotoCropScreen::minimumZoomScale() const { return m_canvas ? m_canvas->minZoom() : 0; }
double PhotoCropScreen::maximumZoomScale() const { return m_canvas ? m_canvas->maxZoom() : 0; }
double PhotoCropScreen::zoomScale() const { return m_canvas ? m_canvas->zoom() : 0; }
QPointF PhotoCropScreen::contentOffset() const { return m_canvas ? m_canvas->offset() : QPointF(); }
QRectF PhotoCropScreen::cropFrame() const { return m_mask ? m_mask->cropFrame() : QRectF(); }

void PhotoCropScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("剪切图片"));
    m_saveButton = setRightButton(QStringLiteral("保存"), foundation::style::white());
    fillWith(this, foundation::style::color(foundation::style::kBlack));

    m_canvas = new CropCanvas(this);
    m_mask = new CropMask(this);
    m_mask->setFromSourceTag(m_tagSource);
    const double w = platform::Device::screenSizePoints().width();
    if (!m_baseImage.isNull()) {
        const int shorter = m_baseImage.width() > m_baseImage.height() ? m_baseImage.height()
                                                                       : m_baseImage.width();
        // Example: a 1200×800 picture on a 375-point screen gives 375/800 = 0.46875, with bounds
        // of about 0.234 and 1.406. A null picture keeps the zoom at 1.
        m_defaultZoom = w / shorter;
    }
    m_canvas->setImage(m_baseImage, m_defaultZoom, 0.5 * m_defaultZoom, 3 * m_defaultZoom);
    // The crop window: the picture and the mask with its hole lie one over the other, both over
    // the whole screen.
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_canvas, 0, 0);
    stack->addWidget(m_mask, 0, 0);
    m_canvas->show();
    m_mask->show();
    // The mask ignores mouse events, so drags and wheel events pass through it to the canvas
    // below.
    m_mask->raise();
}

void PhotoCropScreen::clickRightButton(QAbstractButton *button)
{
    Q_UNUSED(button);
    // m_done lets save run only once; going back sets it too.
    if (m_done)
        return;
    m_done = true;
    const QRectF window = cropFrame();
    QImage cut;
    if (!window.isEmpty()) {
        // What the teacher sees, mask and frame line included, at one pixel per point.
        QImage whole(size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(foundation::style::color(foundation::style::kBlack));
        // Renders this screen and its children, canvas and mask, into an image the widget's size,
        // so the cut includes the dimming and the frame line.
        render(&whole, QPoint(), QRegion(rect()), QWidget::DrawChildren);
        cut = QImage(window.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&cut);
        // The frame is in mask coordinates, which match the screen's because the mask fills the
        // zero-margin layout.
        p.drawImage(QRectF(QPointF(), QSizeF(cut.size())), whole, window);
    }
    // An empty window emits a null image.
    emit cropped(cut);
    m_canvas->resetOffset();
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void PhotoCropScreen::backToBeforeView()
{
    m_done = true;
    if (m_canvas)
        m_canvas->resetOffset();
    BaseScreen::backToBeforeView();
}

}  // namespace profile
