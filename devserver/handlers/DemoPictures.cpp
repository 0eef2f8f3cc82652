// Pictures the client asks the image server for that no other group draws: the reserved
// accounts' avatars ("/img/xitong.png" for the system messages, "/img/kefu.png" for customer
// service) and the demo evaluations' pictures ("/img/demo/eval-<n>.png"). Each is drawn when
// asked for, as the other demo pictures are; any other name is handed on (in the end a 404).
#include "devserver/DevServer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace devserver {

namespace {

QByteArray demoPicturePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage roundBadge(const QColor &colour)
{
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(image.rect());
    return image;
}

// The system messages: a white envelope on orange.
QImage systemPicture()
{
    QImage image = roundBadge(QColor(0xf3, 0x98, 0x00));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRectF letter(28, 38, 64, 44);
    p.drawRoundedRect(letter, 4, 4);
    p.drawPolyline(QPolygonF({letter.topLeft(), QPointF(60, 64), letter.topRight()}));
    return image;
}

// Customer service: a white headset on teal.
QImage servicePicture()
{
    QImage image = roundBadge(QColor(0x3f, 0xc9, 0xcb));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(30, 28, 60, 60), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(24, 56, 16, 26), 5, 5);
    p.drawRoundedRect(QRectF(80, 56, 16, 26), 5, 5);
    QPainterPath mouth;
    mouth.moveTo(88, 82);
    mouth.quadTo(86, 96, 66, 96);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
    return image;
}

// An evaluation's picture: a sheet of homework, its colour from the number.
QImage evaluationPicture(int n)
{
    QImage image(480, 360, QImage::Format_RGB32);
    const int hue = (n * 67) % 360;
    image.fill(QColor::fromHsv(hue, 60, 235));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(90, 40, 300, 280), 6, 6);
    p.setPen(QPen(QColor::fromHsv(hue, 120, 170), 4, Qt::SolidLine, Qt::RoundCap));
    for (int row = 0; row < 7; ++row)
        p.drawLine(QPointF(120, 80 + row * 34), QPointF(row % 3 == 2 ? 280 : 360, 80 + row * 34));
    p.setPen(QPen(QColor(0xe6, 0x3c, 0x3c), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(300, 250), QPointF(322, 274), QPointF(366, 222)}));
    return image;
}

}  // namespace

void installDemoPicturesHandlers(DevServer &server)
{
    // The data writes these paths from the image server's address on ("/img/xitong.png",
    // "/img/demo/eval-1.png"), so they are asked for under the image server's "/img/img/".
    const QString folder = DevServer::path('$', QStringLiteral("/img/"));
    server.routePrefix(QStringLiteral("GET"), folder, [folder](const Request &request) {
        const QString name = request.path.mid(folder.size());
        if (name == QLatin1String("xitong.png"))
            return Reply::text(demoPicturePng(systemPicture()), "image/png");
        if (name == QLatin1String("kefu.png"))
            return Reply::text(demoPicturePng(servicePicture()), "image/png");
        static const QRegularExpression evaluation(QStringLiteral("^demo/eval-([1-9][0-9]?)\\.png$"));
        if (const QRegularExpressionMatch m = evaluation.match(name); m.hasMatch())
            return Reply::text(demoPicturePng(evaluationPicture(m.captured(1).toInt())), "image/png");
        return Reply::passOn();
    });
}

}  // namespace devserver
