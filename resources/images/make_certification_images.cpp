// Draws the pictures of the certification screens (the samples of an identity card and of a
// certificate shown before a picture is chosen, the empty slot of a qualification, the
// placeholder heads of the identity form) into this folder. Every picture is drawn here from
// shapes; nothing is copied from elsewhere. Build and run from this folder:
//   g++ -std=c++20 -fPIC make_certification_images.cpp $(pkg-config --cflags --libs Qt6Gui) \
//     -o /tmp/mk && QT_QPA_PLATFORM=offscreen /tmp/mk
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <cmath>

namespace {

const QColor kGrey(0x88, 0x88, 0x88);
const QColor kLight(0xcc, 0xcc, 0xcc);
const QColor kFaint(0xc7, 0xc7, 0xc7);
const QColor kBlue(0x7f, 0xb3, 0xe8);
const QColor kPink(0xf2, 0xa0, 0xb8);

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

QFont font(int pixels, bool bold = false)
{
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A head and shoulders in `color`, filling the square r.
void person(QPainter &p, const QRectF &r, const QColor &color)
{
    const qreal u = r.width() / 40.0;
    QPainterPath clip;
    clip.addRect(r);
    p.save();
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(r.left() + 20 * u, r.top() + 15 * u), 8 * u, 8 * u);
    p.drawEllipse(QRectF(r.left() + 6 * u, r.top() + 26 * u, 28 * u, 30 * u));
    p.restore();
}

// Lines of grey standing for text, `n` of them from `top`, `gap` apart.
void textLines(QPainter &p, qreal left, qreal top, const QList<qreal> &widths, qreal gap)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe3, 0xe3, 0xe3));
    for (int i = 0; i < widths.size(); ++i)
        p.drawRoundedRect(QRectF(left, top + i * gap, widths.at(i), 6), 3, 3);
}

// The identity card's sample: the front of a card with its name lines, the photo on the right
// and the number along the bottom, over the words that say how to take it.
void identityCardSample()
{
    Canvas c(300, 210, 2);
    c.p.fillRect(QRectF(0, 0, 300, 210), Qt::white);
    const QRectF card(40, 22, 220, 138);
    c.p.setPen(QPen(QColor(0xb9, 0xd4, 0xe6), 1));
    c.p.setBrush(QColor(0xe9, 0xf3, 0xfa));
    c.p.drawRoundedRect(card, 10, 10);
    c.p.setPen(kGrey);
    c.p.setFont(font(10));
    const QStringList heads = {QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("出生"),
                               QStringLiteral("住址")};
    for (int i = 0; i < heads.size(); ++i)
        c.p.drawText(QRectF(card.left() + 12, card.top() + 14 + i * 22, 30, 12),
                     Qt::AlignLeft | Qt::AlignVCenter, heads.at(i));
    textLines(c.p, card.left() + 42, card.top() + 17, {52, 24, 70, 96}, 22);
    const QRectF photo(card.right() - 72, card.top() + 16, 58, 72);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(0xd6, 0xe6, 0xf2));
    c.p.drawRoundedRect(photo, 4, 4);
    person(c.p, QRectF(photo.left() + 4, photo.top() + 14, 50, 50), QColor(0xa9, 0xc6, 0xdc));
    c.p.setPen(kGrey);
    c.p.drawText(QRectF(card.left() + 12, card.bottom() - 30, 80, 14), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("公民身份号码"));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(0xc9, 0xd9, 0xe6));
    for (int i = 0; i < 18; ++i)
        c.p.drawRoundedRect(QRectF(card.left() + 82 + i * 7, card.bottom() - 27, 5, 8), 1, 1);
    c.p.setPen(kGrey);
    c.p.setFont(font(12));
    c.p.drawText(QRectF(0, 172, 300, 20), Qt::AlignCenter,
                 QStringLiteral("请拍摄身份证正面，四角完整，字迹清晰"));
    c.save(QStringLiteral("身份证样式@2x.png"));
}

