// Draws the pictures of the chat rows and the input bar (balloons, play and location
// previews, voice animation steps, the retry mark, the bar's mode buttons, the more panel's
// buttons, the face panel's delete key, the recording level steps, the students' and groups'
// head placeholders, the call screen's backdrop, switches and head) into this folder. Every picture is drawn here from shapes; nothing is copied
// from elsewhere. Build and run from this folder:
//   g++ -std=c++20 -fPIC make_chat_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mk \
//     && QT_QPA_PLATFORM=offscreen /tmp/mk
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

const QColor kGreen(0x50, 0xc2, 0x91);
const QColor kCyan(0x3f, 0xc9, 0xcb);
const QColor kGrey(0x88, 0x88, 0x88);
const QColor kLight(0xcc, 0xcc, 0xcc);
const QColor kRed(0xe6, 0x43, 0x40);
const QColor kOwnBubble(0xa8, 0xe6, 0xc9);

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

// A balloon 50 × 40 points with its tail at 14 points from the top, on the right for own
// messages; stretched by its caps (20 × 20 own, 35 × 20 received) the tail stays in place.
void balloon(bool own)
{
    Canvas c(50, 40, 2);
    QPainterPath body;
    const qreal left = own ? 0.5 : 5.5;
    body.addRoundedRect(QRectF(left, 0.5, 44, 39), 6, 6);
    QPainterPath tail;
    if (own) {
        tail.moveTo(44, 10);
        tail.lineTo(49.5, 14);
        tail.lineTo(44, 18);
    } else {
        tail.moveTo(6, 10);
        tail.lineTo(0.5, 14);
        tail.lineTo(6, 18);
    }
    const QPainterPath shape = body.united(tail);
    c.p.setPen(QPen(own ? kGreen.lighter(110) : kLight, 0.8));
    c.p.setBrush(own ? kOwnBubble : QColor(Qt::white));
    c.p.drawPath(shape);
    c.save(own ? QStringLiteral("chat_sender_bg@2x.png") : QStringLiteral("chat_receiver_bg@2x.png"));
}

void playButton()
{
    Canvas c(50, 50, 2);
    c.p.setPen(QPen(Qt::white, 2));
    c.p.setBrush(QColor(0, 0, 0, 110));
    c.p.drawEllipse(QRectF(3, 3, 44, 44));
    QPainterPath tri;
    tri.moveTo(20, 15);
    tri.lineTo(35, 25);
    tri.lineTo(20, 35);
    tri.closeSubpath();
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(Qt::white);
    c.p.drawPath(tri);
    c.save(QStringLiteral("chat_video_play@2x.png"));
}

// A small map: streets on a pale ground and a pin, with a dark band at the bottom for the
// address.
void locationPreview()
{
    Canvas c(95, 95, 2);
    c.p.fillRect(QRectF(0, 0, 95, 95), QColor(0xe8, 0xef, 0xe4));
    c.p.setPen(QPen(Qt::white, 5));
    c.p.drawLine(QPointF(0, 30), QPointF(95, 40));
    c.p.drawLine(QPointF(35, 0), QPointF(28, 95));
    c.p.setPen(QPen(QColor(0xf6, 0xd8, 0x8c), 4));
    c.p.drawLine(QPointF(70, 0), QPointF(80, 95));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kRed);
    QPainterPath pin;
    pin.addEllipse(QRectF(41, 18, 14, 14));
    pin.moveTo(42.5, 28);
    pin.lineTo(48, 42);
    pin.lineTo(53.5, 28);
    c.p.drawPath(pin.simplified());
    c.p.setBrush(Qt::white);
    c.p.drawEllipse(QRectF(45.5, 22.5, 5, 5));
    c.p.setBrush(QColor(0, 0, 0, 120));
    c.p.drawRect(QRectF(0, 62, 95, 33));
    c.save(QStringLiteral("chat_location_preview@2x.png"));
}

// Sound waves: a dot and up to three arcs, pointing left for own messages (the speaker is on
// the right) and right for received ones.
void voiceStep(bool own, int arcs, const QString &file)
{
    Canvas c(12, 20, 3);
    const QColor ink = own ? QColor(0x2f, 0x7d, 0x5c) : kGrey;
    if (own) {
        c.p.translate(12, 0);
        c.p.scale(-1, 1);
    }
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(ink);
    c.p.drawEllipse(QRectF(0, 8.5, 3, 3));
    c.p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= arcs; ++i) {
        c.p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        const qreal r = 3.5 * i;
        c.p.drawArc(QRectF(1.5 - r, 10 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
    c.save(file);
}

void voicePictures()
{
    voiceStep(true, 3, QStringLiteral("chat_sender_audio_playing_full@3x.png"));
    voiceStep(false, 3, QStringLiteral("chat_receiver_audio_playing_full@3x.png"));
    for (int i = 0; i < 4; ++i) {
        voiceStep(true, i, QStringLiteral("chat_sender_audio_playing_00%1@3x.png").arg(i));
        voiceStep(false, i, QStringLiteral("chat_receiver_audio_playing00%1@3x.png").arg(i));
    }
}

void sendFail()
{
    Canvas c(20, 20, 3);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kRed);
    c.p.drawEllipse(QRectF(1, 1, 18, 18));
    c.p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(10, 5.5), QPointF(10, 11.5));
    c.p.drawPoint(QPointF(10, 14.5));
    c.save(QStringLiteral("messageSendFail@3x.png"));
}

