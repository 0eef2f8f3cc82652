// Draws the pictures of the teaching-plan screens (the badges behind a lesson's number, the
// toggle that opens a lesson's contents, the pencil that edits a lesson) into this folder.
// Every picture is drawn here from shapes; nothing is copied from elsewhere. Build and run from
// this folder:
//   g++ -std=c++20 -fPIC make_plan_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mk \
//     && QT_QPA_PLATFORM=offscreen /tmp/mk
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kGreen(0x50, 0xc2, 0x91);
const QColor kGrey(0x88, 0x88, 0x88);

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

// The badge behind a lesson's number ("第1讲"), 40 × 26 points: a pale green tag in a green
// outline for a lesson with contents, a grey one for a lesson without.
void lessonBadge(bool withContents, const QString &file)
{
    Canvas c(40, 26, 2);
    c.p.setPen(QPen(withContents ? kGreen : QColor(0xd6, 0xd6, 0xd6), 1));
    c.p.setBrush(withContents ? QColor(0xe6, 0xf6, 0xee) : QColor(0xf2, 0xf2, 0xf2));
    c.p.drawRoundedRect(QRectF(0.5, 3.5, 39, 19), 3, 3);
    c.save(file);
}

// The toggle that opens a lesson's contents: a grey chevron pointing down.
void expandToggle()
{
    Canvas c(24, 24, 2);
    c.p.setPen(QPen(kGrey, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
    c.save(QStringLiteral("expandableImage@2x.png"));
}

// The pencil that edits a lesson's title, 16 points square.
void editPencil()
{
    Canvas c(16, 16, 3);
    c.p.setPen(QPen(kGreen, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.drawPolygon(QPolygonF({QPointF(3, 12), QPointF(3.8, 9), QPointF(10.5, 2.3),
                               QPointF(13.2, 5), QPointF(6.5, 11.7)}));
    c.p.drawLine(QPointF(9.2, 3.6), QPointF(11.9, 6.3));
    c.p.drawLine(QPointF(2.5, 14.5), QPointF(13.5, 14.5));
    c.save(QStringLiteral("edit_teachPlan_btn@3x.png"));
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // 1 and 4 stand for a lesson with contents (the chosen plan's rows and the editor's), 2 and
    // 3 for one without.
    lessonBadge(true, QStringLiteral("第几讲背景1@2x.png"));
    lessonBadge(false, QStringLiteral("第几讲背景2@2x.png"));
    lessonBadge(false, QStringLiteral("第几讲背景3@2x.png"));
    lessonBadge(true, QStringLiteral("第几讲背景4@2x.png"));
    expandToggle();
    editPencil();
    return 0;
}
