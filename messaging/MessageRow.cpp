/*
 * Works out where each part of a chat list row sits and paints it, without a widget per row. Time
 * rows are centred text; message rows have a round head picture, an optional sender name, the
 * bubble and a status area. geometry is the one place that decides positions, and paint uses it.
 * status decides what the status area holds for sent items. Both depend only on item fields and
 * the bubble's size, so painting may call them again and again. Head pictures combine the sender's
 * profile, the signed-in user's session values and reserved accounts, with a placeholder drawn
 * whenever no loaded pixmap is passed in.
 */
#include "messaging/MessageRow.h"

#include "foundation/ui/ImageNamed.h"

#include "foundation/model/SessionManager.h"
#include "foundation/ui/Style.h"
#include "messaging/ChatExtension.h"
#include "platform/ui/Images.h"
#include "shell/LocalizedString.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace messaging {

namespace style = foundation::style;
namespace ext = chatExtension;

namespace {

// All sizes are in points. The head picture is a 40-point square, 8 below the row's top and 15 in
// from its side's edge. The status area is a 20-point square.
constexpr int kHeadSide = 40;
constexpr int kHeadTop = 8;
constexpr int kHeadMargin = 15;
constexpr int kStatusSide = 20;

QFont smallFont() { return style::systemFont(12); }

QString teacherValue(const QString &key)
{
    return foundation::model::SessionManager::shared().userInfoValueForKey(key);
}

}  // namespace

// --- Time rows -----------------------------------------------------------------------------

void TimeRow::paint(QPainter *painter, const QRect &rect, const QString &text)
{
    painter->save();
    painter->setFont(smallFont());
    painter->setPen(style::secondary());
    painter->drawText(rect, Qt::AlignCenter, text);
    painter->restore();
}

// --- The head picture and the reuse identifier ----------------------------------------------

bool MessageRowBase::isOwn(const MessageItem &item)
{
    // When the session account is empty, no item counts as own, even one whose username is also
    // empty.
    const QString me = teacherValue(QStringLiteral("hxUseraccount"));
    return !me.isEmpty() && item.username == me;
}

QString MessageRowBase::placeHolderImage(bool own, const QString &gender)
{
    if (own)
        return gender == QStringLiteral("F") ? QStringLiteral("laoshi2@3x.png")
                                             : QStringLiteral("laoshi@3x.png");
    return foundation::images::studentPicture(gender);
}

MessageRowBase::HeadPicture MessageRowBase::headPicture(const MessageItem &item,
                                                        const QVariantMap &profile)
{
    QString gender;
    QString address;
    // The profile gives gender and picture address. An empty profile leaves both empty, so the
    // placeholder is chosen with an empty gender.
    if (!profile.isEmpty()) {
        gender = ext::text(profile, ext::kGender);
        address = ext::senderPicture(profile);
    }
    const bool own = isOwn(item);
    // Own items take the picture from the session instead, preferring the kAvatarNew value and
    // falling back to kAvatar when it is empty. Gender still comes from the profile.
    if (own) {
        const QString mine = teacherValue(ext::kAvatarNew);
        address = mine.isEmpty() ? teacherValue(ext::kAvatar) : mine;
    }
    // A reserved account overrides everything, own items included, with its fixed picture path and
    // the neutral placeholder.
    if (const std::optional<ext::ReservedAccount> reserved = ext::reservedAccount(item.username))
        return {reserved->picturePath, foundation::images::neutralPicture()};
    return {address, placeHolderImage(own, gender)};
}

QString MessageRowBase::cellIdentifierForMessageModel(const MessageItem &item)
{
    QString id = QStringLiteral("MessageCell");
    id += item.isSender ? QStringLiteral("Sender") : QStringLiteral("Receiver");
    // Types 1 to 5 index this table from zero. For example, a sent type 2 gives
    // "MessageCellSenderImage". Any other type adds no kind word, so all such rows on one side
    // share one identifier.
    static const char *const kinds[] = {"Text", "Image", "Video", "Location", "Audio"};
    if (item.type >= 1 && item.type <= 5)
        id += QLatin1String(kinds[item.type - 1]);
    return id;
}

