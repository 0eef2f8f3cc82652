/*
 * Lays out and paints chat message bubbles for text, picture, video, location and voice messages.
 * forItem and heightForItem pick the bubble class from the item's numeric type. Each bubble paints
 * a nine-part stretched balloon first, then its content inside contentFrame, which leaves the
 * extra tail margin on the side the balloon points to. Taps come back as RowEvent values that
 * carry an event name and the message. Pictures scale their longer side to 120, location labels
 * are measured within 130 pixels, and voice bubbles lay out an icon, a duration label and an
 * unread dot relative to the tail.
 */
#include "messaging/Bubble.h"

#include "foundation/ui/Style.h"
#include "messaging/TextBubble.h"
#include "platform/ui/Images.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace messaging {

namespace style = foundation::style;

namespace {

// kInset is the margin on every side; kTail is the extra margin on the tail side, used by
// contentFrame and by the voice layout.
constexpr int kTail = 5;
constexpr int kInset = 8;
// The side used when a picture's size is unknown, and the length its longer side is scaled to.
constexpr double kPictureSide = 120;

// Draws `picture` over `target` the way a stretchable picture is drawn: the corners of
// `leftCap` × `topCap` (and the same less one on the right and bottom) keep their size, the
// middle stretches.
void drawStretched(QPainter *p, const QRect &target, const QPixmap &picture, int leftCap,
                   int topCap)
{
    if (picture.isNull() || target.isEmpty())
        return;
    // Caps and piece bounds are worked out in device-independent pixels; source rectangles are
    // multiplied back by dpr to address the pixmap's real pixels.
    const qreal dpr = picture.devicePixelRatio();
    const int pw = qRound(picture.width() / dpr);
    const int ph = qRound(picture.height() / dpr);
    // Caps are clamped to half the picture so the opposite corners never overlap.
    const int l = std::min(leftCap, pw / 2);
    const int t = std::min(topCap, ph / 2);
    // The right and bottom caps leave at least one source pixel to stretch and never exceed what
    // the target has left after the left cap. For example, a picture 40 wide with leftCap 20 into
    // a target 30 wide gives l = 20 and r = min(19, 10) = 10, so the middle column is empty.
    const int r = std::max(0, std::min(pw - l - 1, target.width() - l));
    const int b = std::max(0, std::min(ph - t - 1, target.height() - t));
    const int xs[4] = {0, l, pw - r, pw};
    const int ys[4] = {0, t, ph - b, ph};
    const int txs[4] = {target.left(), target.left() + l, target.right() + 1 - r,
                        target.right() + 1};
    const int tys[4] = {target.top(), target.top() + t, target.bottom() + 1 - b,
                        target.bottom() + 1};
    // Nine pieces are drawn; a piece with an empty target or source, such as the middle column in
    // the example above, is skipped.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // A QRect built from two corners includes both of them, hence the -1 here and the +1
            // on right() and bottom() above.
            const QRect dst(QPoint(txs[i], tys[j]), QPoint(txs[i + 1] - 1, tys[j + 1] - 1));
            const QRectF src(xs[i] * dpr, ys[j] * dpr, (xs[i + 1] - xs[i]) * dpr,
                             (ys[j + 1] - ys[j]) * dpr);
            if (dst.isValid() && src.width() > 0 && src.height() > 0)
                p->drawPixmap(QRectF(dst), picture, src);
        }
    }
}

QSizeF pictureSize(const MessageItem &item)
{
    const double w = item.size.width();
    const double h = item.size.height();
    // A zero width or height counts as unknown, and the picture is treated as a 120 square.
    if (w == 0 || h == 0)
        return QSizeF(kPictureSide, kPictureSide);
    return QSizeF(w, h);
}

// The bubble of a picture: its longer side 120 plus the margins.
QSizeF imageBubbleSize(const MessageItem &item)
{
    const QSizeF s = pictureSize(item);
    // A landscape picture gets a fixed width of 141 and a scaled height; for example, 240×120
    // gives 141×76. Otherwise the height is 136 and the width is scaled; for example, 120×240
    // gives 81×136.
    if (s.width() > s.height())
        return QSizeF(141, s.height() * kPictureSide / s.width() + 16);
    return QSizeF(s.width() * kPictureSide / s.height() + 21, 136);
}

