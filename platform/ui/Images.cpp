#include "platform/ui/Images.h"

#include "platform/core/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmapCache>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <array>

namespace platform {

namespace {

struct Found {
    QString path;
    qreal scale = 1;
};

qreal screenRatio() { return qApp ? qApp->devicePixelRatio() : 1.0; }

// The scales a picture is looked for at on a screen of `ratio`: first the smallest at least as
// fine as the screen (drawn as it is, or scaled down a little), then finer ones, then coarser
// ones. Every picture has a one-times variant made at build time, so a screen of ratio 1
// decodes the pixels it shows, not four or nine times as many.
std::array<int, 3> scaleOrder(qreal ratio)
{
    if (ratio <= 1.0)
        return {1, 2, 3};
    if (ratio <= 2.0)
        return {2, 3, 1};
    return {3, 2, 1};
}

Found find(const QString &name, qreal ratio)
{
    if (name.isEmpty())
        return {};
    const std::array<int, 3> order = scaleOrder(ratio);
    static QMutex mutex;
    static QHash<QString, Found> cache;
    const QString key = name + QLatin1Char('#') + QString::number(order[0]);
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;

    // Split "icon_back@3x.png" into "icon_back" and "png", dropping a scale mark.
    QStringView base(name);
    QStringView ext;
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && dot + 1 < base.size()
        && std::all_of(base.begin() + dot + 1, base.end(),
                       [](QChar c) { return c.isLetter() && c.unicode() < 128; })) {
        ext = base.mid(dot + 1);
        base = base.left(dot);
    }
    if (base.endsWith(u"@2x") || base.endsWith(u"@3x"))
        base.chop(3);
    const QStringList exts = ext.isEmpty() ? QStringList{QStringLiteral("png"), QStringLiteral("jpg"),
                                                         QStringLiteral("gif")}
                                           : QStringList{ext.toString()};
    const QString stem = QStringLiteral(":/images/") + base.toString();
    Found found;
    for (const QString &e : exts) {
        for (const int scale : order) {
            const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
            const QString path = stem + suffix + QLatin1Char('.') + e;
            if (QFile::exists(path)) {
                found = {path, qreal(scale)};
                break;
            }
        }
        if (!found.path.isEmpty())
            break;
    }
    cache.insert(key, found);
    return found;
}

Found find(const QString &name) { return find(name, screenRatio()); }

// A bundled picture, decoded once. The format is known from the name, so the reader is told
// not to ask every image plugin whether it reads the file first: that loads each plugin and
// its libraries, which showed in the start-up time of the main screen.
// `size` empty: as stored; otherwise decoded at that size in pixels.
QPixmap load(const QString &path, const QSize &size = QSize())
{
    const QString key = size.isEmpty() ? path
                                       : path + QStringLiteral("#%1x%2").arg(size.width()).arg(size.height());
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    const QByteArray format = QFileInfo(path).suffix().toLatin1().toLower();
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    // A picture within a pixel of its place (a 188-point photo in a 187-point header) is cut
    // to it rather than resampled: a resample is a whole pass over the picture, and blurs all
    // of it for one row.
    const QSize stored = reader.size();
    const bool cut = !size.isEmpty() && stored.isValid() && stored.width() >= size.width()
                     && stored.height() >= size.height() && stored.width() - size.width() <= 1
                     && stored.height() - size.height() <= 1;
    if (!size.isEmpty() && !cut)
        reader.setScaledSize(size);
    QImage image = reader.read();
    if (cut && !image.isNull() && image.size() != size)
        image = image.copy(QRect(QPoint(0, 0), size));
    if (image.isNull()) {
        image = QImage(path);  // a picture whose name tells its format wrong
        if (!image.isNull() && !size.isEmpty())
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    pm = QPixmap::fromImage(std::move(image));
    if (!pm.isNull())
        QPixmapCache::insert(key, pm);
    return pm;
}

}  // namespace

QString Images::resourcePath(const QString &name) { return find(name).path; }

QString Images::resourcePath(const QString &name, qreal ratio) { return find(name, ratio).path; }

bool Images::exists(const QString &name) { return !find(name).path.isEmpty(); }

QPixmap Images::named(const QString &name, const QSize &fallbackSize)
{
    const Found f = find(name);
    if (!f.path.isEmpty()) {
        QPixmap pm = load(f.path);
        if (!pm.isNull()) {
            pm.setDevicePixelRatio(f.scale);
            return pm;
        }
    }
    static QSet<QString> logged;
    if (!logged.contains(name)) {
        logged.insert(name);
        qCWarning(lcUi) << "no picture named" << name << "- drawing a placeholder";
    }
    return placeholder(fallbackSize);
}

QPixmap Images::fitted(const QString &name, const QSize &points)
{
    const Found f = find(name);
    const qreal ratio = screenRatio();
    if (!f.path.isEmpty() && !points.isEmpty()) {
        QPixmap pm = load(f.path, (QSizeF(points) * ratio).toSize());
        if (!pm.isNull()) {
            pm.setDevicePixelRatio(ratio);
            return pm;
        }
    }
    return named(name, points);
}

QIcon Images::icon(const QString &name) { return QIcon(named(name)); }

QPixmap Images::placeholder(const QSize &size)
{
    const QSize s = size.isValid() && !size.isEmpty() ? size : QSize(40, 40);
    QPixmap pm(s);
    pm.fill(QColor(QStringLiteral("#eaeaea")));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(QStringLiteral("#c8c8c8")), 1));
    p.drawRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
    // A small landscape: a sun and a hill, the usual sign of a picture not there.
    const qreal u = std::min(s.width(), s.height()) / 4.0;
    const QPointF c(s.width() / 2.0, s.height() / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(QStringLiteral("#c8c8c8")));
    p.drawEllipse(QPointF(c.x() + u * 0.6, c.y() - u * 0.6), u * 0.35, u * 0.35);
    QPolygonF hill;
    hill << QPointF(c.x() - u * 1.4, c.y() + u) << QPointF(c.x() - u * 0.3, c.y() - u * 0.3)
         << QPointF(c.x() + u * 0.5, c.y() + u * 0.4) << QPointF(c.x() + u * 1.4, c.y() + u);
    p.drawPolygon(hill);
    return pm;
}

QPixmap Images::withColor(const QColor &color, const QSize &size)
{
    QPixmap pm(size.isValid() ? size : QSize(1, 1));
    pm.fill(color);
    return pm;
}

}  // namespace platform
