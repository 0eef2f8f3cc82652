#pragma once

// Where voice recordings live and how their WAV and AMR files are named beside each other.

#include <QString>

namespace messaging::voiceFiles {

// root/Library/appdata/chatbuffer (not created here).
QString chatBufferFolder();

// `path` with its last extension replaced by `extension` ("a/b.amr" → "a/b.wav"); a name
// without one gains it.
QString replacingExtension(const QString &path, const QString &extension);

}  // namespace messaging::voiceFiles