QFont locationFont() { return style::systemFont(10); }

// `image` filling `target`, cropped to keep its proportion, with rounded corners.
void drawPicture(QPainter *p, const QRect &target, const QPixmap &picture)
{
    if (picture.isNull())
        return;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(target), 4, 4);
    p->save();
    p->setClipPath(clip);
    // The picture is scaled to cover the target and the clip path cuts off the excess. For
    // example, 200×100 into 100×100 stays 200×100 and loses 50 pixels on each side.
    const QSizeF scaled = picture.deviceIndependentSize().scaled(QSizeF(target.size()),
                                                                 Qt::KeepAspectRatioByExpanding);
    // QRect::center() of an inclusive rectangle rounds down (49 for a 100-wide rectangle from 0),
    // so 0.5 is added to move it half a pixel toward the middle.
    const QRectF dst(target.center().x() + 0.5 - scaled.width() / 2,
                     target.center().y() + 0.5 - scaled.height() / 2, scaled.width(),
                     scaled.height());
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawPixmap(dst, picture, QRectF(picture.rect()));
    p->restore();
}

}  // namespace

// --- Bubble --------------------------------------------------------------------------------

std::unique_ptr<Bubble> Bubble::forItem(const MessageItemPtr &item)
{
    if (!item)
        return nullptr;
    // Type 3 (video) is sized by ImageBubble::heightFor in heightForItem. Types outside 1 to 5 get
    // no bubble here and a height of 40 there.
    switch (item->type) {
    case 1:
        return std::make_unique<TextBubble>(item);
    case 2:
        return std::make_unique<ImageBubble>(item);
    case 3:
        return std::make_unique<VideoBubble>(item);
    case 4:
        return std::make_unique<LocationBubble>(item);
    case 5:
        return std::make_unique<VoiceBubble>(item);
    default:
        return nullptr;
    }
}

double Bubble::heightForItem(const MessageItem &item)
{
    switch (item.type) {
    case 1:
        return TextBubble::heightFor(item);
    case 2:
    case 3:
        return ImageBubble::heightFor(item);
    case 4:
        return LocationBubble::heightFor(item);
    case 5:
        return VoiceBubble::heightFor(item);
    default:
        return 40;
    }
}

QRect Bubble::contentFrame(const QSize &size, bool isSender)
{
    // A sender's tail is on the right, so its content starts at kInset and the tail margin comes
    // off the right side. For example, a 141×136 sender bubble gives QRect(8, 8, 120, 120), which
    // is the 120 picture inside imageBubbleSize's margins.
    return QRect(isSender ? kInset : kInset + kTail, kInset, size.width() - 2 * kInset - kTail,
                 size.height() - 2 * kInset);
}

void Bubble::paintBalloon(QPainter *painter, const QRect &rect) const
{
    // Each balloon picture has its own left cap, so a sender and a receiver keep different
    // unstretched left edges.
    if (isSender())
        drawStretched(painter, rect, platform::Images::named(QStringLiteral("chat_sender_bg")),
                      20, 20);
    else
        drawStretched(painter, rect, platform::Images::named(QStringLiteral("chat_receiver_bg")),
                      35, 20);
}

void Bubble::paint(QPainter *painter, const QRect &rect, const BubblePaintContext &) const
{
    paintBalloon(painter, rect);
}

std::optional<RowEvent> Bubble::tap(const QPoint &) const
{
    return event(rowEvents::kBubbleTap);
}

RowEvent Bubble::event(const QString &name) const
{
    RowEvent e;
    e.name = name;
    // The event carries the item's shared pointer, so the receiver gets the message itself.
    e.message = m_item;
    return e;
}

// --- Pictures ------------------------------------------------------------------------------

