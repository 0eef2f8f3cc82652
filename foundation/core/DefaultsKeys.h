#pragma once

// The keys of the values the client keeps in its user defaults (platform::UserDefaults) and
// reads in more than one place. The texts are the ones earlier versions stored under: a
// changed key would lose what an installed client already has, so they never change.

#include <QLatin1String>

namespace foundation::defaultsKeys {

inline constexpr QLatin1String kIsLogin{"isLogin"};                          // a teacher is signed in
inline constexpr QLatin1String kDeviceId{"currentDeviceIdNumber"};           // the device's id for requests
inline constexpr QLatin1String kServerTime{"currentTime"};                   // the server's time in its last reply
inline constexpr QLatin1String kLaunchCount{"times"};                        // launches so far
inline constexpr QLatin1String kCallPickerShown{"isShowPicker"};             // a call or chat picker is up
inline constexpr QLatin1String kShowCallInfo{"showCallInfo"};
inline constexpr QLatin1String kDeviceUuid{"idfauuid"};
inline constexpr QLatin1String kLongitude{"mylon"};                          // where the teacher is, as text
inline constexpr QLatin1String kLatitude{"mylat"};
inline constexpr QLatin1String kLocationAddress{"locationAddress"};
inline constexpr QLatin1String kPayPasswordSetBy{"payPasswordFirstSetUserId"};

}  // namespace foundation::defaultsKeys