// --- Message rows --------------------------------------------------------------------------

double MessageRow::bubbleViewHeightForMessageModel(const MessageItem &item)
{
    return Bubble::heightForItem(item);
}

int MessageRow::heightForRow(const MessageItem &item)
{
    // Example: a bubble 43.7 high gives 43 + 25 = 68, above both minimums, so the row is 76. A
    // received item with non-zero messageType and a 20-high bubble gives 45, raised to 80, so the
    // row is 88.
    const int height = int(std::floor(bubbleViewHeightForMessageModel(item))) + 25;
    const int minimum = !item.isSender && item.messageType != 0 ? 80 : 60;
    return std::max(height, minimum) + 8;
}

MessageRow::Status MessageRow::status(const MessageItem &item)
{
    Status s;
    if (!item.isSender)
        return s;
    // Statuses 0 and 3 show the retry image and 1 shows the spinner. Status 2 shows the read mark
    // only once the message has a read acknowledgement. Any other status, and every received item,
    // leaves the area hidden, and at most one of the three flags is ever set.
    switch (item.status()) {
    case 0:
    case 3:
        s.areaShown = true;
        s.retry = true;
        break;
    case 1:
        s.areaShown = true;
        s.spinner = true;
        break;
    case 2:
        s.readMark = item.message && item.message->isReadAcked;
        s.areaShown = s.readMark;
        break;
    default:
        break;
    }
    return s;
}

bool MessageRow::showsName(const MessageItem &item)
{
    return item.messageType != 0 && !item.isSender;
}

QString MessageRow::readMarkText() { return shell::localizedString(QStringLiteral("hasRead")); }

MessageRow::Geometry MessageRow::geometry(const MessageItem &item, const Bubble *bubble,
                                          int width)
{
    Geometry g;
    // The head sits at the right edge for sent items and at the left margin for received ones. For
    // example, a width of 375 puts a sent head at x 320.
    g.head = QRect(item.isSender ? width - kHeadMargin - kHeadSide : kHeadMargin, kHeadTop,
                   kHeadSide, kHeadSide);
    if (showsName(item)) {
        const QFontMetrics metrics(smallFont());
        // The name always starts at x 65, is 180 wide and is one small-font line high. Only
        // received items reach this point.
        g.name = QRect(kHeadSide + 25, g.head.top(), 180, metrics.height());
    }
    if (bubble) {
        const QSize size = bubble->sizeThatFits();
        // A sent bubble ends 5 left of the head. For example, a head at x 320 and a bubble 200
        // wide put the bubble at x 115. A received bubble starts at x 60, at y 25 below the name
        // when messageType is non-zero, otherwise level with the head's top.
        if (item.isSender)
            g.bubble = QRect(QPoint(g.head.left() - size.width() - 5, g.head.top()), size);
        else
            g.bubble = QRect(QPoint(60, item.messageType != 0 ? 25 : g.head.top()), size);
    }
    const Status s = status(item);
    if (s.areaShown) {
        const int w = s.readMark ? QFontMetrics(smallFont()).horizontalAdvance(readMarkText())
                                 : kStatusSide;
        // Without a bubble, the status box is placed against the head's left edge. The zero-width
        // anchor is as tall as the head, so the box still centres vertically.
        const QRect anchor = g.bubble.isNull() ? QRect(g.head.left(), g.head.top(), 0, kHeadSide)
                                               : g.bubble;
        // The box ends 5 left of the anchor and is centred on it vertically. For example, a bubble
        // at x 115, y 8, 60 high with a 20-wide box gives x 90, y 28. The read mark's width is its
        // text's advance.
        g.status = QRect(anchor.left() - 5 - w, anchor.top() + (anchor.height() - kStatusSide) / 2,
                         w, kStatusSide);
    }
    return g;
}

