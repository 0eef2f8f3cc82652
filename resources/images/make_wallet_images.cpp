// Draws the wallet's pictures (row icons, bank logos, tick boxes, coupon tickets and stamps,
// the result and empty-state pictures) into this folder. Every picture is drawn here from
// shapes and text; nothing is copied from elsewhere. Build and run from this folder:
//   g++ -std=c++20 -fPIC make_wallet_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mkw \
//     && QT_QPA_PLATFORM=offscreen /tmp/mkw
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Every Pen-based picture is drawn in points and saved as @2x; only sadFace takes its own scale.
constexpr qreal kScale = 2.0;
const QColor kGreen(0x50, 0xc2, 0x91);
const QColor kCyan(0x3f, 0xc9, 0xcb);
const QColor kGrey(0xaa, 0xaa, 0xaa);
const QColor kOrange(0xf3, 0x98, 0x00);
const QColor kRed(0xe6, 0x43, 0x40);

// Transparent canvas of w × h points at kScale; a 345 × 144 ticket becomes 690 × 288 pixels.
QImage canvas(int w, int h)
{
    QImage img(int(w * kScale), int(h * kScale), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void save(QImage &img, const QString &name) { img.save(name + QStringLiteral("@2x.png"), "PNG", 9); }

// The sad face of an empty or failed page, 100 points square: at `scale` 2 and 3, one look.
void sadFace(qreal scale)
{
    // Builds its own image instead of calling canvas(), so the same coordinates can be drawn at
    // scale 2 and at scale 3.
    QImage img(int(100 * scale), int(100 * scale), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 4));
    p.drawEllipse(QRectF(10, 10, 80, 80));
    p.setBrush(QColor(0xcc, 0xcc, 0xcc));
    p.drawEllipse(QRectF(33, 38, 8, 8));
    p.drawEllipse(QRectF(59, 38, 8, 8));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The span from
    // 20° to 160° is the upper part of the ellipse, so the mouth turns down.
    p.drawArc(QRectF(32, 60, 36, 24), 20 * 16, 140 * 16);
    p.end();
    // The file name carries the scale, giving @2x and @3x files from one drawing.
    img.save(QStringLiteral("失望表情@%1x.png").arg(int(scale)), "PNG", 9);
}

QFont font(qreal px, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    // Fractional sizes are truncated, so 15.5 would draw at 15.
    f.setPixelSize(int(px));
    f.setBold(bold);
    return f;
}

// Bundles a canvas with a painter already begun on it, antialiased and scaled to points; done()
// ends painting before saving.
struct Pen {
    QImage img;
    // Declared after img, so the image exists when the painter begins on it in the initializer
    // list; swapping the two members would begin painting on an image not yet built.
    QPainter p;
    Pen(int w, int h) : img(canvas(w, h)), p(&img)
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(kScale, kScale);
    }
    // Must be called once and last: ending the painter finishes the drawing before the file is
    // written.
    void done(const QString &name)
    {
        p.end();
        save(img, name);
    }
};

// Draws a 28-point rounded tile in the given colour with a white 2-point glyph. Kinds 0 to 2 pick
// the tray, card and list, and any other value picks the ticket.
void rowIcon(const QString &name, const QColor &color, int kind)
{
    Pen d(28, 28);
    d.p.setBrush(color);
    d.p.setPen(Qt::NoPen);
    d.p.drawRoundedRect(QRectF(0, 0, 28, 28), 6, 6);
    d.p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    d.p.setBrush(Qt::NoBrush);
    switch (kind) {
    case 0:  // withdraw: an arrow out of a tray
        d.p.drawLine(QPointF(14, 6), QPointF(14, 17));
        d.p.drawLine(QPointF(9, 11), QPointF(14, 6));
        d.p.drawLine(QPointF(19, 11), QPointF(14, 6));
        // An open polyline forms the tray's sides and bottom, leaving its top open for the arrow.
        d.p.drawPolyline(QPolygonF({QPointF(7, 16), QPointF(7, 22), QPointF(21, 22), QPointF(21, 16)}));
        break;
    case 1:  // a card
        d.p.drawRoundedRect(QRectF(5, 8, 18, 13), 2, 2);
        d.p.drawLine(QPointF(5, 12), QPointF(23, 12));
        break;
    case 2:  // a list
        for (int i = 0; i < 3; ++i)
            d.p.drawLine(QPointF(8, 9 + i * 5), QPointF(20, 9 + i * 5));
        break;
    default:  // a ticket
        d.p.drawRoundedRect(QRectF(5, 8, 18, 12), 2, 2);
        // No font is set, so the currency sign uses the painter's default font.
        d.p.drawText(QRectF(5, 8, 18, 12), Qt::AlignCenter, QStringLiteral("¥"));
        break;
    }
    d.done(name);
}

