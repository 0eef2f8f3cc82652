/*
 * Paints one coupon as a ticket widget whose geometry scales from a 640-wide design: the row
 * height, the text column and the right-hand offsets are the row width times a ratio over 640, in
 * integer arithmetic. Small text helpers derive the picture, amount, remark, validity and stamp
 * from the Coupon, and paintEvent draws them in layers: the ticket picture, then the amount, the
 * three text lines, the optional ribbon, the stamp and the tick. A left-button release inside the
 * widget emits clicked. NoCouponRow paints a framed placeholder of the same height and lets clicks
 * pass through it.
 */
#include "wallet/CouponRow.h"

#include "foundation/core/Bracketed.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"

#include <QMouseEvent>
#include <QPainter>

namespace wallet {

namespace style = foundation::style;

CouponRow::CouponRow(const Coupon &coupon, QWidget *parent) : QWidget(parent), m_coupon(coupon)
{
    // The height is fixed for a 375-wide screen whatever the real width: 375 * 272 / 640 = 159
    // after truncation.
    setFixedHeight(rowHeight(375));
    setAccessibleName(QStringLiteral("%1 %2").arg(coupon.title, amountText()));
}

int CouponRow::rowHeight(int width) { return width * 272 / 640; }

QString CouponRow::ticketPicture() const
{
    // A trial card gets its own ticket picture; every other coupon shares the voucher picture.
    return m_coupon.isTrialCard() ? QStringLiteral("免费试听卡.png") : QStringLiteral("代金券.png");
}

QString CouponRow::amountText() const
{
    return m_coupon.isTrialCard() ? QStringLiteral("%1小时").arg(m_coupon.money)
                                  : QStringLiteral("¥%1").arg(m_coupon.money);
}

QString CouponRow::remarkText() const
{
    return m_coupon.hasRemark ? foundation::text::bracketed(QString(), m_coupon.remark) : QString();
}

QString CouponRow::validityText() const
{
    // A coupon without a validity period reads "长期有效".
    return m_coupon.hasValidity ? m_coupon.validity : QStringLiteral("长期有效");
}

QString CouponRow::stampPicture() const
{
    // Type "1" gives the expired stamp and "2" the used one; any other type gives no stamp, and
    // paintEvent then skips it.
    if (m_coupon.type == QLatin1String("1"))
        return QStringLiteral("代金券已过期.png");
    if (m_coupon.type == QLatin1String("2"))
        return QStringLiteral("代金券已使用.png");
    return {};
}

// A 15-point margin is kept at the left and right and below the ticket: for a 375 x 159 row the
// ticket is (15, 0, 345, 144).
QRect CouponRow::ticketRect(QSize row) { return {15, 0, row.width() - 30, row.height() - 15}; }

// For a 375-wide row: 375 * 140 / 640 = 82.
int CouponRow::textLeft(int width) { return width * 140 / 640; }

void CouponRow::setTickVisible(bool visible)
{
    m_tick = visible;
    update();
}

void CouponRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int w = width();
    const int r = height();
    const QRect ticket = ticketRect(size());
    const QPixmap picture = platform::Images::named(ticketPicture(), ticket.size());
    p.drawPixmap(ticket, picture);

    // The amount: the figure large, the currency sign or unit in the label's size.
    const int x = textLeft(w);
    QFont small = style::systemFont(24);
    QFont large = style::systemFont(40);
    const QString figure = m_coupon.money;
    const QString before = m_coupon.isTrialCard() ? QString() : QStringLiteral("¥");
    const QString after = m_coupon.isTrialCard() ? QStringLiteral("小时") : QString();
    p.setPen(m_coupon.isTrialCard() ? style::orange() : style::warning());
    // The cursor advances by each piece's width, so the sign, the figure and the unit sit end to
    // end on the shared baseline 46. An empty sign or unit advances by zero.
    int cursor = x;
    const int baseline = 46;
    p.setFont(small);
    p.drawText(cursor, baseline, before);
    cursor += QFontMetrics(small).horizontalAdvance(before);
    p.setFont(large);
    p.drawText(cursor, baseline, figure);
    cursor += QFontMetrics(large).horizontalAdvance(figure);
    p.setFont(small);
    p.drawText(cursor, baseline, after);

