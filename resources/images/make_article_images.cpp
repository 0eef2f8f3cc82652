// Draws the pictures of the articles (the counters of a row, the praise and comment buttons,
// the detail's menu and its items, the delete mark of a paragraph) into this folder. Every
// picture is drawn here from shapes; nothing is copied from elsewhere. Build and run from this
// folder:
//   g++ -std=c++20 -fPIC make_article_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mk \
//     && QT_QPA_PLATFORM=offscreen /tmp/mk
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kGreen(0x50, 0xc2, 0x91);
const QColor kGrey(0x88, 0x88, 0x88);
const QColor kRed(0xe6, 0x43, 0x40);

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

// A speech bubble in r, its tail at the lower left.
void bubble(QPainter &p, const QRectF &r, bool filled)
{
    QPainterPath path;
    path.addRoundedRect(r.adjusted(0, 0, 0, -r.height() * 0.25), r.width() * 0.2, r.width() * 0.2);
    path.moveTo(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.25);
    path.lineTo(r.left() + r.width() * 0.25, r.bottom());
    path.lineTo(r.left() + r.width() * 0.5, r.bottom() - r.height() * 0.25);
    if (filled)
        p.fillPath(path, p.pen().color());
    else
        p.drawPath(path);
}

void heart(QPainter &p, const QRectF &r, bool filled)
{
    QPainterPath path;
    const qreal w = r.width(), h = r.height();
    path.moveTo(r.left() + w / 2, r.top() + h * 0.95);
    path.cubicTo(r.left() - w * 0.1, r.top() + h * 0.5, r.left() + w * 0.15, r.top() - h * 0.1,
                 r.left() + w / 2, r.top() + h * 0.28);
    path.cubicTo(r.left() + w * 0.85, r.top() - h * 0.1, r.left() + w * 1.1, r.top() + h * 0.5,
                 r.left() + w / 2, r.top() + h * 0.95);
    if (filled)
        p.fillPath(path, p.pen().color());
    else
        p.drawPath(path);
}

// The counters of an article's row: an eye for the readings, a bubble for the comments.
void counter(bool comments)
{
    Canvas c(14, 14, 2);
    c.p.setPen(QPen(kGrey, 1.2));
    if (comments) {
        bubble(c.p, QRectF(1.5, 2, 11, 10), false);
    } else {
        c.p.drawEllipse(QRectF(1, 3.5, 12, 7));
        c.p.setBrush(kGrey);
        c.p.drawEllipse(QPointF(7, 7), 1.8, 1.8);
    }
    c.save(comments ? QStringLiteral("文章_评论数@2x.png") : QStringLiteral("文章_阅读数@2x.png"));
}

// The round buttons under an article: a heart to praise (filled green once praised) and a
// bubble to comment.
void roundButton(bool praise, bool pressed, const QString &file)
{
    Canvas c(28, 28, 2);
    c.p.setPen(QPen(pressed ? kGreen : kGrey, 1.6));
    if (praise)
        heart(c.p, QRectF(5, 6, 18, 17), pressed);
    else
        bubble(c.p, QRectF(5, 6, 18, 17), pressed);
    c.save(file);
}

// The bar's menu button: three white dots.
void moreButton()
{
    Canvas c(24, 24, 2);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        c.p.drawEllipse(QPointF(5 + i * 7, 12), 2, 2);
    c.save(QStringLiteral("文章详情_more@2x.png"));
}

enum class MenuItem { Share, Edit, Delete };

// The menu's items, white on the dark menu.
void menuItem(MenuItem item, const QString &file)
{
    Canvas c(16, 16, 2);
    c.p.setPen(QPen(Qt::white, 1.4));
    switch (item) {
    case MenuItem::Share:
        c.p.drawLine(QPointF(4, 8), QPointF(12, 4));
        c.p.drawLine(QPointF(4, 8), QPointF(12, 12));
        c.p.setBrush(Qt::white);
        for (const QPointF centre : {QPointF(4, 8), QPointF(12, 4), QPointF(12, 12)})
            c.p.drawEllipse(centre, 1.8, 1.8);
        break;
    case MenuItem::Edit:
        c.p.drawLine(QPointF(4, 12), QPointF(12, 4));
        c.p.drawLine(QPointF(3, 14), QPointF(13, 14));
        break;
    case MenuItem::Delete:
        c.p.drawRect(QRectF(4.5, 5, 7, 9));
        c.p.drawLine(QPointF(3, 4), QPointF(13, 4));
        c.p.drawLine(QPointF(6.5, 2.5), QPointF(9.5, 2.5));
        break;
    }
    c.save(file);
}

// The delete mark on a paragraph: a white cross on a red disc.
void deleteMark()
{
    Canvas c(30, 30, 2);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kRed);
    c.p.drawEllipse(QRectF(5, 5, 20, 20));
    c.p.setPen(QPen(Qt::white, 2));
    c.p.drawLine(QPointF(11, 11), QPointF(19, 19));
    c.p.drawLine(QPointF(19, 11), QPointF(11, 19));
    c.save(QStringLiteral("teacher_result_delete@2x.png"));
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    counter(false);
    counter(true);
    roundButton(true, false, QStringLiteral("点赞@2x.png"));
    roundButton(true, true, QStringLiteral("点赞_press@2x.png"));
    roundButton(false, false, QStringLiteral("评论@2x.png"));
    moreButton();
    menuItem(MenuItem::Share, QStringLiteral("文章_分享@2x.png"));
    menuItem(MenuItem::Edit, QStringLiteral("文章_编辑@2x.png"));
    menuItem(MenuItem::Delete, QStringLiteral("文章_删除@2x.png"));
    deleteMark();
    return 0;
}
