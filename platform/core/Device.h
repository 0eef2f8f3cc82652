#pragma once

#include <QSize>
#include <QString>

namespace platform {

// What the client reads about the device it runs on.
class Device final
{
public:
    static QString vendorId();         // a UUID generated once and kept under the root
    static QString advertisingId();    // likewise, kept apart from the vendor id
    static QString macAddress();       // first non-loopback interface, "02:00:00:00:00:00" if none
    static QString systemName();       // the platform's product name
    static QString systemVersion();    // its version text
    static QString model();            // the kind of device
    // 375 × 667 unless the setting "device/screen" says "WxH" within a phone's range
    // (kMinScreen to kMaxScreen); a value outside it is refused with a log line.
    static QSize screenSizePoints();
    static double screenScale();       // device pixels per point

    static constexpr QSize kMinScreen{240, 320};
    static constexpr QSize kMaxScreen{1600, 3200};
};

}  // namespace platform
