#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>

// Scaling and cropping of pictures before upload. These touch no widget, so they may run on a
// background thread (screens scale picked pictures off the main thread).
namespace foundation::images {

// Where a picture of `source` size is drawn inside a `target` canvas so that it fills the
// canvas and the excess is cut evenly from both sides of the longer dimension.
QRectF scaleAndCropRect(QSize source, QSize target);

// The picture scaled to fill exactly `target` pixels (scale factor 1, transparent canvas) and
// cropped centred. A null picture or an empty target gives a null picture ("could not scale
// image" is logged).
QImage imageByScalingAndCroppingForSize(const QImage &image, QSize target);

// A 1 × 1 picture of the colour (backgrounds of one colour stretch it).
QImage imageWithColor(const QColor &color);

// The picture drawn into `size` without keeping its proportions.
QImage scaleToSize(const QImage &image, QSize size);

}  // namespace foundation::images