void downloadFail()
{
    Canvas c(60, 60, 2);
    c.p.fillRect(QRectF(0, 0, 60, 60), QColor(0xee, 0xee, 0xee));
    c.p.setPen(QPen(kLight, 2));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawRoundedRect(QRectF(14, 18, 32, 24), 3, 3);
    c.p.drawLine(QPointF(18, 38), QPointF(27, 28));
    c.p.drawLine(QPointF(27, 28), QPointF(33, 34));
    c.p.drawLine(QPointF(33, 34), QPointF(37, 30));
    c.p.drawLine(QPointF(37, 30), QPointF(42, 38));
    c.save(QStringLiteral("imageDownloadFail@2x.png"));
}

// The bar's round mode buttons: an outline circle with a sign inside.
enum class Sign { Mic, Keyboard, Face, More };

void modeButton(Sign sign, bool highlighted, const QString &file)
{
    Canvas c(36, 36, 2);
    const QColor ink = highlighted ? kGreen : QColor(0x70, 0x70, 0x70);
    c.p.setPen(QPen(ink, 1.4));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawEllipse(QRectF(4, 4, 28, 28));
    switch (sign) {
    case Sign::Mic:
        c.p.drawRoundedRect(QRectF(15, 10, 6, 11), 3, 3);
        c.p.drawArc(QRectF(12, 13, 12, 11), 180 * 16, 180 * 16);
        c.p.drawLine(QPointF(18, 24), QPointF(18, 27));
        break;
    case Sign::Keyboard:
        c.p.drawRoundedRect(QRectF(10, 12.5, 16, 11), 1.5, 1.5);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 4; ++col)
                c.p.drawPoint(QPointF(12.8 + col * 3.5, 15.5 + row * 3));
        c.p.drawLine(QPointF(14, 21.3), QPointF(22, 21.3));
        break;
    case Sign::Face:
        c.p.drawArc(QRectF(11.5, 12, 13, 11), 200 * 16, 140 * 16);
        c.p.setBrush(ink);
        c.p.drawEllipse(QRectF(13, 13, 2.4, 2.4));
        c.p.drawEllipse(QRectF(20.6, 13, 2.4, 2.4));
        break;
    case Sign::More:
        c.p.drawLine(QPointF(18, 11), QPointF(18, 25));
        c.p.drawLine(QPointF(11, 18), QPointF(25, 18));
        break;
    }
    c.save(file);
}

// A 50-point tile of the more panel with its picture.
enum class Tile { Photo, Location, Camera, AudioCall, VideoCall };

void moreTile(Tile tile, bool pressed, const QString &file)
{
    Canvas c(50, 50, 2);
    c.p.setPen(QPen(kLight, 1));
    c.p.setBrush(pressed ? QColor(0xe4, 0xe4, 0xe4) : QColor(Qt::white));
    c.p.drawRoundedRect(QRectF(0.5, 0.5, 49, 49), 8, 8);
    const QColor ink = kGreen;
    c.p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.setBrush(Qt::NoBrush);
    switch (tile) {
    case Tile::Photo:
        c.p.drawRoundedRect(QRectF(12, 15, 26, 20), 2, 2);
        c.p.drawPolyline(QPolygonF({QPointF(14, 32), QPointF(22, 23), QPointF(28, 29),
                                    QPointF(31, 26), QPointF(36, 32)}));
        c.p.drawEllipse(QRectF(30, 18, 4, 4));
        break;
    case Tile::Location: {
        QPainterPath pin;
        pin.moveTo(25, 38);
        pin.cubicTo(18, 30, 15, 25, 15, 21);
        pin.arcTo(QRectF(15, 11, 20, 20), 180, -180);
        pin.cubicTo(35, 25, 32, 30, 25, 38);
        c.p.drawPath(pin);
        c.p.drawEllipse(QRectF(21.5, 17.5, 7, 7));
        break;
    }
    case Tile::Camera:
        c.p.drawRoundedRect(QRectF(11, 17, 28, 19), 3, 3);
        c.p.drawLine(QPointF(19, 17), QPointF(21, 13.5));
        c.p.drawLine(QPointF(21, 13.5), QPointF(29, 13.5));
        c.p.drawLine(QPointF(29, 13.5), QPointF(31, 17));
        c.p.drawEllipse(QRectF(19.5, 20.5, 11, 11));
        break;
    case Tile::AudioCall: {
        QPainterPath phone;
        phone.moveTo(16, 14);
        phone.lineTo(20, 13);
        phone.lineTo(23, 19);
        phone.lineTo(20.5, 21.5);
        phone.cubicTo(22, 25, 25, 28, 28.5, 29.5);
        phone.lineTo(31, 27);
        phone.lineTo(37, 30);
        phone.lineTo(36, 34);
        phone.cubicTo(24, 36, 14, 26, 16, 14);
        c.p.drawPath(phone);
        break;
    }
    case Tile::VideoCall:
        c.p.drawRoundedRect(QRectF(10, 17, 21, 16), 3, 3);
        c.p.drawPolygon(QPolygonF({QPointF(31, 22), QPointF(40, 17), QPointF(40, 33),
                                   QPointF(31, 28)}));
        break;
    }
    c.save(file);
}

