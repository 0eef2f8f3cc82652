// Draws the pictures of the courses tab and of the screens that accept an order (gender signs,
// gauge thumbs, ribbon, arrows, the plan link arrows, the stepper's minus and plus, the chat and
// phone icons) into this folder. The empty-state face is the wallet's
// (make_wallet_images.cpp), the share icon the me pages' (make_mine_images.cpp), the students'
// head placeholders the chat's (make_chat_images.cpp).
// Every picture is drawn here from shapes; nothing is copied from elsewhere. Build and run from
// this folder:
//   g++ -std=c++20 -fPIC make_course_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mk \
//     && QT_QPA_PLATFORM=offscreen /tmp/mk
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kGreen(0x50, 0xc2, 0x91);
const QColor kCyan(0x3f, 0xc9, 0xcb);
const QColor kOrange(0xff, 0x90, 0x00);
const QColor kRed(0xff, 0x60, 0x35);
const QColor kGrey(0x88, 0x88, 0x88);
const QColor kLight(0xcc, 0xcc, 0xcc);
const QColor kPink(0xf2, 0x7a, 0x9b);
const QColor kBlue(0x4a, 0x90, 0xe2);

// Pairs an image with a painter that draws on it. The constructor sizes the image in pixels as
// points times scale, so Canvas(15, 15, 3) gives 45 × 45 pixels, and it leaves the painter active.
// save() must be the last call, because it ends the painter.
struct Canvas {
    QImage img;
    QPainter p;
    Canvas(int w, int h, qreal scale)
        : img(int(w * scale), int(h * scale), QImage::Format_ARGB32_Premultiplied)
    {
        // A freshly constructed QImage holds uninitialised memory, so without this fill the parts
        // left undrawn would hold garbage instead of being see-through.
        img.fill(Qt::transparent);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The scale is set after begin() so that every later coordinate is in points. A point at x
        // 7.5 lands on pixel 22.5 at scale 3.
        p.scale(scale, scale);
    }
    void save(const QString &file)
    {
        // Ending the painter first makes sure every stroke is in the image before it is written
        // out.
        p.end();
        // PNG is lossless, so the quality argument only changes how hard Qt compresses the file,
        // not how it looks. The relative name writes into the current directory and replaces any
        // file already there.
        img.save(file, "PNG", 9);
    }
};

// The sign is a ring with a stroke; the female flag puts a cross below the ring, and otherwise an
// arrow points up and right. The flag also picks the colour and the file name.
void genderSign(bool female)
{
    Canvas c(15, 15, 3);
    const QColor color = female ? kPink : kBlue;
    c.p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    c.p.setBrush(Qt::NoBrush);
    if (female) {
        // The ring's radius 4 about y 5.5 reaches down to y 9.5, where the stem starts, so the
        // stem touches the ring; the crossbar sits at y 12.
        c.p.drawEllipse(QPointF(7.5, 5.5), 4, 4);
        c.p.drawLine(QPointF(7.5, 9.5), QPointF(7.5, 14));
        c.p.drawLine(QPointF(5, 12), QPointF(10, 12));
    } else {
        c.p.drawEllipse(QPointF(6, 9), 4, 4);
        // The ring about (6, 9) with radius 4 meets its upper-right diagonal near (8.8, 6.2), so
        // the shaft starts just outside it. The next two lines meet at (13.5, 1.5) to form the
        // arrowhead's corner.
        c.p.drawLine(QPointF(9, 6), QPointF(13.5, 1.5));
        c.p.drawLine(QPointF(9.5, 1.5), QPointF(13.5, 1.5));
        c.p.drawLine(QPointF(13.5, 1.5), QPointF(13.5, 5.5));
    }
    c.save(female ? QStringLiteral("我的学生_女@3x.png") : QStringLiteral("我的学生_男@3x.png"));
}

void thumb(bool spent)
{
    // A small clock face on the gauge.
    Canvas c(20, 20, 3);
    const QColor color = spent ? kGrey : kGreen;
    c.p.setPen(QPen(color, 1.5));
    // The white fill makes the face opaque rather than see-through.
    c.p.setBrush(Qt::white);
    c.p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    // The pen is set again only to add round caps to the hands; the ring above keeps square-capped
    // ends.
    c.p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(10, 10), QPointF(10, 5));
    c.p.drawLine(QPointF(10, 10), QPointF(13.5, 12));
    c.save(spent ? QStringLiteral("课程_时间2@3x.png") : QStringLiteral("课程_时间1@3x.png"));
}

// Only the top 26 of the 42 points are drawn on; the rest of the picture stays transparent.
void ribbon()
{
    // The top-left corner band of a card: an orange strip cut at an angle.
    Canvas c(65, 42, 2);
    QPainterPath band;
    band.moveTo(0, 0);
    band.lineTo(65, 0);
    // The right edge steps in to x 58 at mid-height (y 10) and back out to x 65, cutting a V into
    // the band's end.
    band.lineTo(58, 10);
    band.lineTo(65, 20);
    band.lineTo(0, 20);
    band.closeSubpath();
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kOrange);
    c.p.drawPath(band);
    // darker(130) divides the colour's brightness by 1.3, so the full-strength orange drops to
    // about 196 of 255.
    c.p.setBrush(kOrange.darker(130));
    QPainterPath fold;
    // The fold is a small triangle under the band's left end, from (0, 20) across to (6, 20) and
    // down to (0, 26).
    fold.moveTo(0, 20);
    fold.lineTo(6, 20);
    fold.lineTo(0, 26);
    fold.closeSubpath();
    c.p.drawPath(fold);
    c.save(QStringLiteral("课程标签@2x.png"));
}

