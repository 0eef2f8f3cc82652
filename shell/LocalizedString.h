#pragma once

// The client's localised texts by key (the phone's string tables), in the client's one
// language, Simplified Chinese. An unknown key answers itself, as the platform does.
//
//   localizedString("setting.microphoneNoAuthority")   // "无法录音"

#include <QString>

namespace shell {

QString localizedString(const QString &key);

}  // namespace shell
