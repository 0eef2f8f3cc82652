// Draws the pictures of the student screens (the chat and call marks of a student's detail,
// the mark of a much-followed teacher) into this folder. Every picture is drawn here from
// shapes; nothing is copied from elsewhere. Build and run from this folder:
//   g++ -std=c++20 -fPIC make_student_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mk \
//     && QT_QPA_PLATFORM=offscreen /tmp/mk
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kGreen(0x50, 0xc2, 0x91);
const QColor kCyan(0x3f, 0xc9, 0xcb);
const QColor kHot(0xf5, 0x6c, 0x3b);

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

// "交谈": a green speech bubble with three dots, 20 points square.
void talk()
{
    Canvas c(20, 20, 2);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2.5, 17, 12.5), 4, 4);
    QPainterPath tail;
    tail.moveTo(5, 14.5);
    tail.lineTo(4, 18.5);
    tail.lineTo(9.5, 14.5);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kGreen);
    c.p.drawPath(bubble.united(tail));
    c.p.setBrush(Qt::white);
    for (qreal x : {6.0, 10.0, 14.0})
        c.p.drawEllipse(QPointF(x, 8.75), 1.2, 1.2);
    c.save(QStringLiteral("talk@2x.png"));
}

// "电话": a cyan handset, 20 points square.
void mobile()
{
    Canvas c(20, 20, 2);
    c.p.scale(20 / 21.0, 20 / 21.0);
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
    c.p.setBrush(kCyan);
    c.p.drawPath(path);
    c.save(QStringLiteral("mobile@2x.png"));
}

// The mark on the photo of a much-followed teacher: "热" in white on an orange tag, 20 × 12.
void hot()
{
    Canvas c(20, 12, 3);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kHot);
    c.p.drawRoundedRect(QRectF(0, 0, 20, 12), 3, 3);
    QFont f;
    f.setPixelSize(9);
    f.setBold(true);
    c.p.setFont(f);
    c.p.setPen(Qt::white);
    c.p.drawText(QRectF(0, 0, 20, 12), Qt::AlignCenter, QStringLiteral("热"));
    c.save(QStringLiteral("hot@3x.png"));
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    talk();
    mobile();
    hot();
    return 0;
}
