// Helpers that ask the device: the location-service check and the end of a teaching cycle.
#include "foundation/model/KWBasicMethod.h"

#include "foundation/model/KWCalendarHelper.h"
#include "foundation/ui/DeviceClock.h"
#include "foundation/ui/LeadingNumber.h"
#include "platform/core/Logging.h"
#include "platform/services/LocationServices.h"
#include "platform/ui/Alert.h"

namespace KWBasicMethod {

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
    platform::AlertController::showMessage(QString(),
                                           QStringLiteral("定位服务不可用，请前往设置打开定位服务"));
    qCDebug(lcApp).noquote() << QStringLiteral("定位功能不可用，提示用户或忽略");
    return false;
}

QDateTime endDate(const QVariant &start, int cycle)
{
    const qint64 stamp =
        start.typeId() == QMetaType::QString ? leadingLongLong(start.toString()) : start.toLongLong();
    // Whole calendar weeks: across a change of the zone's offset the clock time stays where it
    // was, as the rest of the calendar helpers count.
    return DeviceClock::addDays(KWCalendarHelper::DateFromLong(stamp), cycle * 7);
}

}  // namespace KWBasicMethod
