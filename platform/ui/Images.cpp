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
#include <QRegularExpression>
#include <QSet>

namespace platform {

namespace {

struct Found {
    QString path;
    qreal scale = 1;
};

Found find(const QString &name)
{
    if (name.isEmpty())
        return {};
    static QMutex mutex;
    static QHash<QString, Found> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;

    // Split "icon_back@3x.png" into "icon_back" and "png", dropping a scale mark.
    static const QRegularExpression re(QStringLiteral("^(.*?)(@([23])x)?(\\.([A-Za-z]+))?$"));
    const auto m = re.match(name);
    const QString base = m.captured(1);
    const QString ext = m.captured(5);
    QStringList exts = ext.isEmpty() ? QStringList{QStringLiteral("png"), QStringLiteral("jpg"),
                                                   QStringLiteral("gif")}
                                     : QStringList{ext};
    Found found;
    for (const QString &e : exts) {
        for (const auto &[suffix, scale] : {std::pair{QStringLiteral("@3x"), 3.0},
                                            std::pair{QStringLiteral("@2x"), 2.0},
                                            std::pair{QString(), 1.0}}) {
            const QString path = QStringLiteral(":/images/") + base + suffix + QLatin1Char('.') + e;
            if (QFile::exists(path)) {
                found = {path, scale};
                break;
            }
        }
        if (!found.path.isEmpty())
            break;
    }
    cache.insert(name, found);
    return found;
}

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
    if (!size.isEmpty())
        reader.setScaledSize(size);
    QImage image = reader.read();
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
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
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
