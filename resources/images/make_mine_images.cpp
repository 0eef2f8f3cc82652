// Draws the me pages' pictures (header background, round header buttons, avatars, menu icons,
// the prompt's arrow, switches, tutorial pages and their close cross, share icons) into this
// folder. The rows' arrow, the popups' close cross and the sad face of an empty or failed page
// are the wallet's (make_wallet_images.cpp). Every
// picture is drawn here from shapes and text; nothing is copied from elsewhere. Build and run
// from this folder:
//   g++ -std=c++20 -fPIC make_mine_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mk \
//     && QT_QPA_PLATFORM=offscreen /tmp/mk
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kScale = 2.0;  // pictures are drawn @2x
const QColor kGreen(0x50, 0xc2, 0x91);
const QColor kCyan(0x3f, 0xc9, 0xcb);
const QColor kOrange(0xf3, 0x98, 0x00);
const QColor kGrey(0x88, 0x88, 0x88);

// Sizes the image as points times kScale, so canvas(40, 40) gives 80 × 80 pixels. An opaque
// picture is RGB32 filled white; any other is premultiplied ARGB filled transparent, because a
// fresh QImage is uninitialised.
QImage canvas(int w, int h, bool opaque = false)
{
    QImage img(int(w * kScale), int(h * kScale),
               opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    img.fill(opaque ? Qt::white : Qt::transparent);
    return img;
}

void save(QImage &img, const QString &name, const char *ext = "png")
{
    img.save(name + QStringLiteral("@2x.") + QLatin1String(ext), ext, ext[0] == 'j' ? 92 : 9);
}

// The family is asked for by name; if it is not installed, Qt's font matching falls back to
// another face, and the CJK glyphs may change or be missing.
QFont font(int px, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The caller owns both the image and the painter and must call end() on the painter before save().
QPainter *begin(QImage &img, QPainter &p)
{
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(kScale, kScale);
    return &p;
}

// A round badge of a colour with a white glyph (a character) in it.
void badge(const QString &name, const QColor &color, const QString &glyph, int side = 28)
{
    QImage img = canvas(side, side);
    QPainter p;
    begin(img, p);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The disc is inset by half a point, so its antialiased edge stays inside the canvas.
    p.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    p.setPen(Qt::white);
    // The glyph size uses integer division, so side 28 gives 15 pixels (252 / 16 = 15.75) and side
    // 25 gives 14.
    p.setFont(font(side * 9 / 16, true));
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, glyph);
    p.end();
    save(img, name);
}

// A white-ringed round button for the header: a QR code or a house.
void headerButton(const QString &name, bool qr)
{
    QImage img = canvas(40, 40);
    QPainter p;
    begin(img, p);
    p.setPen(QPen(Qt::white, 1.5));
    // An alpha of 60 fills the ring with a faint white, so the backdrop shows through.
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QRectF(1, 1, 38, 38));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    if (qr) {
        // Three 6-point finder squares sit in the top-left, top-right and bottom-left corners,
        // each with a 2-point square offset 2 points in.
        for (QPointF c : {QPointF(11, 11), QPointF(23, 11), QPointF(11, 23)}) {
            // The brush is reset on each pass because the inner square leaves it set to the other
            // colour.
            p.setBrush(Qt::white);
            p.drawRect(QRectF(c, QSizeF(6, 6)));
            p.setBrush(kGreen);
            p.drawRect(QRectF(c + QPointF(2, 2), QSizeF(2, 2)));
        }
        p.setBrush(Qt::white);
        p.drawRect(QRectF(24, 24, 2.5, 2.5));
        p.drawRect(QRectF(27, 27, 2.5, 2.5));
        // The three small squares in the lower-right quarter stand in for the code's data modules.
        p.drawRect(QRectF(24, 28, 2, 2));
    } else {
        QPainterPath roof;
        // The roof's apex is at (20, 10) and its eaves at y 19, where the 14-point-wide body
        // starts. The door below ends at y 30, flush with the body.
        roof.moveTo(20, 10);
        roof.lineTo(30, 19);
        roof.lineTo(10, 19);
        roof.closeSubpath();
        p.drawPath(roof);
        p.drawRect(QRectF(13, 19, 14, 11));
        p.setBrush(kGreen);
        p.drawRect(QRectF(18, 23, 4, 7));
    }
    p.end();
    save(img, name);
}

// A teacher's avatar: head and shoulders on a round background.
void avatar(const QString &name, const QColor &bg, const QColor &hair)
{
    QImage img = canvas(80, 80);
    QPainter p;
    begin(img, p);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawEllipse(QRectF(0, 0, 80, 80));
    p.setBrush(QColor(0xff, 0xe0, 0xc8));
    p.drawEllipse(QRectF(27, 18, 26, 30));
    p.setBrush(hair);
    // drawChord takes angles in sixteenths of a degree, so 0 to 180 × 16 is the top half of the
    // ellipse. Its flat edge at y 27 covers the face's top from y 18.
    p.drawChord(QRectF(25, 14, 30, 26), 0, 180 * 16);
    p.setBrush(QColor(255, 255, 255, 230));
    QPainterPath body;
    // The shoulders rise from the bottom corners to (40, 52), just under the face's bottom at y
    // 48, so the body does not cover the face.
    body.moveTo(12, 80);
    body.cubicTo(14, 58, 26, 52, 40, 52);
    body.cubicTo(54, 52, 66, 58, 68, 80);
    body.closeSubpath();
    p.drawPath(body);
    p.end();
    save(img, name);
}