void faceDelete()
{
    Canvas c(30, 30, 2);
    QPainterPath key;
    key.moveTo(4, 15);
    key.lineTo(10, 8);
    key.lineTo(26, 8);
    key.lineTo(26, 22);
    key.lineTo(10, 22);
    key.closeSubpath();
    c.p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.setBrush(Qt::white);
    c.p.drawPath(key);
    c.p.drawLine(QPointF(14, 11.5), QPointF(21, 18.5));
    c.p.drawLine(QPointF(21, 11.5), QPointF(14, 18.5));
    c.save(QStringLiteral("faceDelete@2x.png"));
}

// A microphone and, beside it, a column of level bars lit up to `step` of 20.
void levelStep(int step)
{
    Canvas c(60, 100, 2);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(Qt::white);
    c.p.drawRoundedRect(QRectF(10, 20, 18, 36), 9, 9);
    c.p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawArc(QRectF(4, 34, 30, 30), 180 * 16, 180 * 16);
    c.p.drawLine(QPointF(19, 64), QPointF(19, 74));
    c.p.drawLine(QPointF(12, 75), QPointF(26, 75));
    const int bars = 10;
    const int lit = int(std::ceil((step - 1) * bars / 19.0));
    for (int i = 0; i < bars; ++i) {
        const qreal y = 72 - i * 5.4;
        const qreal w = 6 + i * 1.6;
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(i < lit ? QColor(Qt::white) : QColor(255, 255, 255, 60));
        c.p.drawRoundedRect(QRectF(36, y, w, 3), 1.5, 1.5);
    }
    c.save(QStringLiteral("VoiceSearchFeedback%1@2x.png").arg(step, 3, 10, QLatin1Char('0')));
}

// A student's head placeholder: a round face on a tinted ground.
void studentHead(const QColor &ground, const QString &file)
{
    Canvas c(40, 40, 3);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(ground);
    c.p.drawEllipse(QRectF(0, 0, 40, 40));
    c.p.setBrush(Qt::white);
    c.p.drawEllipse(QRectF(13, 8, 14, 14));
    QPainterPath body;
    body.addEllipse(QRectF(7, 24, 26, 24));
    c.p.drawPath(body.intersected([] {
        QPainterPath clip;
        clip.addEllipse(QRectF(0, 0, 40, 40));
        return clip;
    }()));
    c.save(file);
}

// A group's head placeholder: three round faces, the front one larger, on a tinted ground.
void groupHead(const QColor &ground, const QString &file)
{
    Canvas c(40, 40, 3);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, 40, 40));
    c.p.setClipPath(clip);
    c.p.setPen(Qt::NoPen);
    c.p.fillRect(QRectF(0, 0, 40, 40), ground);
    const QColor back = QColor(255, 255, 255, 170);
    for (const qreal x : {10.0, 30.0}) {
        c.p.setBrush(back);
        c.p.drawEllipse(QPointF(x, 15), 5, 5);
        c.p.drawEllipse(QRectF(x - 9, 22, 18, 18));
    }
    c.p.setBrush(ground);
    c.p.drawEllipse(QPointF(20, 17), 7.5, 7.5);
    c.p.drawEllipse(QRectF(7.5, 25, 25, 24));
    c.p.setBrush(Qt::white);
    c.p.drawEllipse(QPointF(20, 17), 6, 6);
    c.p.drawEllipse(QRectF(9, 26.5, 22, 22));
    c.save(file);
}