    // Title, remark and validity, from the bottom up.
    p.setFont(style::systemFont(12));
    p.setPen(style::muted());
    // The three lines stack upward from the date. For a 375 x 159 row, 375 * 24 / 640 = 14 and
    // dateTop = 159 - 14 - 20 - 10 = 115; the remark is at 95 and the title at 75. Each line is w
    // - x - 20 wide.
    const int dateTop = (r - w * 24 / 640 - 20) - 10;
    p.drawText(QRect(x, dateTop, w - x - 20, 20), Qt::AlignLeft | Qt::AlignVCenter, validityText());
    p.drawText(QRect(x, dateTop - 20, w - x - 20, 20), Qt::AlignLeft | Qt::AlignVCenter, remarkText());
    p.drawText(QRect(x, dateTop - 40, w - x - 20, 20), Qt::AlignLeft | Qt::AlignVCenter, m_coupon.title);

    // The ribbon in the ticket's top right corner.
    if (ribbonVisible()) {
        const int b = ticket.width();
        // The ribbon fills the ticket's last quarter less 20 points. For a 345-wide ticket, b / 4
        // = 86, so ribbonW = 66 and left = 15 + 345 - 86 + 20 = 294. Its height keeps the
        // picture's 260:101 shape: 66 * 101 / 260 = 25.
        const int ribbonW = b / 4 - 20;
        const QRect ribbon(ticket.left() + b - b / 4 + 20, 10, ribbonW, ribbonW * 101 / 260);
        p.drawPixmap(ribbon, platform::Images::named(QStringLiteral("代金券满减.png"), ribbon.size()));
        p.setPen(style::white());
        QFont f = style::systemFont(11);
        p.setFont(f);
        // The text starts 6 points into the ribbon, and a long description is elided to that
        // width.
        const QRect textRect = ribbon.adjusted(6, 0, 0, 0);
        p.drawText(textRect, Qt::AlignCenter,
                   QFontMetrics(f).elidedText(m_coupon.description, Qt::ElideRight, textRect.width()));
    }

    const QString stamp = stampPicture();
    if (!stamp.isEmpty()) {
        // The stamp is a square half the row's height, placed r / 6 from the top. For 375 x 159 it
        // is 79 points wide at (262, 26).
        const int side = r / 2;
        const QRect where(w - w * 24 / 640 - side - 20, r / 6, side, side);
        p.drawPixmap(where, platform::Images::named(stamp, where.size()));
    }
    if (m_tick) {
        // The tick is a 25-point square near the right edge, just above the row's vertical middle.
        const QRect where(w - w * 24 / 640 - 45, r / 2 - 6, 25, 25);
        p.drawPixmap(where, platform::Images::named(QStringLiteral("teacherSafeguard_select.png"),
                                                    where.size()));
    }
}

void CouponRow::mouseReleaseEvent(QMouseEvent *event)
{
    // clicked is emitted only when the release is inside the widget, so dragging out of the row
    // cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

NoCouponRow::NoCouponRow(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(CouponRow::rowHeight(375));
    setAccessibleName(text());
    // Clicks pass through the placeholder to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NoCouponRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The same rectangle as ticketRect, so the placeholder lines up with the tickets.
    const QRect box(15, 0, width() - 30, height() - 15);
    p.fillRect(box, style::white());
    p.setPen(QPen(style::green(), 0.5));
    p.drawRect(box);
    p.setPen(style::muted());
    p.setFont(style::systemFont(14));
    p.drawText(box, Qt::AlignCenter, text());
}

}  // namespace wallet
