/*
 * Implements the guide's drawn views. GuideArt is a transparent widget that hands its painter and
 * its full rect to a stored drawing function, after rotating the painter when an angle is set. The
 * static factories return those functions, one per picture, each drawing in proportion to the rect
 * it gets. The cards share paintCard for their shadow, white face and titled green band. Each
 * paint event starts with a new QPainter, so the functions change pen, brush and font freely.
 */
#include "shell/GuideArt.h"

#include "foundation/ui/Style.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace shell {

namespace style = foundation::style;

GuideArt::GuideArt(Painter painter, QWidget *parent)
    : QWidget(parent), m_painter(std::move(painter))
{
    // Only the drawn shapes cover the page behind.
    setAttribute(Qt::WA_TranslucentBackground);
}

void GuideArt::setAngle(double radians)
{
    // Stored then repainted, so animating the angle property redraws each step.
    m_angle = radians;
    update();
}

void GuideArt::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_angle != 0) {
        // Turned about the top centre, as a bell hangs.
        p.translate(width() / 2.0, 0);
        p.rotate(qRadiansToDegrees(m_angle));
        p.translate(-width() / 2.0, 0);
    }
    // An empty function leaves the widget blank.
    if (m_painter)
        m_painter(p, QRectF(rect()));
}

namespace {

// A white card with its shadow and a green band across its top that carries `title`; the font
// is left bold at 16 points.
void paintCard(QPainter &p, const QRectF &card, const QString &title)
{
    p.setPen(Qt::NoPen);
    p.setBrush(style::color(style::kBlack, style::kArtShadowAlpha));
    // The shadow is the card moved 4 right and 6 down, so callers shrink the card by 6 to keep it
    // inside their rect.
    p.drawRoundedRect(card.translated(4, 6), 14, 14);
    p.setBrush(style::white());
    p.drawRoundedRect(card, 14, 14);
    p.setBrush(style::green());
    p.drawRoundedRect(QRectF(card.left(), card.top(), card.width(), 40), 14, 14);
    // The 40-high band is rounded at all four corners; this 14-high rectangle at its foot squares
    // the lower corners so only the top ones stay rounded.
    p.drawRect(QRectF(card.left(), card.top() + 26, card.width(), 14));
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(style::white());
    p.drawText(QRectF(card.left() + 16, card.top(), card.width() - 32, 40), Qt::AlignVCenter,
               title);
}

}  // namespace

GuideArt::Painter GuideArt::orderCard()
{
    return [](QPainter &p, const QRectF &r) {
        // For a 320 by 186 view the card is 314 by 180, and its shadow reaches exactly x 318 and y
        // 186.
        paintCard(p, r.adjusted(0, 0, -6, -6), QStringLiteral("预约信息"));
        QFont f = p.font();
        f.setBold(false);
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(style::text());
        const QStringList lines = {QStringLiteral("学生：小明"), QStringLiteral("科目：初二数学"),
                                   QStringLiteral("地址：朝阳区望京街道")};
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRectF(r.left() + 16, r.top() + 52 + i * 26, r.width() - 40, 24),
                       Qt::AlignVCenter, lines[i]);
        p.setPen(Qt::NoPen);
        p.setBrush(style::cyan());
        // The pill is 96 by 30, 20 in from the right edge and 14 up from the bottom: in a 320 by
        // 186 view it spans x 204 to 300 and y 142 to 172.
        p.drawRoundedRect(QRectF(r.right() - 116, r.bottom() - 44, 96, 30), 15, 15);
        p.setPen(style::white());
        p.drawText(QRectF(r.right() - 116, r.bottom() - 44, 96, 30), Qt::AlignCenter,
                   QStringLiteral("马上联系"));
    };
}

