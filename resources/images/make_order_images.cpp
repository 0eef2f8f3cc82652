// Draws the pictures of the order popups and order screens (close cross, chat and phone icons,
// radio buttons, the empty-list and phone pictures of the prompts, the hotline's handset, the
// booking's dashed rule and its four progress strips, the course card's remind button) into
// this folder. Every picture is drawn
// here from shapes; nothing is copied from elsewhere. Build and run from this folder:
//   g++ -std=c++20 -fPIC make_order_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mk \
//     && QT_QPA_PLATFORM=offscreen /tmp/mk
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace {

const QColor kGreen(0x50, 0xc2, 0x91);
const QColor kCyan(0x3f, 0xc9, 0xcb);
const QColor kGrey(0x88, 0x88, 0x88);
const QColor kLight(0xcc, 0xcc, 0xcc);
const QColor kText(0x33, 0x33, 0x33);

struct Canvas {
    QImage img;
    QPainter p;
    Canvas(int w, int h, qreal scale)
        : img(int(w * scale), int(h * scale), QImage::Format_ARGB32_Premultiplied)
    {
        img.fill(Qt::transparent);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
    }
    void save(const QString &file)
    {
        p.end();
        img.save(file, "PNG", 9);
    }
};

void closeCross()
{
    Canvas c(40, 40, 3);
    c.p.setPen(QPen(kGrey, 1.6, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(14, 14), QPointF(26, 26));
    c.p.drawLine(QPointF(26, 14), QPointF(14, 26));
    c.save(QStringLiteral("pop_close@3x.png"));
}

void chatIcon()
{
    Canvas c(21, 21, 2);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2.5, 18, 13), 4, 4);
    QPainterPath tail;
    tail.moveTo(5, 15);
    tail.lineTo(4, 19.5);
    tail.lineTo(10, 15);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kGreen);
    c.p.drawPath(bubble.united(tail));
    c.p.setBrush(Qt::white);
    for (qreal x : {6.0, 10.5, 15.0})
        c.p.drawEllipse(QPointF(x, 9), 1.3, 1.3);
    c.save(QStringLiteral("我的学生_聊天@2x.png"));
}

void handset(QPainter &p, const QRectF &r, const QColor &color)
{
    // A handset: two rounded ends joined by a curved grip, drawn in the square r.
    const qreal s = r.width() / 21.0;
    p.save();
    p.translate(r.topLeft());
    p.scale(s, s);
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
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
    p.restore();
}

void phoneIcon()
{
    Canvas c(21, 21, 2);
    handset(c.p, QRectF(0, 0, 21, 21), kCyan);
    c.save(QStringLiteral("我的学生_电话@2x.png"));
}

// A radio button: a ring, with a dot when chosen. The popups' own are drawn at twice, the
// student's reason choice at three times (its names carry "@3x").
void radio(bool selected, qreal scale, const QString &file)
{
    Canvas c(20, 20, scale);
    c.p.setPen(QPen(selected ? kGreen : kLight, 1.2));
    c.p.setBrush(Qt::white);
    c.p.drawEllipse(QPointF(10, 10), 8, 8);
    if (selected) {
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(kGreen);
        c.p.drawEllipse(QPointF(10, 10), 4.5, 4.5);
    }
    c.save(file);
}

void emptyList()
{
    // A sheet of paper with blank lines and a clock: nothing waiting, time went by.
    Canvas c(100, 100, 3);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    c.p.drawEllipse(QPointF(50, 50), 48, 48);
    c.p.setBrush(Qt::white);
    c.p.setPen(QPen(kLight, 1.5));
    c.p.drawRoundedRect(QRectF(27, 20, 38, 52), 4, 4);
    c.p.setPen(QPen(kLight, 2, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {32.0, 42.0, 52.0})
        c.p.drawLine(QPointF(34, y), QPointF(58, y));
    c.p.setPen(QPen(kGreen, 2));
    c.p.setBrush(Qt::white);
    c.p.drawEllipse(QPointF(66, 68), 14, 14);
    c.p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(66, 68), QPointF(66, 59));
    c.p.drawLine(QPointF(66, 68), QPointF(73, 71));
    c.save(QStringLiteral("老师列表空@3x.png"));
}

