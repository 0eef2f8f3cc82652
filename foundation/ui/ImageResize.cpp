/*
 * Works out where a picture must land to fill a canvas (scaleAndCropRect) and draws it there on a
 * fresh transparent canvas, which crops it by clipping. scaleToSize stretches instead of cropping.
 */
#include "foundation/ui/ImageResize.h"

#include "foundation/ui/Helpers.h"
#include "platform/core/Logging.h"

#include <QPainter>

namespace foundation::images {

QRectF scaleAndCropRect(QSize source, QSize target)
{
    const double w = source.width();
    const double h = source.height();
    const double W = target.width();
    const double H = target.height();
    // A source already of the target's size, or one with no width or height, simply spans the
    // whole canvas.
    if (source == target || w <= 0 || h <= 0) {
        return QRectF(0, 0, W, H);
    }
    const double widthFactor = W / w;
    const double heightFactor = H / h;
    const double f = qMax(widthFactor, heightFactor);
    const double sw = w * f;
    const double sh = h * f;
    // Example: 200 × 100 into 100 × 100 gives factors 0.5 and 1, so the scale is 1 and the rect is
    // (-50, 0, 200, 100); 50 pixels fall off each side.
    if (widthFactor < heightFactor) {
        return QRectF((W - sw) / 2, 0, sw, sh);
    }
    if (heightFactor < widthFactor) {
        return QRectF(0, (H - sh) / 2, sw, sh);
    }
    return QRectF(0, 0, sw, sh);
}

QImage imageByScalingAndCroppingForSize(const QImage &image, QSize target)
{
    if (image.isNull() || target.isEmpty()) {
        qCWarning(lcUi) << "could not scale image";
        return {};
    }
    QImage canvas(target, QImage::Format_ARGB32_Premultiplied);
    // Allocating the canvas can fail for a huge target, which leaves a null image.
    if (canvas.isNull()) {
        qCWarning(lcUi) << "could not scale image";
        return {};
    }
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(scaleAndCropRect(image.size(), target), image);
    p.end();
    return canvas;
}

QImage imageWithColor(const QColor &color) { return foundation::helpers::imageWithColor(color); }

QImage scaleToSize(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty()) {
        return {};
    }
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace foundation::images