GuideArt::Painter GuideArt::tick()
{
    return [](QPainter &p, const QRectF &r) {
        p.setPen(Qt::NoPen);
        p.setBrush(style::white());
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        // The stroke scales with the view: a 44-wide tick gets a pen about 4.9 wide.
        QPen pen(style::green(), r.width() / 9.0, Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath path;
        path.moveTo(r.left() + r.width() * 0.27, r.top() + r.height() * 0.52);
        path.lineTo(r.left() + r.width() * 0.44, r.top() + r.height() * 0.68);
        path.lineTo(r.left() + r.width() * 0.74, r.top() + r.height() * 0.36);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
}

GuideArt::Painter GuideArt::coin()
{
    return [](QPainter &p, const QRectF &r) {
        p.setPen(QPen(style::color(style::kGuideCoinRim), 2));
        p.setBrush(style::color(style::kGuideCoin));
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
        QFont f = p.font();
        f.setPixelSize(int(r.height() * 0.5));
        f.setBold(true);
        p.setFont(f);
        p.setPen(style::color(style::kGuideCoinMark));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("¥"));
    };
}

GuideArt::Painter GuideArt::wallet()
{
    return [](QPainter &p, const QRectF &r) {
        // Coordinates here start at 0, not at r's corner; paintEvent passes rect(), whose corner
        // is the origin.
        const qreal w = r.width();
        const qreal h = r.height();
        // The back of the open wallet, its front, then the strap with its clasp.
        p.setPen(Qt::NoPen);
        p.setBrush(style::color(style::kWhite, 150));
        p.drawRoundedRect(QRectF(w * 0.04, 0, w * 0.92, h * 0.5), 12, 12);
        p.setBrush(style::color(style::kBlack, style::kArtShadowAlpha));
        // The front is drawn 4 narrower and 4 shorter than the space. Its shadow ends at the
        // rect's bottom edge and 2 short of its right edge.
        p.drawRoundedRect(QRectF(4, h * 0.16 + 6, w - 6, h * 0.84 - 6), 16, 16);
        p.setBrush(style::white());
        p.drawRoundedRect(QRectF(0, h * 0.16, w - 4, h * 0.84 - 4), 16, 16);
        p.setBrush(style::color(style::kGuideCoin));
        const QRectF strap(w * 0.64, h * 0.42, w * 0.36 - 4, h * 0.30);
        p.drawRoundedRect(strap, 10, 10);
        p.setBrush(style::color(style::kGuideCoinRim));
        // The clasp is centred half the strap's height in from its left end, with a radius of 18%
        // of that height.
        p.drawEllipse(QPointF(strap.left() + strap.height() / 2, strap.center().y()),
                      strap.height() * 0.18, strap.height() * 0.18);
        QFont f = p.font();
        f.setPixelSize(int(h * 0.22));
        f.setBold(true);
        p.setFont(f);
        p.setPen(style::color(style::kGuideBlue));
        p.drawText(QRectF(w * 0.08, h * 0.42, w * 0.5, h * 0.30), Qt::AlignCenter,
                   QStringLiteral("钱包"));
    };
}

GuideArt::Painter GuideArt::bell()
{
    return [](QPainter &p, const QRectF &r) {
        const qreal w = r.width();
        const qreal h = r.height();
        p.setPen(QPen(style::white(), 4));
        p.drawLine(QPointF(w / 2, 0), QPointF(w / 2, h * 0.18));
        QPainterPath body;
        body.moveTo(w * 0.18, h * 0.78);
        body.cubicTo(w * 0.22, h * 0.35, w * 0.30, h * 0.18, w / 2, h * 0.18);
        // Two mirrored curves meet at the top of the body, (w / 2, 0.18 h), and closing the path
        // joins their lower ends.
        body.cubicTo(w * 0.70, h * 0.18, w * 0.78, h * 0.35, w * 0.82, h * 0.78);
        body.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(style::white());
        p.drawPath(body);
        p.drawRoundedRect(QRectF(w * 0.10, h * 0.76, w * 0.80, h * 0.08), 4, 4);
        p.drawEllipse(QPointF(w / 2, h * 0.90), w * 0.08, w * 0.08);
        p.setBrush(style::color(style::kGuideAmber));
        p.drawEllipse(QPointF(w / 2, h * 0.50), w * 0.12, w * 0.12);
    };
}

GuideArt::Painter GuideArt::certificate()
{
    return [](QPainter &p, const QRectF &r) {
        // The teacher's card, certified: a green band, the teacher's picture and lines, and the
        // medal pinned to its lower right corner.
        const QRectF card(r.left(), r.top(), r.width() - 6, r.height() * 0.78);
        paintCard(p, card, QStringLiteral("教师认证"));
        // Read after paintCard, so it starts bold at 16; both are reset before the lines.
        QFont f = p.font();

        const QRectF face(card.left() + 16, card.top() + 56, 64, 64);
        p.setPen(Qt::NoPen);
        p.setBrush(style::color(style::kGuideCoral, 70));
        p.drawEllipse(face);
        p.setBrush(style::white());
        p.drawEllipse(QPointF(face.center().x(), face.top() + 24), 11, 11);
        QPainterPath shoulders;
        shoulders.moveTo(face.left() + 14, face.bottom() - 8);
        shoulders.cubicTo(face.left() + 16, face.top() + 36, face.right() - 16, face.top() + 36,
                          face.right() - 14, face.bottom() - 8);
        shoulders.closeSubpath();
        p.drawPath(shoulders);

        f.setBold(false);
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(style::text());
        const QStringList lines = {QStringLiteral("王老师"), QStringLiteral("教龄：5年"),
                                   QStringLiteral("科目：初中数学")};
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRectF(face.right() + 14, face.top() - 4 + i * 24, card.width() - 110, 24),
                       Qt::AlignVCenter, lines[i]);
        p.setPen(Qt::NoPen);
        p.setBrush(style::separator());
        // Two grey bars under the picture stand for further lines, 62% and then 42% of the card's
        // width.
        for (int i = 0; i < 2; ++i)
            p.drawRoundedRect(QRectF(card.left() + 16, face.bottom() + 16 + i * 18,
                                     card.width() * (i ? 0.42 : 0.62), 8),
                              4, 4);

        // The medal: two ribbon tails under a gold disc with a tick.
        const qreal d = r.height() * 0.36;
        const QPointF c(card.right() - d * 0.55, card.bottom() - d * 0.15);
        p.setBrush(style::color(style::kWarning));
        // The same tail drawn twice, mirrored across the disc's vertical centre line.
        for (int side : {-1, 1}) {
            QPainterPath tail;
            tail.moveTo(c.x() + side * d * 0.10, c.y());
            tail.lineTo(c.x() + side * d * 0.38, c.y() + d * 0.62);
            tail.lineTo(c.x() + side * d * 0.20, c.y() + d * 0.52);
            tail.lineTo(c.x() + side * d * 0.08, c.y() + d * 0.66);
            tail.closeSubpath();
            p.drawPath(tail);
        }
        p.setPen(QPen(style::color(style::kGuideCoinRim), 3));
        p.setBrush(style::color(style::kGuideCoin));
        p.drawEllipse(c, d / 2, d / 2);
        QPen mark(style::white(), d / 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(mark);
        p.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(c.x() - d * 0.20, c.y() + d * 0.01);
        tick.lineTo(c.x() - d * 0.05, c.y() + d * 0.15);
        tick.lineTo(c.x() + d * 0.21, c.y() - d * 0.13);
        p.drawPath(tick);
    };
}

GuideArt::Painter GuideArt::hand()
{
    return [](QPainter &p, const QRectF &r) {
        const qreal w = r.width();
        const qreal h = r.height();
        p.setPen(QPen(style::color(style::kGuideFaceLine), 2));
        p.setBrush(style::white());
        QPainterPath path;
        path.addRoundedRect(QRectF(w * 0.38, 0, w * 0.24, h * 0.6), w * 0.12, w * 0.12);
        path.addRoundedRect(QRectF(w * 0.15, h * 0.38, w * 0.70, h * 0.58), w * 0.2, w * 0.2);
        // Uniting the finger and the palm into one outline hides the border where they overlap.
        p.drawPath(path.simplified());
    };
}

}  // namespace shell
