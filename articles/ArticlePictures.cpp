#include "articles/ArticlePictures.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/ui/ImageLoader.h"

#include <QPainter>
#include <QPainterPath>

namespace articles {

namespace style = foundation::style;

namespace {

QPixmap canvas(int w, int h)
{
    QPixmap out(w * 2, h * 2);
    out.setDevicePixelRatio(2);
    out.fill(Qt::transparent);
    return out;
}

void bubble(QPainter &p, const QRectF &r, bool filled)
{
    QPainterPath path;
    path.addRoundedRect(r.adjusted(0, 0, 0, -r.height() * 0.25), r.width() * 0.2, r.width() * 0.2);
    path.moveTo(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.25);
    path.lineTo(r.left() + r.width() * 0.25, r.bottom());
    path.lineTo(r.left() + r.width() * 0.5, r.bottom() - r.height() * 0.25);
    if (filled)
        p.fillPath(path, p.pen().color());
    else
        p.drawPath(path);
}

void heart(QPainter &p, const QRectF &r, bool filled)
{
    QPainterPath path;
    const qreal w = r.width(), h = r.height();
    path.moveTo(r.left() + w / 2, r.top() + h * 0.95);
    path.cubicTo(r.left() - w * 0.1, r.top() + h * 0.5, r.left() + w * 0.15, r.top() - h * 0.1,
                 r.left() + w / 2, r.top() + h * 0.28);
    path.cubicTo(r.left() + w * 0.85, r.top() - h * 0.1, r.left() + w * 1.1, r.top() + h * 0.5,
                 r.left() + w / 2, r.top() + h * 0.95);
    if (filled)
        p.fillPath(path, p.pen().color());
    else
        p.drawPath(path);
}

// The icons of the articles, drawn: `side` points square.
QPixmap drawn(const QString &name)
{
    const bool pressed = name.contains(QLatin1String("_press"));
    const QColor grey = style::secondary();
    const QColor accent = style::green();
    if (name.startsWith(QStringLiteral("文章_评论数")) || name.startsWith(QStringLiteral("文章_阅读数"))) {
        QPixmap pm = canvas(14, 14);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(grey, 1.2));
        if (name.contains(QStringLiteral("评论")))
            bubble(p, QRectF(1.5, 2, 11, 10), false);
        else {
            p.drawEllipse(QRectF(1, 3.5, 12, 7));
            p.setBrush(grey);
            p.drawEllipse(QPointF(7, 7), 1.8, 1.8);
        }
        return pm;
    }
    if (name.startsWith(QStringLiteral("点赞")) || name.startsWith(QStringLiteral("评论"))) {
        QPixmap pm = canvas(28, 28);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(pressed ? accent : grey, 1.6));
        if (name.startsWith(QStringLiteral("点赞")))
            heart(p, QRectF(5, 6, 18, 17), pressed);
        else
            bubble(p, QRectF(5, 6, 18, 17), pressed);
        return pm;
    }
    if (name.startsWith(QStringLiteral("文章详情_more"))) {
        QPixmap pm = canvas(24, 24);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(foundation::style::white());
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(5 + i * 7, 12), 2, 2);
        return pm;
    }
    if (name.startsWith(QStringLiteral("文章_分享")) || name.startsWith(QStringLiteral("文章_编辑")) ||
        name.startsWith(QStringLiteral("文章_删除"))) {
        QPixmap pm = canvas(16, 16);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(pressed ? style::color(style::kPlaceholder) : foundation::style::white(), 1.4));
        if (name.contains(QStringLiteral("分享"))) {
            p.drawLine(QPointF(4, 8), QPointF(12, 4));
            p.drawLine(QPointF(4, 8), QPointF(12, 12));
            p.setBrush(p.pen().color());
            for (const QPointF c : {QPointF(4, 8), QPointF(12, 4), QPointF(12, 12)})
                p.drawEllipse(c, 1.8, 1.8);
        } else if (name.contains(QStringLiteral("编辑"))) {
            p.drawLine(QPointF(4, 12), QPointF(12, 4));
            p.drawLine(QPointF(3, 14), QPointF(13, 14));
        } else {
            p.drawRect(QRectF(4.5, 5, 7, 9));
            p.drawLine(QPointF(3, 4), QPointF(13, 4));
            p.drawLine(QPointF(6.5, 2.5), QPointF(9.5, 2.5));
        }
        return pm;
    }
    if (name.startsWith(QLatin1String("teacher_result_delete"))) {
        QPixmap pm = canvas(30, 30);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(style::warning());
        p.drawEllipse(QRectF(5, 5, 20, 20));
        p.setPen(QPen(foundation::style::white(), 2));
        p.drawLine(QPointF(11, 11), QPointF(19, 19));
        p.drawLine(QPointF(19, 11), QPointF(11, 19));
        return pm;
    }
    return {};
}

QPixmap circle(const QPixmap &picture, int side)
{
    QPixmap out = canvas(side, side);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, side, side));
    p.setClipPath(clip);
    if (picture.isNull())
        p.fillRect(QRect(0, 0, side, side), style::separator());
    else
        p.drawPixmap(QRect(0, 0, side, side), picture);
    return out;
}

}  // namespace

QPixmap pictures::named(const QString &name)
{
    const QPixmap shipped = foundation::images::imageNamed(name);
    if (!shipped.isNull())
        return shipped;
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(name, drawn(name));
    return *it;
}

QPixmap RowPictures::avatar(const QString &address, int side)
{
    const QUrl url = foundation::webImage::replaceUrl(address);
    const QString key = url.toString() + QLatin1Char('@') + QString::number(side);
    if (!url.isEmpty()) {
        if (const auto it = m_loaded.constFind(key); it != m_loaded.constEnd())
            return *it;
        if (!m_asked.contains(key)) {
            m_asked.insert(key);
            platform::ImageLoader::shared().load(url, this, [this, key, side](const QPixmap &pm, bool ok) {
                if (!ok || pm.isNull())
                    return;
                m_loaded.insert(key, circle(pm, side));
                emit changed();
            });
        }
    }
    return circle(QPixmap(), side);
}

}  // namespace articles