double ImageBubble::heightFor(const MessageItem &item)
{
    const double w = item.size.width();
    const double h = item.size.height();
    // This must give the same height as imageBubbleSize: a landscape 240×120 gives 76, and
    // anything else, zero sizes included, gives 136.
    if (w > h && w != 0 && h != 0)
        return h * kPictureSide / w + 16;
    return 136;
}

QSize ImageBubble::sizeThatFits() const
{
    const QSizeF s = imageBubbleSize(*m_item);
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QImage ImageBubble::localPicture() const
{
    // A sender's bubble shows its full image first and a receiver's shows the thumbnail first;
    // either falls back to the full image when its first choice is null.
    const QImage &first = isSender() ? m_item->image : m_item->thumbnailImage;
    return first.isNull() ? m_item->image : first;
}

void ImageBubble::paint(QPainter *painter, const QRect &rect,
                        const BubblePaintContext &context) const
{
    paintBalloon(painter, rect);
    const QRect content = contentFrame(rect.size(), isSender()).translated(rect.topLeft());
    QPixmap picture = QPixmap::fromImage(localPicture());
    // The remote picture is asked for only when there is no local one, the context supplies a
    // loader and the URL is valid; if all of these fail, the download-failure picture is drawn.
    if (picture.isNull() && context.remotePicture && m_item->imageRemoteURL.isValid())
        picture = context.remotePicture(m_item->imageRemoteURL);
    if (picture.isNull())
        picture = platform::Images::named(QStringLiteral("imageDownloadFail.png"));
    drawPicture(painter, content, picture);
}

std::optional<RowEvent> ImageBubble::tap(const QPoint &) const
{
    return event(rowEvents::kImageBubbleTap);
}

QString ImageBubble::accessibleText() const { return QStringLiteral("[图片]"); }

QRect VideoBubble::playButtonRect(const QSize &bubbleSize) const
{
    // The play button is a 50×50 square centred in the bubble.
    return QRect((bubbleSize.width() - 50) / 2, (bubbleSize.height() - 50) / 2, 50, 50);
}

void VideoBubble::paint(QPainter *painter, const QRect &rect,
                        const BubblePaintContext &context) const
{
    ImageBubble::paint(painter, rect, context);
    painter->drawPixmap(playButtonRect(rect.size()).translated(rect.topLeft()),
                        platform::Images::named(QStringLiteral("chat_video_play.png"),
                                                QSize(50, 50)));
}

std::optional<RowEvent> VideoBubble::tap(const QPoint &point) const
{
    // The hit test uses sizeThatFits rather than the painted rectangle, so `point` must be
    // relative to the bubble's top-left corner. A tap outside the button opens the picture, as it
    // would in an ImageBubble.
    if (playButtonRect(sizeThatFits()).contains(point))
        return event(rowEvents::kVideoTap);
    return event(rowEvents::kImageBubbleTap);
}

QString VideoBubble::accessibleText() const { return QStringLiteral("[视频]"); }

// --- Location ------------------------------------------------------------------------------

QSize LocationBubble::sizeThatFits() const
{
    const QFontMetricsF metrics(locationFont());
    // Wrapping anywhere within a 130×25 box keeps the measured width at most 130. An address
    // narrower than 95 gets a fixed width of 116; otherwise the measured width plus 21 is used, so
    // 100 gives 121. The height is always 111.
    const QRectF measured = metrics.boundingRect(QRectF(0, 0, 130, 25),
                                                 Qt::TextWrapAnywhere, m_item->address);
    const double width = std::min(130.0, measured.width());
    return QSize(width < 95 ? 116 : int(std::ceil(width)) + 21, 111);
}

void LocationBubble::paint(QPainter *painter, const QRect &rect,
                           const BubblePaintContext &) const
{
    paintBalloon(painter, rect);
    const QRect preview = contentFrame(rect.size(), isSender()).translated(rect.topLeft());
    drawStretched(painter, preview,
                  platform::Images::named(QStringLiteral("chat_location_preview")), 10, 10);
    // The label is a 25-pixel strip 5 pixels above the preview's bottom edge; clipping keeps a
    // long address from drawing outside it.
    const QRect label(preview.left() + 5, preview.top() + preview.height() - 30,
                      preview.width() - 10, 25);
    painter->save();
    painter->setFont(locationFont());
    painter->setPen(style::white());
    painter->setClipRect(label);
    painter->drawText(label, Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignVCenter,
                      m_item->address);
    painter->restore();
}

std::optional<RowEvent> LocationBubble::tap(const QPoint &) const
{
    return event(rowEvents::kLocationBubbleTap);
}

QString LocationBubble::accessibleText() const
{
    return QStringLiteral("[位置] ") + m_item->address;
}

// --- Voice ---------------------------------------------------------------------------------

QRect VoiceBubble::animationRect(const QSize &size) const
{
    // The 12×20 icon is centred vertically. A sender's icon sits inside the right margin and tail,
    // so a bubble 100 wide gives x = 100 − 5 − 12 − 8 = 75; a receiver's sits just after the tail
    // on the left.
    const int y = (size.height() - 20) / 2;
    if (isSender())
        return QRect(size.width() - kTail - 12 - kInset, y, 12, 20);
    return QRect(kInset + kTail, y, 12, 20);
}

QRect VoiceBubble::timeRect(const QSize &size) const
{
    const QRect picture = animationRect(size);
    const int y = picture.top() + (picture.height() - 15) / 2;
    if (isSender())
        return QRect(picture.left() - 35, y, 30, 15);
    return QRect(picture.right() + 1 + 10, y, 30, 15);
}

QRect VoiceBubble::unplayedMarkRect(const QSize &size) const
{
    // Only a received voice that has not been played gets a mark. The null QRect returned
    // otherwise is what paint checks before drawing.
    if (isSender() || m_item->isPlayed)
        return QRect();
    const QRect label = timeRect(size);
    // The 10×10 mark is centred on the right end of the time label and starts 5 pixels above the
    // bubble's top edge.
    return QRect(label.left() + label.width() - 5, -5, 10, 10);
}

QString VoiceBubble::timeText() const
{
    // A time of 0 shows no label; 12 shows "12'".
    return m_item->time != 0 ? QStringLiteral("%1'").arg(m_item->time) : QString();
}

QString VoiceBubble::pictureName(int frame) const
{
    if (!m_item->isPlaying)
        return isSender() ? QStringLiteral("chat_sender_audio_playing_full")
                          : QStringLiteral("chat_receiver_audio_playing_full");
    // The frame is brought into 0 to 3 even when it is negative; for example, -1 gives 3.
    const int step = ((frame % 4) + 4) % 4;
    return isSender() ? QStringLiteral("chat_sender_audio_playing_00%1").arg(step)
                      : QStringLiteral("chat_receiver_audio_playing00%1").arg(step);
}

void VoiceBubble::paint(QPainter *painter, const QRect &rect,
                        const BubblePaintContext &context) const
{
    paintBalloon(painter, rect);
    const QSize size = rect.size();
    painter->drawPixmap(animationRect(size).translated(rect.topLeft()),
                        platform::Images::named(pictureName(context.animationFrame),
                                                QSize(12, 20)));
    painter->save();
    painter->setFont(style::systemFont(14, true));
    painter->setPen(style::secondary());
    painter->drawText(timeRect(size).translated(rect.topLeft()), Qt::AlignCenter, timeText());
    const QRect mark = unplayedMarkRect(size);
    // A null mark means nothing to draw.
    if (!mark.isNull()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(style::warning());
        painter->drawRoundedRect(QRectF(mark.translated(rect.topLeft())), 3, 3);
    }
    painter->restore();
}

std::optional<RowEvent> VoiceBubble::tap(const QPoint &) const
{
    return event(rowEvents::kAudioBubbleTap);
}

QString VoiceBubble::accessibleText() const
{
    QString text = QStringLiteral("[语音] %1秒").arg(m_item->time);
    // Only a received voice that has not been played adds the unplayed note, matching
    // unplayedMarkRect.
    if (!isSender() && !m_item->isPlayed)
        text += QStringLiteral("，未播放");
    return text;
}

}  // namespace messaging