// A filled triangle pointing down.
void downArrow(const QString &name, int w, int h, const QColor &color)
{
    QImage img = canvas(w, h);
    QPainter p;
    begin(img, p);
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(w, 0);
    // Dividing by 2.0 keeps the tip centred when w is odd; with w 14 it is at x 7.
    path.lineTo(w / 2.0, h);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
    p.end();
    save(img, name);
}

void closeCross(const QString &name, int side, const QColor &color)
{
    QImage img = canvas(side, side);
    QPainter p;
    begin(img, p);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The arms span 34% to 66% of the side, which is 13.6 to 26.4 points for side 40.
    const qreal a = side * 0.34, b = side * 0.66;
    p.drawLine(QPointF(a, a), QPointF(b, b));
    p.drawLine(QPointF(b, a), QPointF(a, b));
    p.end();
    save(img, name);
}

void headerBackground(const QString &name, int w, int h, const char *ext)
{
    // The canvas is opaque because the gradient covers every pixel and because JPEG, which one
    // caller asks for, stores no alpha.
    QImage img = canvas(w, h, true);
    QPainter p;
    begin(img, p);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, kCyan);
    g.setColorAt(1, kGreen);
    p.fillRect(QRectF(0, 0, w, h), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    // The radii scale with h and the centres with w, so each header height keeps the same pattern.
    // At h 188 the radii are 94, 112.8 and 37.6, and the parts that fall outside the image are
    // clipped.
    p.drawEllipse(QPointF(w * 0.12, h * 0.2), h * 0.5, h * 0.5);
    p.drawEllipse(QPointF(w * 0.9, h * 0.95), h * 0.6, h * 0.6);
    p.drawEllipse(QPointF(w * 0.7, h * 0.1), h * 0.2, h * 0.2);
    p.end();
    save(img, name, ext);
}

void tutorialPage(int n, const QString &title, const QString &text)
{
    // 375 × 667 points become 750 × 1334 pixels.
    QImage img = canvas(375, 667, true);
    QPainter p;
    begin(img, p);
    QLinearGradient g(0, 0, 0, 667);
    // Odd pages start green and even pages start cyan; both fade to the same dark bottom.
    g.setColorAt(0, n % 2 ? kGreen : kCyan);
    g.setColorAt(1, QColor(0x2b, 0x2f, 0x33));
    p.fillRect(QRectF(0, 0, 375, 667), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPointF(187.5, 220), 110, 110);
    p.setPen(Qt::white);
    p.setFont(font(72, true));
    // The number's box runs from y 150 to 290, and its centre at y 220 matches the faint circle's
    // centre.
    p.drawText(QRectF(0, 150, 375, 140), Qt::AlignCenter, QString::number(n));
    p.setFont(font(24, true));
    p.drawText(QRectF(0, 350, 375, 40), Qt::AlignCenter, title);
    p.setFont(font(15));
    // Without a vertical alignment flag the text is top-aligned, wrapping in a 295-point column
    // from y 395.
    p.drawText(QRectF(40, 395, 295, 60), Qt::AlignHCenter | Qt::TextWordWrap, text);
    p.end();
    // Each page is saved as a JPEG named by n, at quality 92.
    save(img, QStringLiteral("体验教程%1").arg(n), "jpg");
}

void switchPicture(const QString &name, bool track, bool on)
{
    // The track is 90 points wide and the knob's canvas 45; both are 25 tall, so the knob is a
    // separate picture.
    const int w = track ? 90 : 45;
    QImage img = canvas(w, 25);
    QPainter p;
    begin(img, p);
    p.setPen(Qt::NoPen);
    if (track) {
        p.setBrush(on ? kGreen : QColor(0xdd, 0xdd, 0xdd));
        // The corner radius 11.5 is half the track's height of 23, so both ends are fully round.
        p.drawRoundedRect(QRectF(1, 1, 88, 23), 11.5, 11.5);
        p.setPen(Qt::white);
        p.setFont(font(11, true));
        // When on, the label sits in the left half (x 8 to 48); when off, in the right half (x 45
        // to 85).
        p.drawText(on ? QRectF(8, 0, 40, 25) : QRectF(45, 0, 40, 25), Qt::AlignCenter,
                   on ? QStringLiteral("开") : QStringLiteral("关"));
    } else {
        p.setBrush(Qt::white);
        // The knob is centred on its canvas at (22.5, 12.5), with a radius of 10.5 in a height of
        // 25.
        p.drawEllipse(QPointF(w / 2.0, 12.5), 10.5, 10.5);
    }
    p.end();
    save(img, name);
}

