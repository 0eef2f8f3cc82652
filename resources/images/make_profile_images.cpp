// Draws the pictures of the profile screens (row icons, the dot, the guarantee icons and ticks,
// the add, edit and delete marks) into this folder. The rows' arrow, the selection tick and the
// check box are the wallet's (make_wallet_images.cpp), the teachers' placeholder heads the me
// pages' (make_mine_images.cpp). Every picture is drawn here from shapes and text; nothing is copied from
// elsewhere. Build and run from this folder (the Chinese glyphs need fonts-noto-cjk):
//   g++ -std=c++20 -fPIC make_profile_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mk \
//     && QT_QPA_PLATFORM=offscreen /tmp/mk
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kGreen(0x50, 0xc2, 0x91);
const QColor kCyan(0x3f, 0xc9, 0xcb);
const QColor kOrange(0xf3, 0x98, 0x00);
const QColor kRed(0xe6, 0x43, 0x40);
const QColor kGrey(0xb4, 0xb4, 0xb4);
const QColor kBlue(0x6a, 0x8c, 0xd6);
const QColor kPink(0xe9, 0x7f, 0xa5);

// The size is taken as qreal and rounded to the nearest pixel instead of truncated, so a size such
// as 22.4 points at scale 2 gives 45 pixels, not 44.
struct Canvas {
    QImage img;
    QPainter p;
    Canvas(qreal w, qreal h, qreal scale)
        : img(int(w * scale + 0.5), int(h * scale + 0.5), QImage::Format_ARGB32_Premultiplied)
    {
        img.fill(Qt::transparent);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Text antialiasing is turned on because several pictures draw a glyph.
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
    }
    void save(const QString &file)
    {
        p.end();
        img.save(file, "PNG", 9);
    }
};

// Sets the painter's font and pen and leaves them set, so anything drawn after this call on the
// same painter uses them. px is truncated to whole pixels, and the text is centred in r.
void glyph(QPainter &p, const QRectF &r, const QString &text, qreal px, const QColor &color)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(int(px));
    f.setBold(true);
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

void dot()
{
    // The 5-point disc fills the whole canvas: 10 × 10 pixels.
    Canvas c(5, 5, 2);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kRed);
    c.p.drawEllipse(QRectF(0, 0, 5, 5));
    c.save(QStringLiteral("点@2x.png"));
}

void rowIcon(const QString &file, const QColor &color, const QString &text)
{
    Canvas c(28, 28, 2);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(color);
    c.p.drawRoundedRect(QRectF(0, 0, 28, 28), 6, 6);
    glyph(c.p, QRectF(0, 0, 28, 28), text, 15, Qt::white);
    c.save(file);
}

// The outline is symmetric about x 15.5. It runs from the top point to shoulders at y 6, down the
// sides to y 20, then curves to the tip at (15.5, 37).
void shield(const QString &file, const QColor &color, const QString &text)
{
    Canvas c(31, 38, 2);
    QPainterPath path;
    path.moveTo(15.5, 1);
    path.lineTo(30, 6);
    path.lineTo(30, 20);
    path.cubicTo(30, 29, 22, 34, 15.5, 37);
    path.cubicTo(9, 34, 1, 29, 1, 20);
    path.lineTo(1, 6);
    path.closeSubpath();
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(color);
    c.p.drawPath(path);
    // The glyph's box runs from y 4 to 30, so the glyph sits centred in the wide upper part rather
    // than over the tapering tip.
    glyph(c.p, QRectF(0, 4, 31, 26), text, 14, Qt::white);
    c.save(file);
}

