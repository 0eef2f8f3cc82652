#include "messaging/VoiceFiles.h"

#include "platform/core/AppPaths.h"

namespace messaging::voiceFiles {

QString chatBufferFolder()
{
    return platform::AppPaths::root() + QStringLiteral("/Library/appdata/chatbuffer");
}

QString replacingExtension(const QString &path, const QString &extension)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the file name (".hidden") is not an extension.
    const QString stem = dot > slash + 1 ? path.left(dot) : path;
    return stem + QLatin1Char('.') + extension;
}

}  // namespace messaging::voiceFiles