void arrowStrip()
{
    Canvas c(26, 62, 2);
    QPainterPath strip;
    strip.addRoundedRect(QRectF(0, 0, 26, 62), 6, 6);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(0xef, 0xef, 0xef));
    c.p.drawPath(strip);
    c.save(QStringLiteral("课程右箭头背景@2x.png"));
}

// The stroke is placed as fractions of w and h, while the canvas truncates them to whole points.
// For 9 × 16 the points are (2.25, 1.92), (6.75, 8) and (2.25, 14.08), on an 18 × 32 pixel image.
void chevron(const QString &file, qreal w, qreal h, const QColor &color, qreal scale)
{
    Canvas c(int(w), int(h), scale);
    c.p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.drawLine(QPointF(w * 0.25, h * 0.12), QPointF(w * 0.75, h * 0.5));
    c.p.drawLine(QPointF(w * 0.75, h * 0.5), QPointF(w * 0.25, h * 0.88));
    c.save(file);
}

void planArrow(const QString &file, const QColor &color)
{
    Canvas c(10, 10, 3);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(color);
    c.p.drawEllipse(QRectF(0, 0, 10, 10));
    c.p.setPen(QPen(Qt::white, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.drawLine(QPointF(4, 2.8), QPointF(6.4, 5));
    c.p.drawLine(QPointF(6.4, 5), QPointF(4, 7.2));
    c.save(file);
}

// The ring and the bar are shared; plus adds only the upright, and the same flag picks the file
// name.
void stepper(bool plus)
{
    Canvas c(40, 40, 3);
    c.p.setPen(QPen(kCyan, 1.5));
    c.p.setBrush(Qt::white);
    c.p.drawEllipse(QPointF(20, 20), 15, 15);
    c.p.setPen(QPen(kCyan, 2.2, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(13, 20), QPointF(27, 20));
    if (plus)
        c.p.drawLine(QPointF(20, 13), QPointF(20, 27));
    c.save(plus ? QStringLiteral("加号@3x.png") : QStringLiteral("减号@3x.png"));
}

void chatIcon()
{
    Canvas c(21, 21, 3);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2.5, 18, 13), 4, 4);
    QPainterPath tail;
    tail.moveTo(5, 15);
    tail.lineTo(4, 19.5);
    tail.lineTo(10, 15);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kCyan);
    // Uniting the bubble and the tail gives one outline, so they fill as a single shape with no
    // join between them.
    c.p.drawPath(bubble.united(tail));
    c.p.setBrush(Qt::white);
    // The three dots are spaced 4.5 points apart on y 9, which is the bubble's middle (2.5 + 13 /
    // 2).
    for (qreal x : {6.0, 10.5, 15.0})
        c.p.drawEllipse(QPointF(x, 9), 1.3, 1.3);
    c.save(QStringLiteral("交谈_courseCard@3x.png"));
}

void phoneIcon()
{
    Canvas c(21, 21, 3);
    QPainterPath path;
    path.moveTo(5, 2);
    path.cubicTo(3, 2, 1.5, 4, 2, 7);
    path.cubicTo(3, 12, 8, 18, 14, 19.5);
    path.cubicTo(17, 20, 19, 18.5, 19, 16.5);
    path.lineTo(15.5, 13.5);
    path.lineTo(12.5, 15);
    path.cubicTo(10, 14, 7, 11, 6, 8.5);
    path.lineTo(7.5, 5.5);
    path.closeSubpath();
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kGreen);
    c.p.drawPath(path);
    c.save(QStringLiteral("电话_courseCard@3x.png"));
}

}  // namespace

int main(int argc, char **argv)
{
    // Every picture is drawn before main returns; the calls share no state, so their order only
    // decides the order in which files are written.
    QGuiApplication app(argc, argv);
    genderSign(true);
    genderSign(false);
    thumb(false);
    thumb(true);
    ribbon();
    arrowStrip();
    chevron(QStringLiteral("arrow_detail_height@2x.png"), 9, 16, kGrey, 2);
    chevron(QStringLiteral("arrow-detail@2x.png"), 8, 13, kLight, 2);
    planArrow(QStringLiteral("新查看教学计划详情_green@3x.png"), kGreen);
    planArrow(QStringLiteral("新查看教学计划详情_orange@3x.png"), kOrange);
    planArrow(QStringLiteral("新查看教学计划详情_cyan@3x.png"), kCyan);
    planArrow(QStringLiteral("新查看教学计划详情_red@3x.png"), kRed);
    stepper(false);
    stepper(true);
    chatIcon();
    phoneIcon();
    return 0;
}