void callPicture()
{
    Canvas c(100, 100, 3);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(0xe8, 0xf8, 0xf1));
    c.p.drawEllipse(QPointF(50, 50), 48, 48);
    c.p.setBrush(kGreen);
    c.p.drawEllipse(QPointF(50, 50), 30, 30);
    handset(c.p, QRectF(36, 36, 28, 28), Qt::white);
    c.p.setPen(QPen(kGreen, 2.5, Qt::SolidLine, Qt::RoundCap));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawArc(QRectF(62, 14, 24, 24), 0 * 16, 90 * 16);
    c.p.drawArc(QRectF(68, 8, 30, 30), 0 * 16, 90 * 16);
    c.save(QStringLiteral("打电话300@3x.png"));
}

// The handset at the start of the hotline button's number.
void hotlineHandset()
{
    Canvas c(20, 20, 3);
    handset(c.p, QRectF(0, 0, 20, 20), kGreen);
    c.save(QStringLiteral("phone_press@3x.png"));
}

// The dashed rule under the booking's number, stretched across the row: 3 points of line,
// 3 of gap.
void dashedRule()
{
    Canvas c(351, 1, 2);
    c.p.setRenderHint(QPainter::Antialiasing, false);
    for (int x = 0; x < 351; x += 6)
        c.p.fillRect(QRectF(x, 0, 3, 1), kLight);
    c.save(QStringLiteral("虚线@2x.png"));
}

// The booking's progress: four steps on a line, those reached in green with a tick, the
// current one ringed, the rest grey; each named under its dot.
void bookingProgress(int reached)
{
    Canvas c(320, 62, 2);
    const QStringList steps = {QStringLiteral("提交预约"), QStringLiteral("老师接单"),
                               QStringLiteral("上门试听"), QStringLiteral("完成")};
    const qreal y = 22;
    auto xOf = [](int i) { return 40 + i * 80.0; };
    for (int i = 0; i + 1 < 4; ++i) {
        c.p.setPen(QPen(i + 1 < reached ? kGreen : kLight, 2));
        c.p.drawLine(QPointF(xOf(i) + 10, y), QPointF(xOf(i + 1) - 10, y));
    }
    QFont font;
    font.setPixelSize(11);
    c.p.setFont(font);
    for (int i = 0; i < 4; ++i) {
        const bool done = i < reached;
        const bool current = i + 1 == reached;
        c.p.setPen(Qt::NoPen);
        if (current) {
            c.p.setBrush(QColor(0xdc, 0xf3, 0xe9));
            c.p.drawEllipse(QPointF(xOf(i), y), 11, 11);
        }
        c.p.setBrush(done ? kGreen : kLight);
        c.p.drawEllipse(QPointF(xOf(i), y), 8, 8);
        if (done) {
            c.p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            c.p.drawPolyline(QPolygonF({QPointF(xOf(i) - 3.5, y), QPointF(xOf(i) - 1, y + 2.8),
                                        QPointF(xOf(i) + 3.8, y - 2.8)}));
        }
        c.p.setPen(current ? kGreen : done ? kText : kGrey);
        c.p.drawText(QRectF(xOf(i) - 40, y + 14, 80, 16), Qt::AlignCenter, steps.at(i));
    }
    c.save(QStringLiteral("订单状态%1@2x.png").arg(reached));
}

// The course card's small "remind to continue" button: a cyan face with round ends, its
// title laid over it by the button.
void remindButton()
{
    Canvas c(65, 23, 3);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kCyan);
    c.p.drawRoundedRect(QRectF(0, 0, 65, 23), 11.5, 11.5);
    c.save(QStringLiteral("remindContinuedLesson_btn@3x.png"));
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    closeCross();
    chatIcon();
    phoneIcon();
    radio(false, 2, QStringLiteral("单选按钮1@2x.png"));
    radio(true, 2, QStringLiteral("单选按钮2@2x.png"));
    emptyList();
    callPicture();
    radio(false, 3, QStringLiteral("单选框@3x.png"));
    radio(true, 3, QStringLiteral("单选框2@3x.png"));
    hotlineHandset();
    dashedRule();
    for (int reached = 1; reached <= 4; ++reached)
        bookingProgress(reached);
    remindButton();
    return 0;
}
