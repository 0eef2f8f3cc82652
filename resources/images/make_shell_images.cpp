// Draws the shell's pictures (tab bar, guide pages, launch picture, advertisement close
// button) into this folder. Every picture is drawn here from shapes and text; nothing is
// copied from elsewhere. Build and run from this folder:
//   g++ -std=c++20 -fPIC make_shell_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mk \
//     && QT_QPA_PLATFORM=offscreen /tmp/mk
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Every helper draws in points after scaling the painter by this factor, so a 25-point icon
// becomes a 50-pixel image; save() names the files @2x to match.
constexpr qreal kScale = 2.0;  // pictures are drawn @2x
const QColor kGreen(0x50, 0xc2, 0x91);
const QColor kGrey(0x88, 0x88, 0x88);

// Returns a transparent image of w × h points at kScale: 375 × 667 points gives 750 × 1334 pixels.
// Callers that want a solid background fill it again.
QImage canvas(int w, int h)
{
    QImage img(int(w * kScale), int(h * kScale), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void save(QImage &img, const QString &name)
{
    img.save(name + QStringLiteral("@2x.png"), "PNG", 9);
}

QFont font(int px, bool bold = false)
{
    // A CJK family is requested so the Chinese titles render; if it is not installed, Qt
    // substitutes another font.
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Draws one 25-point tab icon as 1.8-point round-capped strokes in the given colour. Kind 0 picks
// the bubble, kind 1 the book and any other value the person; main calls it once in grey and once
// in green for each tab.
void tabIcon(const QString &name, const QColor &color, int kind)
{
    QImage img = canvas(25, 25);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (kind == 0) {  // a speech bubble
        QPainterPath path;
        path.addRoundedRect(QRectF(2.5, 3.5, 20, 14), 4, 4);
        p.drawPath(path);
        // Two strokes from the bubble's bottom edge (y 17.5) down to a point at (6, 22) form its
        // tail.
        p.drawLine(QPointF(8, 17.5), QPointF(6, 22));
        p.drawLine(QPointF(6, 22), QPointF(12, 17.5));
        p.setBrush(color);
        // Three filled dots at x 8, 12.5 and 17, halfway down the bubble; the brush set just above
        // fills them, while the outline was drawn unfilled.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(8 + i * 4.5, 10.5), 1, 1);
    } else if (kind == 1) {  // an open book
        QPainterPath path;
        // One open path: the left page's top curve, its outer edge, the bottom curves meeting at
        // the spine's foot (12.5, 21), the right page, back to the top of the spine, then the
        // spine itself.
        path.moveTo(12.5, 6);
        path.cubicTo(9, 3.5, 5, 3.5, 2.5, 5);
        path.lineTo(2.5, 20);
        path.cubicTo(5, 18.5, 9, 18.5, 12.5, 21);
        path.cubicTo(16, 18.5, 20, 18.5, 22.5, 20);
        path.lineTo(22.5, 5);
        path.cubicTo(20, 3.5, 16, 3.5, 12.5, 6);
        path.lineTo(12.5, 21);
        p.drawPath(path);
    } else {  // a person
        p.drawEllipse(QPointF(12.5, 8), 4.5, 4.5);
        QPainterPath path;
        path.moveTo(3.5, 22.5);
        path.cubicTo(4.5, 15.5, 8, 14, 12.5, 14);
        path.cubicTo(17, 14, 20.5, 15.5, 21.5, 22.5);
        p.drawPath(path);
    }
    p.end();
    save(img, name);
}

void guide(const QString &name, const QString &title, const QString &subtitle)
{
    // A full-screen 375 × 667 guide page holding only white text and faint circles on
    // transparency, so whatever sits behind it supplies the colour.
    QImage img = canvas(375, 667);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(kScale, kScale);
    p.setPen(Qt::white);
    p.setFont(font(28, true));
    p.drawText(QRectF(0, 52, 375, 44), Qt::AlignCenter, title);
    p.setFont(font(15));
    p.setPen(QColor(255, 255, 255, 225));
    p.drawText(QRectF(0, 96, 375, 28), Qt::AlignCenter, subtitle);
    // Soft rings at the bottom corners; the middle stays clear for the page's own views.
    p.setPen(Qt::NoPen);
    // Alpha 28 of 255 keeps the circles faint; their centres lie at or beyond the edges, so only
    // parts of them show in the corners.
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPointF(-30, 640), 120, 120);
    p.drawEllipse(QPointF(400, 700), 150, 150);
    p.end();
    save(img, name);
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);

    {  // the custom tab bar
        QImage img = canvas(375, 49);
        // Replaces the canvas's transparency with opaque white.
        img.fill(Qt::white);
        QPainter p(&img);
        // The painter is not scaled here, so this separator is one device pixel, half a point,
        // across the top.
        p.fillRect(QRect(0, 0, img.width(), 1), QColor(0xea, 0xea, 0xea));
        p.end();
        save(img, QStringLiteral("tab_background"));
    }
    // Each tab has an unselected grey file and a selected green file of the same shape.
    tabIcon(QStringLiteral("tabbar_info"), kGrey, 0);
    tabIcon(QStringLiteral("tabbar_info_selected"), kGreen, 0);
    tabIcon(QStringLiteral("tabbar_course"), kGrey, 1);
    tabIcon(QStringLiteral("tabbar_course_selected"), kGreen, 1);
    tabIcon(QStringLiteral("tabbar_my"), kGrey, 2);
    tabIcon(QStringLiteral("tabbar_my_selected"), kGreen, 2);

    {  // every navigation bar's background
        QImage img = canvas(375, 64);
        QPainter p(&img);
        // The gradient runs in pixels from top to bottom because this painter is not scaled;
        // img.height() is 128.
        QLinearGradient g(0, 0, 0, img.height());
        g.setColorAt(0, QColor(0x56, 0xc9, 0x97));
        g.setColorAt(1, kGreen);
        p.fillRect(img.rect(), g);
        p.end();
        save(img, QStringLiteral("bg_navigationBar"));
    }

    // The advertisement carousel's registered demo names 引导页1 and 引导页3 as its pictures.
    guide(QStringLiteral("引导页1"), QStringLiteral("好学生，主动找上门"),
          QStringLiteral("附近的学生预约，第一时间推送给您"));
    guide(QStringLiteral("引导页2"), QStringLiteral("课时费，按时到账"),
          QStringLiteral("每节课确认后，收入直接进入钱包"));
    guide(QStringLiteral("引导页3"), QStringLiteral("沟通，随时随地"),
          QStringLiteral("与学生和家长在线聊天、语音、视频"));
    guide(QStringLiteral("引导页4"), QStringLiteral("开启您的教学之旅"),
          QStringLiteral("认证成为知屿老师，收获更多学生"));

    {  // the launch picture
        QImage img = canvas(375, 667);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(kScale, kScale);
        p.fillRect(QRectF(0, 0, 375, 667), kGreen);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // A 100-point square with corners of radius 24, centred horizontally: 137.5 + 50 = 187.5,
        // half of 375.
        p.drawRoundedRect(QRectF(137.5, 230, 100, 100), 24, 24);
        p.setPen(kGreen);
        p.setFont(font(56, true));
        // The glyph shares the square's rectangle, so it sits centred in it.
        p.drawText(QRectF(137.5, 230, 100, 100), Qt::AlignCenter, QStringLiteral("屿"));
        p.setPen(Qt::white);
        p.setFont(font(24, true));
        p.drawText(QRectF(0, 350, 375, 40), Qt::AlignCenter, QStringLiteral("知屿老师"));
        p.setFont(font(14));
        p.drawText(QRectF(0, 600, 375, 24), Qt::AlignCenter, QStringLiteral("让好老师被看见"));
        p.end();
        save(img, QStringLiteral("launchSreen"));
    }

    {  // the advertisement's close button: a circled cross on a short line, bottom right
        // 80 × 32 points, the size the advertisement screen requests for GuangGaoClose; the
        // drawing sits near the right side.
        QImage img = canvas(80, 32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(kScale, kScale);
        QPen pen(Qt::white, 1.5);
        p.setPen(pen);
        // The circle of radius 11 around (67, 14) spans y 3 to 25; this stem runs from the bottom
        // edge up to y 26, just short of the circle.
        p.drawLine(QPointF(67, 32), QPointF(67, 26));
        p.drawEllipse(QPointF(67, 14), 11, 11);
        // Two diagonals across an 8-point square form the cross inside the circle.
        p.drawLine(QPointF(63, 10), QPointF(71, 18));
        p.drawLine(QPointF(71, 10), QPointF(63, 18));
        p.end();
        save(img, QStringLiteral("GuangGaoClose"));
    }
    return 0;
}