namespace {

void paintHead(QPainter *p, const QRect &rect, const QPixmap &picture)
{
    // Clipping to an ellipse inside rect draws the pixmap as a circle. save and restore keep the
    // clip and render hints out of later drawing.
    QPainterPath circle;
    circle.addEllipse(QRectF(rect));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->setClipPath(circle);
    p->drawPixmap(rect, picture);
    p->restore();
}

void paintSpinner(QPainter *p, const QRect &rect, int step)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->translate(QRectF(rect).center());
    for (int i = 0; i < 12; ++i) {
        QColor c = style::secondary();
        // Alpha drops by 18 per spoke after the brightest one, which is spoke step % 12. For
        // example, step 0 gives spoke 0 alpha 255 and spoke 11 alpha 57. Raising step moves the
        // bright spoke one place.
        c.setAlpha(255 - ((i + 12 - step % 12) % 12) * 18);
        p->setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
        // Each spoke runs from radius 4 to 8, and 12 turns of 30 degrees come back to the start.
        p->drawLine(QPointF(0, -4), QPointF(0, -8));
        p->rotate(30);
    }
    p->restore();
}

}  // namespace

void MessageRow::paint(QPainter *painter, const QRect &rect, const MessageItem &item,
                       const Bubble *bubble, const QVariantMap &profile,
                       const PaintContext &context)
{
    // Geometry is worked out for the row's width from origin zero, and each rect is then moved by
    // the row's top-left.
    const Geometry g = geometry(item, bubble, rect.width());
    const QPoint origin = rect.topLeft();
    QPixmap head = context.head;
    // Without a loaded head pixmap, the placeholder image is drawn. The address from headPicture
    // is not used here.
    if (head.isNull())
        head = platform::Images::named(headPicture(item, profile).placeholder,
                                       QSize(kHeadSide, kHeadSide));
    paintHead(painter, g.head.translated(origin), head);
    if (!g.name.isNull()) {
        painter->save();
        painter->setFont(smallFont());
        painter->setPen(style::secondary());
        painter->drawText(g.name.translated(origin), Qt::AlignLeft | Qt::AlignVCenter,
                          item.nickName);
        painter->restore();
    }
    if (bubble)
        bubble->paint(painter, g.bubble.translated(origin), context.bubble);
    const Status s = status(item);
    // The status box exists only when the area is shown, so the flags below only choose what it
    // holds.
    if (!g.status.isNull()) {
        const QRect area = g.status.translated(origin);
        if (s.spinner)
            paintSpinner(painter, area, context.spinnerStep);
        if (s.retry)
            painter->drawPixmap(QRect(area.topLeft(), QSize(kStatusSide, kStatusSide)),
                                platform::Images::named(QStringLiteral("messageSendFail.png"),
                                                        QSize(kStatusSide, kStatusSide)));
        if (s.readMark) {
            painter->save();
            painter->setFont(smallFont());
            painter->setPen(style::secondary());
            painter->drawText(area, Qt::AlignCenter, readMarkText());
            painter->restore();
        }
    }
}

QString MessageRow::accessibleText(const MessageItem &item, const Bubble *bubble)
{
    // A sent item always uses the fixed word for oneself. A received item without a nickname falls
    // back to the username.
    QString who = item.isSender ? QStringLiteral("我") : item.nickName;
    if (who.isEmpty())
        who = item.username;
    QString text = who + QStringLiteral("：")
                   + (bubble ? bubble->accessibleText() : QStringLiteral("[消息]"));
    const Status s = status(item);
    // Only one status is added: the spinner first, then retry, then the read mark.
    if (s.spinner)
        text += QStringLiteral("，发送中");
    else if (s.retry)
        text += QStringLiteral("，发送失败");
    else if (s.readMark)
        text += QStringLiteral("，") + readMarkText();
    return text;
}

}  // namespace messaging
