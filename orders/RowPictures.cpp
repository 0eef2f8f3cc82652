/*
 * Caches circular avatars for painted rows. avatar looks up a key made of the resolved address and
 * the side, starts one load per key through ImageLoader, and returns a cached placeholder circle
 * until the loaded circle is stored and changed() is emitted.
 */
#include "orders/RowPictures.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/WebImage.h"
#include "platform/ui/ImageLoader.h"

#include <QPainter>
#include <QPainterPath>

namespace orders {

QPixmap RowPictures::circle(const QPixmap &picture, int side)
{
    // Twice the side in pixels at device pixel ratio 2: side 40 gives an 80×80 pixmap that paints
    // as 40×40 points. A null picture leaves it fully transparent.
    QPixmap out(side * 2, side * 2);
    out.setDevicePixelRatio(2);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, side, side));
    p.setClipPath(clip);
    if (!picture.isNull())
        p.drawPixmap(QRect(0, 0, side, side), picture);
    return out;
}

QPixmap RowPictures::avatar(const QString &address, const QString &placeholder, int side)
{
    const QUrl url = foundation::webImage::replaceUrl(address);
    // The side is part of the key, so one address at two sizes is cut and cached separately.
    const QString key = url.toString() + QLatin1Char('@') + QString::number(side);
    if (!url.isEmpty()) {
        if (const auto it = m_loaded.constFind(key); it != m_loaded.constEnd())
            return *it;
        // m_asked keeps a key from being requested again. A failed or null result stores nothing,
        // so that key keeps getting the placeholder.
        if (!m_asked.contains(key)) {
            m_asked.insert(key);
            platform::ImageLoader::shared().load(url, this,
                                                 [this, key, side](const QPixmap &pm, bool ok) {
                                                     if (!ok || pm.isNull())
                                                         return;
                                                     m_loaded.insert(key, circle(pm, side));
                                                     emit changed();
                                                 });
        }
    }
    const QString placeholderKey = placeholder + QLatin1Char('@') + QString::number(side);
    auto it = m_placeholders.find(placeholderKey);
    if (it == m_placeholders.end())
        it = m_placeholders.insert(placeholderKey,
                                   circle(foundation::images::imageNamed(placeholder), side));
    return *it;
}

}  // namespace orders