void bankLogo(const QString &bank, const QColor &color)
{
    Pen d(50, 50);
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(color);
    d.p.drawEllipse(QRectF(0, 0, 50, 50));
    d.p.setPen(Qt::white);
    // QString::size counts UTF-16 units, one per Chinese character here: a six-character name gets
    // 15 pixels and a four-character one gets 18.
    d.p.setFont(font(bank.size() > 4 ? 15 : 18, true));
    QString mark = bank;
    mark.remove(QStringLiteral("中国"));
    mark.remove(QStringLiteral("银行"));
    // After the two substrings are removed, only the first two characters are drawn; for 其他银行 the
    // removal leaves 其他.
    d.p.drawText(QRectF(0, 0, 50, 50), Qt::AlignCenter, mark.left(2));
    // The file takes the full name, so names that reduce to the same mark still get separate
    // files.
    d.done(bank);
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    rowIcon(QStringLiteral("钱包_提现"), kOrange, 0);
    rowIcon(QStringLiteral("钱包_我的银行卡"), kCyan, 1);
    rowIcon(QStringLiteral("钱包_收支明细"), kGreen, 2);
    rowIcon(QStringLiteral("钱包_代金券"), kRed, 3);

    // Each entry becomes one logo file; several entries share a colour and, once the common
    // substrings are removed, a mark.
    struct { const char *name; QColor color; } banks[] = {
        {"北京银行", QColor(0xd7, 0x1a, 0x21)}, {"工商银行", QColor(0xc8, 0x10, 0x2e)},
        {"光大银行", QColor(0x6a, 0x1b, 0x9a)}, {"广发银行", QColor(0xc4, 0x12, 0x30)},
        {"华夏银行", QColor(0xd6, 0x1f, 0x26)}, {"建设银行", QColor(0x00, 0x3b, 0x8e)},
        {"交通银行", QColor(0x1d, 0x3f, 0x8f)}, {"民生银行", QColor(0x00, 0x7a, 0x5e)},
        {"农业银行", QColor(0x00, 0x8c, 0x6c)}, {"平安银行", QColor(0xf2, 0x6b, 0x21)},
        {"浦发银行", QColor(0x1c, 0x3f, 0x94)}, {"兴业银行", QColor(0x00, 0x4c, 0x97)},
        {"邮政储蓄银行", QColor(0x00, 0x7a, 0x3d)}, {"中信银行", QColor(0xc5, 0x1f, 0x2d)},
        {"中国工商银行", QColor(0xc8, 0x10, 0x2e)}, {"中国光大银行", QColor(0x6a, 0x1b, 0x9a)},
        {"中国建设银行", QColor(0x00, 0x3b, 0x8e)}, {"中国民生银行", QColor(0x00, 0x7a, 0x5e)},
        {"中国邮政储蓄银行", QColor(0x00, 0x7a, 0x3d)}, {"招商银行", QColor(0xc8, 0x15, 0x2d)},
        {"中国银行", QColor(0xb5, 0x1c, 0x23)}, {"中国农业银行", QColor(0x00, 0x8c, 0x6c)},
        {"其他银行", QColor(0x88, 0x88, 0x88)}, {"信息确认银联卡", QColor(0x00, 0x5b, 0x8f)},
    };
    for (const auto &b : banks)
        bankLogo(QString::fromUtf8(b.name), b.color);

    {  // the arrow of rows
        Pen d(7, 12);
        d.p.setPen(QPen(kGrey, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A right-pointing chevron filling the 7 × 12 box, 1 point in from each edge.
        d.p.drawPolyline(QPolygonF({QPointF(1, 1), QPointF(6, 6), QPointF(1, 11)}));
        d.done(QStringLiteral("右箭头"));
    }
    sadFace(2);  // the empty state
    sadFace(3);
    {  // the result: a green tick in a circle
        Pen d(70, 70);
        d.p.setPen(Qt::NoPen);
        d.p.setBrush(kGreen);
        d.p.drawEllipse(QRectF(0, 0, 70, 70));
        d.p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A tick 6 points thick runs from lower left to upper right inside the 70-point disc.
        d.p.drawPolyline(QPolygonF({QPointF(19, 36), QPointF(30, 47), QPointF(52, 24)}));
        d.done(QStringLiteral("成功"));
    }
    {  // the failed result: a white cross in a red circle
        Pen d(70, 70);
        d.p.setPen(Qt::NoPen);
        d.p.setBrush(kRed);
        d.p.drawEllipse(QRectF(0, 0, 70, 70));
        d.p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        d.p.drawLine(QPointF(24, 24), QPointF(46, 46));
        d.p.drawLine(QPointF(46, 24), QPointF(24, 46));
        d.done(QStringLiteral("失败"));
    }
    // Pass 0 draws the filled cyan box with a tick (复选框); pass 1 draws the empty grey outline
    // (复选框2).
    for (int ticked = 0; ticked < 2; ++ticked) {  // tick boxes: agreed, then cleared
        Pen d(20, 20);
        d.p.setPen(QPen(ticked == 0 ? kCyan : kGrey, 1.5));
        d.p.setBrush(ticked == 0 ? kCyan : Qt::white);
        // Inset by 1 so the 1.5-point border is not clipped at the image edge.
        d.p.drawRoundedRect(QRectF(1, 1, 18, 18), 3, 3);
        if (ticked == 0) {
            d.p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            d.p.drawPolyline(QPolygonF({QPointF(5, 10), QPointF(9, 14), QPointF(15, 6)}));
        }
        d.done(ticked == 0 ? QStringLiteral("复选框") : QStringLiteral("复选框2"));
    }
    {  // the popup's close button
        Pen d(40, 40);
        d.p.setPen(QPen(kGrey, 2, Qt::SolidLine, Qt::RoundCap));
        d.p.drawLine(QPointF(14, 14), QPointF(26, 26));
        d.p.drawLine(QPointF(26, 14), QPointF(14, 26));
        d.done(QStringLiteral("弹出框的关闭"));
    }
    {  // the selection tick
        Pen d(25, 25);
        d.p.setPen(Qt::NoPen);
        d.p.setBrush(kGreen);
        d.p.drawEllipse(QRectF(0, 0, 25, 25));
        d.p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        d.p.drawPolyline(QPolygonF({QPointF(6, 13), QPointF(11, 18), QPointF(19, 8)}));
        d.done(QStringLiteral("teacherSafeguard_select"));
    }
    // Pass 0 draws the red voucher ticket (代金券) and pass 1 the orange trial ticket (免费试听卡); the
    // shapes are the same.
    for (int trial = 0; trial < 2; ++trial) {  // coupon tickets
        Pen d(345, 144);
        const QColor edge = trial ? kOrange : kRed;
        QPainterPath path;
        path.addRoundedRect(QRectF(1, 1, 343, 142), 8, 8);
        // The stub's dashed edge stands between the coloured band and the amount, which the
        // coupon row writes from 19.4% of the ticket's width on: no text crosses it.
        constexpr qreal stubEdge = 46;
        QPainterPath notch;
        // Circles of radius 8 centred on the top and bottom edges at the stub line; subtracting
        // them from the outline cuts half-round notches.
        notch.addEllipse(QRectF(stubEdge - 8, -8, 16, 16));
        notch.addEllipse(QRectF(stubEdge - 8, 136, 16, 16));
        d.p.setPen(QPen(edge, 1));
        d.p.setBrush(Qt::white);
        d.p.drawPath(path.subtracted(notch));
        d.p.setPen(QPen(edge, 1, Qt::DashLine));
        // The dashes stop at 12 and 132, clear of the notches, which reach 8 and 136.
        d.p.drawLine(QPointF(stubEdge, 12), QPointF(stubEdge, 132));
        d.p.setPen(Qt::NoPen);
        d.p.setBrush(edge);
        // The coloured band is painted after the outline, so it covers the outline's left edge.
        d.p.drawRoundedRect(QRectF(1, 1, 12, 142), 6, 6);
        d.done(trial ? QStringLiteral("免费试听卡") : QStringLiteral("代金券"));
    }
    {  // the ribbon
        Pen d(260, 101);
        // A pentagon: a rectangle whose left side comes to a point at (0, 50).
        QPolygonF shape({QPointF(20, 0), QPointF(260, 0), QPointF(260, 101), QPointF(20, 101),
                         QPointF(0, 50)});
        d.p.setPen(Qt::NoPen);
        d.p.setBrush(kOrange);
        d.p.drawPolygon(shape);
        d.done(QStringLiteral("代金券满减"));
    }
    for (int used = 0; used < 2; ++used) {  // stamps
        Pen d(80, 80);
        const QColor ink = used ? QColor(0x99, 0x99, 0x99) : QColor(0xcc, 0x55, 0x55);
        // Translating to the centre first makes the rotation turn the stamp about its middle, 20
        // degrees counter-clockwise.
        d.p.translate(40, 40);
        d.p.rotate(-20);
        d.p.setPen(QPen(ink, 3));
        // The outer ring's radius of 36 plus half of the 3-point pen reaches 37.5, inside the
        // 40-point half width, so rotation clips nothing.
        d.p.drawEllipse(QRectF(-36, -36, 72, 72));
        d.p.setPen(QPen(ink, 1.5));
        d.p.drawEllipse(QRectF(-30, -30, 60, 60));
        d.p.setFont(font(18, true));
        // Pass 0 writes 已过期 in reddish ink and pass 1 writes 已使用 in grey; the file names follow
        // the same order.
        d.p.drawText(QRectF(-36, -14, 72, 28), Qt::AlignCenter,
                     used ? QStringLiteral("已使用") : QStringLiteral("已过期"));
        d.done(used ? QStringLiteral("代金券已使用") : QStringLiteral("代金券已过期"));
    }
    return 0;
}