// The call screen's backdrop: a dark slate that lightens towards the top, stretched to fill.
void callBackdrop()
{
    Canvas c(75, 134, 2);
    const QColor slate(0x1e, 0x2a, 0x33);
    QLinearGradient g(0, 0, 0, 134);
    g.setColorAt(0, slate.lighter(130));
    g.setColorAt(1, slate);
    c.p.fillRect(QRectF(0, 0, 75, 134), g);
    c.save(QStringLiteral("callBg@2x.png"));
}

// A switch of the call screen: a white ring (a white disc while on) with its glyph, a
// microphone for the mute switch and a loudspeaker for the speaker switch.
void callSwitch(bool speaker, bool on)
{
    Canvas c(40, 40, 2);
    const QColor slate(0x1e, 0x2a, 0x33);
    const QColor ink = on ? slate : QColor(Qt::white);
    c.p.setPen(QPen(Qt::white, 1.5));
    c.p.setBrush(on ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    c.p.drawEllipse(QRectF(1, 1, 38, 38));
    c.p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    c.p.setBrush(Qt::NoBrush);
    if (!speaker) {
        c.p.setBrush(ink);
        c.p.drawRoundedRect(QRectF(16, 9, 8, 14), 4, 4);
        c.p.setBrush(Qt::NoBrush);
        c.p.drawArc(QRectF(12, 13, 16, 14), 180 * 16, 180 * 16);
        c.p.drawLine(QPointF(20, 27), QPointF(20, 31));
        c.p.drawLine(QPointF(16, 31), QPointF(24, 31));
    } else {
        QPainterPath cone;
        cone.moveTo(10, 16);
        cone.lineTo(15, 16);
        cone.lineTo(21, 11);
        cone.lineTo(21, 29);
        cone.lineTo(15, 24);
        cone.lineTo(10, 24);
        cone.closeSubpath();
        c.p.fillPath(cone, ink);
        c.p.drawArc(QRectF(18, 14, 8, 12), -50 * 16, 100 * 16);
        c.p.drawArc(QRectF(17, 10, 14, 20), -50 * 16, 100 * 16);
    }
    const QString name = speaker ? QStringLiteral("call_out") : QStringLiteral("call_silence");
    c.save(name + (on ? QStringLiteral("_h@2x.png") : QStringLiteral("@2x.png")));
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    balloon(true);
    balloon(false);
    playButton();
    locationPreview();
    voicePictures();
    sendFail();
    downloadFail();
    modeButton(Sign::Mic, false, QStringLiteral("chatBar_record@2x.png"));
    modeButton(Sign::Keyboard, false, QStringLiteral("chatBar_keyboard@2x.png"));
    modeButton(Sign::Face, false, QStringLiteral("chatBar_face@2x.png"));
    modeButton(Sign::Face, true, QStringLiteral("chatBar_faceSelected@2x.png"));
    modeButton(Sign::More, false, QStringLiteral("chatBar_more@2x.png"));
    modeButton(Sign::More, true, QStringLiteral("chatBar_moreSelected@2x.png"));
    const QList<QPair<Tile, QString>> tiles = {
        {Tile::Photo, QStringLiteral("photo")},         {Tile::Location, QStringLiteral("location")},
        {Tile::Camera, QStringLiteral("camera")},       {Tile::AudioCall, QStringLiteral("audioCall")},
        {Tile::VideoCall, QStringLiteral("videoCall")},
    };
    for (const auto &[tile, name] : tiles) {
        moreTile(tile, false, QStringLiteral("chatBar_colorMore_%1@2x.png").arg(name));
        moreTile(tile, true, QStringLiteral("chatBar_colorMore_%1Selected@2x.png").arg(name));
    }
    faceDelete();
    for (int step = 1; step <= 20; ++step)
        levelStep(step);
    studentHead(QColor(0x7f, 0xb3, 0xe8), QStringLiteral("xuesheng2@3x.png"));
    studentHead(QColor(0xf2, 0xa0, 0xb8), QStringLiteral("xuesheng@3x.png"));
    // A student whose gender nobody gave: neither the boy's blue nor the girl's pink.
    studentHead(QColor(0xbf, 0xc4, 0xca), QStringLiteral("xuesheng默认@3x.png"));
    studentHead(QColor(0x9a, 0xa7, 0xb3), QStringLiteral("chatListCellHead@3x.png"));
    groupHead(kGreen, QStringLiteral("groupPublicHeader@3x.png"));
    groupHead(kCyan, QStringLiteral("groupPrivateHeader@3x.png"));
    callBackdrop();
    for (const bool speaker : {false, true}) {
        callSwitch(speaker, false);
        callSwitch(speaker, true);
    }
    return 0;
}
