/*
 * Builds the round avatars that the painted article rows draw, fetching each picture through the
 * shared image loader and keeping the clipped result. A call returns the cached circle for its
 * address and size when there is one. Otherwise it starts at most one fetch for that key and
 * returns a grey circle. When the fetch lands, the cache is filled and changed() asks the rows to
 * repaint.
 */
#include "articles/ArticlePictures.h"

#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/ui/ImageLoader.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace articles {

namespace style = foundation::style;

namespace {

QPixmap avatarCanvas(int w, int h)
{
    // The canvas is twice the point size at a device pixel ratio of 2, so a 40-point avatar is
    // 80×80 pixels; transparency lets the card show around the circle.
    QPixmap out(w * 2, h * 2);
    out.setDevicePixelRatio(2);
    out.fill(Qt::transparent);
    return out;
}

QPixmap circledAvatar(const QPixmap &picture, int side)
{
    QPixmap out = avatarCanvas(side, side);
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

QPixmap RowPictures::avatar(const QString &address, int side)
{
    const QUrl url = foundation::webImage::replaceUrl(address);
    // Address and side together make the key, e.g. "<address>@40", so one picture asked at two
    // sizes is fetched and kept once per size.
    const QString key = url.toString() + QLatin1Char('@') + QString::number(side);
    if (!url.isEmpty()) {
        if (const auto it = m_loaded.constFind(key); it != m_loaded.constEnd())
            return *it;
        // m_asked stops a second request for a key whose fetch is under way; a key stays asked
        // once requested, whatever the outcome.
        if (!m_asked.contains(key)) {
            m_asked.insert(key);
            platform::ImageLoader::shared().load(url, this, [this, key, side](const QPixmap &pm, bool ok) {
                // A failed or empty result caches nothing, so the grey circle keeps showing for
                // that key.
                if (!ok || pm.isNull())
                    return;
                m_loaded.insert(key, circledAvatar(pm, side));
                emit changed();
            });
        }
    }
    // An empty address, or a picture not loaded yet, gets the grey placeholder, painted anew on
    // each call.
    return circledAvatar(QPixmap(), side);
}

}  // namespace articles