// A certificate's sample: an opened booklet, its cover page with an emblem, the inner page
// with the photo and the lines, over the words that say how to take it.
void certificateSample()
{
    Canvas c(300, 210, 2);
    c.p.fillRect(QRectF(0, 0, 300, 210), Qt::white);
    const QRectF left(40, 22, 110, 138);
    const QRectF right(150, 22, 110, 138);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(0xb8, 0x3b, 0x3b));
    c.p.drawRoundedRect(left, 6, 6);
    c.p.fillRect(QRectF(left.right() - 6, left.top(), 6, left.height()), QColor(0xb8, 0x3b, 0x3b));
    c.p.setPen(QPen(QColor(0xf0, 0xc8, 0x6e), 2));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawEllipse(QPointF(left.center().x(), left.top() + 52), 20, 20);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal r = i % 2 ? 5 : 12;
        const QPointF pt(left.center().x() + r * std::cos(a), left.top() + 52 + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    c.p.fillPath(star, QColor(0xf0, 0xc8, 0x6e));
    c.p.setPen(QColor(0xf0, 0xc8, 0x6e));
    c.p.setFont(font(13, true));
    c.p.drawText(QRectF(left.left(), left.top() + 86, left.width(), 20), Qt::AlignCenter,
                 QStringLiteral("证  书"));
    c.p.setPen(QPen(kLight, 1));
    c.p.setBrush(QColor(0xfb, 0xf8, 0xf1));
    c.p.drawRoundedRect(right, 6, 6);
    c.p.fillRect(QRectF(right.left(), right.top() + 0.5, 6, right.height() - 1), QColor(0xfb, 0xf8, 0xf1));
    const QRectF photo(right.left() + 12, right.top() + 14, 34, 44);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(0xe6, 0xe1, 0xd6));
    c.p.drawRect(photo);
    person(c.p, QRectF(photo.left() + 2, photo.top() + 8, 30, 30), QColor(0xc8, 0xbf, 0xad));
    textLines(c.p, right.left() + 54, right.top() + 18, {44, 36, 44}, 14);
    textLines(c.p, right.left() + 12, right.top() + 72, {86, 74, 86, 60}, 13);
    c.p.setPen(QPen(QColor(0xd9, 0x6b, 0x6b), 1.5));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawEllipse(QPointF(right.right() - 26, right.bottom() - 22), 13, 13);
    c.p.setPen(kGrey);
    c.p.setFont(font(12));
    c.p.drawText(QRectF(0, 172, 300, 20), Qt::AlignCenter,
                 QStringLiteral("请拍摄证书内页，信息完整，字迹清晰"));
    c.save(QStringLiteral("其他证件样式@2x.png"));
}

// A qualification's empty slot: a white face in a dashed outline with a plus above the place
// of its caption.
void emptySlot()
{
    Canvas c(104, 68, 3);
    c.p.setPen(QPen(kFaint, 1, Qt::DashLine));
    c.p.setBrush(Qt::white);
    c.p.drawRoundedRect(QRectF(0.5, 0.5, 103, 67), 4, 4);
    c.p.setPen(QPen(kFaint, 2, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(52, 12), QPointF(52, 34));
    c.p.drawLine(QPointF(41, 23), QPointF(63, 23));
    c.save(QStringLiteral("我_认证2_添加@3x.png"));
}

// The identity form's head before a photo is uploaded: a person on a tinted disc with a
// camera badge that asks for one.
void uploadHead(const QColor &ground, const QString &file)
{
    Canvas c(80, 80, 2);
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, 80, 80));
    c.p.setClipPath(disc);
    c.p.fillRect(QRectF(0, 0, 80, 80), ground);
    person(c.p, QRectF(8, 10, 64, 64), Qt::white);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(0, 0, 0, 90));
    c.p.drawRect(QRectF(0, 58, 80, 22));
    c.p.setClipping(false);
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(QPen(Qt::white, 1.4));
    c.p.drawRoundedRect(QRectF(33, 62, 14, 10), 2, 2);
    c.p.drawEllipse(QPointF(40, 67), 2.6, 2.6);
    c.p.drawLine(QPointF(37, 62), QPointF(38.5, 60.5));
    c.p.drawLine(QPointF(38.5, 60.5), QPointF(41.5, 60.5));
    c.p.drawLine(QPointF(41.5, 60.5), QPointF(43, 62));
    c.save(file);
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    identityCardSample();
    certificateSample();
    emptySlot();
    uploadHead(kPink, QStringLiteral("shangchuantouxiang1@2x.png"));
    uploadHead(kBlue, QStringLiteral("shangchuantouxiang2@2x.png"));
    return 0;
}