void shareIcon(const QString &name, const char *ext)
{
    // JPEG output gets an opaque white canvas; PNG output keeps the corners outside the rounded
    // square transparent.
    QImage img = canvas(60, 60, ext[0] == 'j');
    QPainter p;
    begin(img, p);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawRoundedRect(QRectF(0, 0, 60, 60), 12, 12);
    p.setPen(Qt::white);
    p.setFont(font(30, true));
    p.drawText(QRectF(0, 0, 60, 60), Qt::AlignCenter, QStringLiteral("屿"));
    p.end();
    save(img, name, ext);
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    headerBackground(QStringLiteral("MyBGImg"), 375, 188, "jpg");
    headerBackground(QStringLiteral("TeacherMineView_BG"), 375, 179, "png");
    headerBackground(QStringLiteral("StudentDetail_BG"), 375, 148, "png");
    headerButton(QStringLiteral("我的二维码"), true);
    headerButton(QStringLiteral("我的主页"), false);
    avatar(QStringLiteral("laoshi"), QColor(0x8f, 0xd6, 0xb6), QColor(0x33, 0x33, 0x33));
    avatar(QStringLiteral("laoshi2"), QColor(0xf6, 0xb4, 0xb4), QColor(0x5a, 0x3a, 0x2a));
    avatar(QStringLiteral("laoshi_notLogin"), QColor(0xcc, 0xcc, 0xcc), QColor(0x99, 0x99, 0x99));

    badge(QStringLiteral("我的钱包(教师端)"), kOrange, QStringLiteral("钱"));
    badge(QStringLiteral("我的学生(教师端)"), kCyan, QStringLiteral("生"));
    badge(QStringLiteral("我的评价(教师端)"), QColor(0xf5, 0x6c, 0x6c), QStringLiteral("评"));
    badge(QStringLiteral("我_我的文章"), QColor(0x5b, 0x8d, 0xef), QStringLiteral("文"));
    badge(QStringLiteral("推荐有奖(教师端)"), QColor(0xe6, 0x43, 0x40), QStringLiteral("奖"));
    badge(QStringLiteral("体验教程(教师端)"), kGreen, QStringLiteral("学"));
    badge(QStringLiteral("个人资料(教师端)"), QColor(0x9b, 0x7b, 0xe0), QStringLiteral("资"));
    badge(QStringLiteral("设置(教师端)"), kGrey, QStringLiteral("设"));
    badge(QStringLiteral("我的_我的钱包"), kOrange, QStringLiteral("钱"));
    badge(QStringLiteral("我的_我的学生"), kCyan, QStringLiteral("生"));
    badge(QStringLiteral("信息确认代金券"), QColor(0xf0, 0x8c, 0x3c), QStringLiteral("券"));
    badge(QStringLiteral("我的_我的评价"), QColor(0xf5, 0x6c, 0x6c), QStringLiteral("评"));
    badge(QStringLiteral("我的_分享"), kGreen, QStringLiteral("享"));
    badge(QStringLiteral("教师资料_认证信息"), QColor(0x5b, 0x8d, 0xef), QStringLiteral("证"));
    // This is the one badge drawn at side 25, so its image is 50 pixels square with a 14-pixel
    // glyph.
    badge(QStringLiteral("phone免打扰"), kGreen, QStringLiteral("扰"), 25);

    downArrow(QStringLiteral("pop箭头"), 14, 8, Qt::white);
    closeCross(QStringLiteral("体验教程退出"), 40, Qt::white);
    shareIcon(QStringLiteral("Icon-share"), "png");
    shareIcon(QStringLiteral("Icon-share"), "jpg");

    // Track and knob pictures alternate, first in the on state and then in the off state.
    switchPicture(QStringLiteral("开关切图"), true, true);
    switchPicture(QStringLiteral("开关切图2"), false, true);
    switchPicture(QStringLiteral("开关切图3"), true, false);
    switchPicture(QStringLiteral("开关切图4"), false, false);

    tutorialPage(1, QStringLiteral("接收预约"), QStringLiteral("学生预约后，您会第一时间收到提醒，马上联系学生确认上课时间。"));
    tutorialPage(2, QStringLiteral("确认课时"), QStringLiteral("设置课时数、首次上门时间和课酬，订单就变成您的课程卡。"));
    tutorialPage(3, QStringLiteral("跟进课程"), QStringLiteral("每上完一次课，提醒学生确认课时，课时状态一目了然。"));
    tutorialPage(4, QStringLiteral("教学计划"), QStringLiteral("按教材单元为每位学生制定教学计划，讲义一键发送到邮箱。"));
    tutorialPage(5, QStringLiteral("收入提现"), QStringLiteral("课酬进入钱包，随时查看收入明细并提现到银行卡。"));
    return 0;
}