// Both states share the radius side / 2 − 1. The unchecked ring is shrunk by side / 30, half its
// pen width of side / 15, so its outer edge stays at r. With side 30: r is 14, the pen 2, the
// stroked radius 13 and the outer edge 14.
void tick(const QString &file, qreal side, qreal scale, bool on)
{
    Canvas c(side, side, scale);
    const qreal r = side / 2 - 1;
    if (on) {
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(kGreen);
        c.p.drawEllipse(QPointF(side / 2, side / 2), r, r);
        c.p.setPen(QPen(Qt::white, side / 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The check is placed as fractions of side; at side 20 its points are (5.6, 10.4), (8.8,
        // 13.6) and (14.8, 7.2), with a pen of about 1.67.
        c.p.drawPolyline(QPolygonF({QPointF(side * 0.28, side * 0.52), QPointF(side * 0.44, side * 0.68),
                                    QPointF(side * 0.74, side * 0.36)}));
    } else {
        c.p.setPen(QPen(kGrey, side / 15));
        c.p.setBrush(Qt::NoBrush);
        c.p.drawEllipse(QPointF(side / 2, side / 2), r - side / 30, r - side / 30);
    }
    c.save(file);
}

void deleteMark()
{
    Canvas c(20, 20, 3);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kRed);
    c.p.drawEllipse(QPointF(10, 10), 9, 9);
    c.p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(5.5, 10), QPointF(14.5, 10));
    c.save(QStringLiteral("删除forAddressList@3x.png"));
}

void addButtonIcon()
{
    Canvas c(20, 20, 2);
    c.p.setPen(QPen(kCyan, 1.6));
    c.p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    c.p.setPen(QPen(kCyan, 1.8, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(10, 5.5), QPointF(10, 14.5));
    c.p.drawLine(QPointF(5.5, 10), QPointF(14.5, 10));
    c.save(QStringLiteral("teacher_result_add@2x.png"));
}

void addPicture()
{
    Canvas c(45, 45, 3);
    c.p.setPen(QPen(kGrey, 1, Qt::DashLine));
    c.p.setBrush(Qt::white);
    // The half-point inset keeps the 1-point dashed border wholly inside the 45-point canvas.
    c.p.drawRoundedRect(QRectF(0.5, 0.5, 44, 44), 3, 3);
    c.p.setPen(QPen(kGrey, 2, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(22.5, 13), QPointF(22.5, 32));
    c.p.drawLine(QPointF(13, 22.5), QPointF(32, 22.5));
    c.save(QStringLiteral("评价添加图片@3x.png"));
}

void pencil()
{
    Canvas c(20, 18, 2);
    c.p.setPen(QPen(kGreen, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.drawPolygon(QPolygonF({QPointF(4, 14), QPointF(5, 10.5), QPointF(13, 2.5), QPointF(16, 5.5),
                               QPointF(8, 13.5)}));
    c.p.drawLine(QPointF(3, 16.5), QPointF(17, 16.5));
    c.save(QStringLiteral("编辑@2x.png"));
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    dot();
    rowIcon(QStringLiteral("我_个人资料_基本资料@2x.png"), kCyan, QStringLiteral("资"));
    rowIcon(QStringLiteral("我_个人资料_个人简介@2x.png"), kGreen, QStringLiteral("简"));
    rowIcon(QStringLiteral("我_个人资料_教学特点@2x.png"), kOrange, QStringLiteral("特"));
    rowIcon(QStringLiteral("我_个人资料_教学成果@2x.png"), kBlue, QStringLiteral("果"));
    rowIcon(QStringLiteral("我_个人资料_教师保障@2x.png"), kPink, QStringLiteral("保"));
    // Pairs each file stem with the glyph drawn on its shield. The narrow literals hold UTF-8 only
    // because g++ uses UTF-8 for narrow strings by default, which is why they are decoded with
    // fromUtf8.
    const std::pair<const char *, const char *> shields[] = {
        {"tui", "退"}, {"shi", "试"}, {"bao", "保"},  {"hui", "惠"}, {"mian", "签"},
        {"jiang", "讲"}, {"ti", "题"}, {"xi", "析"}, {"shu", "成"}, {"pei", "赔"},
    };
    const QColor colors[] = {kGreen, kCyan, kOrange, kBlue, kPink};
    int i = 0;
    for (const auto &[file, text] : shields)
        shield(QStringLiteral("%1@2x.png").arg(QLatin1String(file)), colors[i++ % 5],
               QString::fromUtf8(text));
    // This unchecked ring is 30 points at scale 2, 60 pixels; the other two are 20 points at scale
    // 3, also 60 pixels.
    tick(QStringLiteral("订单-删除选择2@2x.png"), 30, 2, false);
    tick(QStringLiteral("教师保障_选中@3x.png"), 20, 3, true);
    tick(QStringLiteral("教师保障_未选@3x.png"), 20, 3, false);
    deleteMark();
    addButtonIcon();
    addPicture();
    pencil();
    return 0;
}
