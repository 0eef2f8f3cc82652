// Small helpers shared by the screens: the location-service check, the end of a teaching cycle,
// the splash-image folder, masked phone numbers and the app-function screens.
#include "foundation/ui/Helpers.h"

#include "foundation/core/Calendar.h"
#include "foundation/core/DeviceClock.h"
#include "foundation/core/LeadingNumber.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"
#include "platform/core/PlistFile.h"
#include "platform/services/LocationServices.h"
#include "platform/ui/Alert.h"

#include <QFileInfo>

namespace foundation::helpers {

bool checkOpenLocationService()
{
    using platform::LocationServices;
    const LocationServices::Authorization status = LocationServices::authorizationStatus();
    const bool permitted = status == LocationServices::Authorization::NotDetermined ||
                           status == LocationServices::Authorization::AuthorizedAlways ||
                           status == LocationServices::Authorization::AuthorizedWhenInUse;
    if (LocationServices::locationServicesEnabled() && permitted) {
        qCDebug(lcApp).noquote() << QStringLiteral("定位服务可用");
        return true;
    }
    platform::AlertController::showMessage(
        QString(), QStringLiteral("定位服务不可用，请前往设置打开定位服务"));
    qCDebug(lcApp).noquote() << QStringLiteral("定位功能不可用，提示用户或忽略");
    return false;
}

QDateTime endDate(const QVariant &start, int cycle)
{
    const qint64 stamp = start.typeId() == QMetaType::QString ? text::leadingLongLong(start.toString())
                                                              : start.toLongLong();
    // Whole calendar weeks: across a change of the zone's offset the clock time stays where it
    // was, as the rest of the calendar helpers count.
    return foundation::dates::DeviceClock::addDays(foundation::calendar::dateFromLong(stamp),
                                                   cycle * 7);
}

QImage imageWithColor(const QColor &color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QString getImagePath() { return platform::AppPaths::caches() + QStringLiteral("/SplashImage/"); }

bool imagePathIsExist(const QString &path) { return !path.isEmpty() && QFileInfo::exists(path); }

QString changePhoneNumberToSecureWithPhoneNumber(const QString &phone)
{
    // The fourth to the seventh character become "***". A shorter number hides whatever it
    // has from the fourth character on; three characters or fewer have nothing to hide.
    if (phone.size() <= 3)
        return phone;
    return phone.left(3) + QStringLiteral("***") + phone.mid(7);
}

QRectF returnFrameOfCalendarDependOnWindowFrame(const QRectF &windowFrame)
{
    const QSizeF size = windowFrame.size();
    if (size.width() == 320 && (size.height() == 480 || size.height() == 568))
        return QRectF(0, 0, 315, 350);
    if (size == QSizeF(375, 667))
        return QRectF(0, 0, 365, 350);
    if (size == QSizeF(414, 736))
        return QRectF(0, 0, 400, 350);
    return QRectF(0, 0, 0, 0);
}

std::optional<QString> controllerNameMatchWithAppID(const QString &appId)
{
    const QVariant v =
        platform::Plist::readDictionary(QStringLiteral(":/bundle/APPID.plist")).value(appId);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

}  // namespace foundation::helpers
