#include "messaging/CallPictures.h"

#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace messaging::callPictures {

namespace style = foundation::style;

namespace {

// A white ring (or a white disc when selected) with the glyph of the switch.
QPixmap drawSwitch(const QString &name, bool selected)
{
    constexpr int kSide = 40;
    QPixmap pm(kSide * 2, kSide * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor white = style::white();
    const QColor ink = selected ? style::color(style::kCallBackdrop) : white;
    p.setPen(QPen(white, 1.5));
    p.setBrush(selected ? QBrush(white) : QBrush(Qt::NoBrush));
    p.drawEllipse(QRectF(1, 1, kSide - 2, kSide - 2));
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (name.startsWith(QLatin1String("call_silence"))) {
        // A microphone.
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(16, 9, 8, 14), 4, 4);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(12, 13, 16, 14), 180 * 16, 180 * 16);
        p.drawLine(QPointF(20, 27), QPointF(20, 31));
        p.drawLine(QPointF(16, 31), QPointF(24, 31));
    } else {
        // A loudspeaker with two waves.
        QPainterPath cone;
        cone.moveTo(10, 16);
        cone.lineTo(15, 16);
        cone.lineTo(21, 11);
        cone.lineTo(21, 29);
        cone.lineTo(15, 24);
        cone.lineTo(10, 24);
        cone.closeSubpath();
        p.fillPath(cone, ink);
        p.drawArc(QRectF(18, 14, 8, 12), -50 * 16, 100 * 16);
        p.drawArc(QRectF(17, 10, 14, 20), -50 * 16, 100 * 16);
    }
    return pm;
}

QPixmap shipped(const QString &name, QSize size)
{
    if (!platform::Images::exists(name))
        return {};
    return platform::Images::named(name, size);
}

}  // namespace

QPixmap background(QSize size)
{
    const QPixmap own = shipped(QStringLiteral("callBg.png"), size);
    if (!own.isNull())
        return own.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap pm(size.isEmpty() ? QSize(1, 1) : size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, style::color(style::kCallBackdrop).lighter(130));
    g.setColorAt(1, style::color(style::kCallBackdrop));
    p.fillRect(pm.rect(), g);
    return pm;
}

QIcon switchIcon(const QString &name)
{
    QIcon icon;
    QPixmap normal = shipped(name, QSize(40, 40));
    QPixmap selected = shipped(name + QStringLiteral("_h"), QSize(40, 40));
    icon.addPixmap(normal.isNull() ? drawSwitch(name, false) : normal, QIcon::Normal, QIcon::Off);
    icon.addPixmap(selected.isNull() ? drawSwitch(name, true) : selected, QIcon::Normal, QIcon::On);
    return icon;
}

QPixmap head(int side)
{
    QPixmap own = shipped(QStringLiteral("chatListCellHead"), QSize(side, side));
    if (own.isNull())
        own = platform::Images::named(QStringLiteral("xuesheng.png"), QSize(side, side));
    return own.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace messaging::callPictures
