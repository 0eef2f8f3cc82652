/*
 * Draws a map without tiles: a street grid, the pin and the user's dot, placed by a linear
 * projection of degrees onto the widget, with the region's centre in the middle and its spans
 * covering the full width and height. setShowsUserLocation defers the lookup to locate, which
 * either emits a failure code or passes the settings' position to moveUser. moveUser stores the
 * position, repaints, and emits only while the position is shown.
 */
#include "platform/ui/MapView.h"

#include "platform/core/Config.h"
#include "platform/services/LocationServices.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace platform {

namespace {
const QString kLatitudeKey = QStringLiteral("location/latitude");
const QString kLongitudeKey = QStringLiteral("location/longitude");
}  // namespace

MapView::MapView(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("地图"));
    setMinimumSize(100, 100);
}

std::optional<MapView::Coordinate> MapView::devicePosition()
{
    // Both settings are turned to text and parsed, so a number stored as a string or as a double
    // is accepted. A value that does not parse, a latitude beyond ±90 or a longitude beyond ±180
    // means no position.
    const QVariant lat = Config::value(kLatitudeKey, 39.9837);
    const QVariant lon = Config::value(kLongitudeKey, 116.3164);
    bool okLat = false, okLon = false;
    const double la = lat.toString().toDouble(&okLat);
    const double lo = lon.toString().toDouble(&okLon);
    if (!okLat || !okLon || std::abs(la) > 90 || std::abs(lo) > 180)
        return std::nullopt;
    return Coordinate{la, lo};
}

void MapView::setShowsUserLocation(bool shows)
{
    m_showsUser = shows;
    if (!shows)
        return;
    QPointer<MapView> self(this);
    // The call is deferred to a later turn so a signal connected right after this call still gets
    // the first update. The guard covers a view deleted before then, and the flag check covers a
    // later call that switched showing off again.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_showsUser)
            self->locate();
    });
}

void MapView::locate()
{
    using Auth = LocationServices::Authorization;
    const Auth auth = LocationServices::authorizationStatus();
    if (!LocationServices::locationServicesEnabled() || auth == Auth::Denied ||
        auth == Auth::Restricted) {
        emit didFailToLocateUser(1, QStringLiteral("请在“设置-隐私-定位服务”中允许知屿使用您的位置"));
        return;
    }
    const std::optional<Coordinate> here = devicePosition();
    if (!here) {
        emit didFailToLocateUser(0, QStringLiteral("暂时无法确定您的位置，请稍后再试"));
        return;
    }
    moveUser(here->latitude, here->longitude);
}

void MapView::moveUser(double latitude, double longitude)
{
    // The position is stored even while it is not shown; only the signal depends on the flag.
    m_user = Coordinate{latitude, longitude};
    update();
    if (m_showsUser)
        emit didUpdateUserLocation(latitude, longitude);
}

void MapView::setRegion(double latitude, double longitude, double latitudeSpan,
                        double longitudeSpan, bool animated)
{
    Q_UNUSED(animated);
    m_centre = {latitude, longitude};
    // A zero or negative span keeps the previous one, so the projection in paintEvent never
    // divides by zero.
    m_latSpan = latitudeSpan > 0 ? latitudeSpan : m_latSpan;
    m_lonSpan = longitudeSpan > 0 ? longitudeSpan : m_lonSpan;
    update();
}

void MapView::setPin(double latitude, double longitude)
{
    m_pin = Coordinate{latitude, longitude};
    update();
}

void MapView::removePin()
{
    m_pin.reset();
    update();
}

void MapView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0xf1, 0xee, 0xe6));
    const double w = width(), h = height();
    auto toPoint = [&](const Coordinate &c) {
        // The span covers the whole widget. With width 400, span 0.01 and centre longitude
        // 116.3975, longitude 116.4025 maps to x = 200 + 0.005 / 0.01 × 400 = 400, the right edge.
        return QPointF(w / 2 + (c.longitude - m_centre.longitude) / m_lonSpan * w,
                       h / 2 - (c.latitude - m_centre.latitude) / m_latSpan * h);
    };
    // Streets every thousandth of a degree, main roads every hundredth, fixed to the earth so
    // that they move with the region.
    for (const double step : {0.001, 0.01}) {
        const bool main = step > 0.005;
        QPen pen(main ? QColor(0xff, 0xd8, 0x80) : QColor(0xff, 0xff, 0xff));
        pen.setWidthF(main ? 5 : 2);
        p.setPen(pen);
        const double lon0 = std::floor((m_centre.longitude - m_lonSpan) / step) * step;
        // Lines are drawn over twice the span around the centre. A whole step is skipped when its
        // lines would be 24 px or less apart: at width 400 and span 0.02, streets fall 20 px apart
        // and are left out, while main roads, 200 px apart, are drawn.
        for (double lon = lon0; lon < m_centre.longitude + m_lonSpan && step * w / m_lonSpan > 24;
             lon += step) {
            const double x = toPoint({m_centre.latitude, lon}).x();
            p.drawLine(QPointF(x, 0), QPointF(x, h));
        }
        const double lat0 = std::floor((m_centre.latitude - m_latSpan) / step) * step;
        for (double lat = lat0; lat < m_centre.latitude + m_latSpan && step * h / m_latSpan > 24;
             lat += step) {
            const double y = toPoint({lat, m_centre.longitude}).y();
            p.drawLine(QPointF(0, y), QPointF(w, y));
        }
    }
    if (m_user && m_showsUser) {
        const QPointF u = toPoint(*m_user);
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(QColor(0x00, 0x7a, 0xff));
        p.drawEllipse(u, 8, 8);
    }
    if (m_pin) {
        const QPointF tip = toPoint(*m_pin);
        QPainterPath path;
        path.moveTo(tip);
        // A teardrop 38 px tall and 28 px wide, whose point sits on the coordinate, with the white
        // dot 26 px above the point.
        path.cubicTo(tip + QPointF(-14, -20), tip + QPointF(-12, -38), tip + QPointF(0, -38));
        path.cubicTo(tip + QPointF(12, -38), tip + QPointF(14, -20), tip);
        p.setPen(QPen(QColor(0x9b, 0x1c, 0x1c), 1));
        p.setBrush(QColor(0xe6, 0x43, 0x40));
        p.drawPath(path);
        p.setBrush(Qt::white);
        p.drawEllipse(tip + QPointF(0, -26), 5, 5);
    }
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.drawText(rect().adjusted(8, 0, -8, -8), Qt::AlignBottom | Qt::AlignLeft,
               QStringLiteral("%1, %2").arg(m_centre.latitude, 0, 'f', 5)
                   .arg(m_centre.longitude, 0, 'f', 5));
}

}  // namespace platform
