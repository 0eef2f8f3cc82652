#pragma once

// Pictures by name, from resources/images (compiled in under ":/images/").
//
//   QPixmap back = platform::Images::named("icon_back@3x.png");
//   QPixmap ok = platform::Images::named("success.png");   // finds success@2x.png too
//   QIcon tab = platform::Images::icon("tab_course");        // ".png" may be left out
//
// A name may carry "@2x"/"@3x" or not; the file for the screen's pixel ratio is used (every
// picture has a one-times variant made at build time), at its scale. A missing
// picture is never a crash: a drawn placeholder of `fallbackSize` points comes back and the
// name is logged once ("no picture named …"). The empty name is missing too here; the
// screens' foundation::images::imageNamed answers it with a null picture instead (a control
// made without a picture).

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace platform {

class Images final
{
public:
    static QPixmap named(const QString &name, const QSize &fallbackSize = QSize(40, 40));
    // The picture decoded at the size it is shown, `points` at the screen's pixel ratio: a
    // photo larger than its place (a header, a banner) is never held or scaled at full size,
    // and a JPEG is scaled while it is decoded. Decoded once per size; the placeholder when
    // the picture is missing.
    static QPixmap fitted(const QString &name, const QSize &points);
    static QIcon icon(const QString &name);
    // Whether a picture of that name exists (the placeholder does not count).
    static bool exists(const QString &name);
    // The resource path found for the name, empty when none: the file for the screen's pixel
    // ratio, or for `ratio`.
    static QString resourcePath(const QString &name);
    static QString resourcePath(const QString &name, qreal ratio);
    // The placeholder drawn for a missing picture.
    static QPixmap placeholder(const QSize &size);
    // A picture of one colour (bar and button backgrounds).
    static QPixmap withColor(const QColor &color, const QSize &size = QSize(1, 1));
};

}  // namespace platform
