#pragma once

// The keys of the values the client keeps in its user defaults (platform::UserDefaults) and
// reads in more than one place. The texts are the ones earlier versions stored under: a
// changed key would lose what an installed client already has, so they never change.

#include <QLatin1String>

namespace foundation::defaultsKeys {

// Whether a teacher is signed in.
inline constexpr QLatin1String kIsLogin{"isLogin"};
// The device's id, sent with every request.
inline constexpr QLatin1String kDeviceId{"currentDeviceIdNumber"};
inline constexpr QLatin1String kDeviceUuid{"idfauuid"};
// The server's time in its last reply.
inline constexpr QLatin1String kServerTime{"currentTime"};
// Launches so far.
inline constexpr QLatin1String kLaunchCount{"times"};
// Whether a call or chat picker is up.
inline constexpr QLatin1String kCallPickerShown{"isShowPicker"};
inline constexpr QLatin1String kShowCallInfo{"showCallInfo"};
// Where the teacher is, as text.
inline constexpr QLatin1String kLongitude{"mylon"};
inline constexpr QLatin1String kLatitude{"mylat"};
inline constexpr QLatin1String kLocationAddress{"locationAddress"};
inline constexpr QLatin1String kPayPasswordSetBy{"payPasswordFirstSetUserId"};

}  // namespace foundation::defaultsKeys
