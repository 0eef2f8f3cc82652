/*
 * Loads the media library the first time backend() is called and caches the table it returns.
 */
#include "platform/device/MediaBackend.h"

#include "platform/core/Logging.h"
#include "platform/core/ModuleLoader.h"

namespace platform::media {

const Backend *backend()
{
    // A function-local static, so the lookup runs once even from several threads. A failure is
    // cached too, so it is never retried and logged only once.
    static const Backend *loaded = [] {
        QString errors;
        using Entry = const Backend *(*)();
        if (auto entry = reinterpret_cast<Entry>(resolveModuleEntry(
                QStringLiteral("kw_media"), QString::fromUtf8(KW_MEDIA_MODULE), kEntryPoint, &errors))) {
            const Backend *found = entry();
            // A table with a different version is not used. The mismatch is added to the logged
            // reasons.
            if (found && found->version == kBackendVersion)
                return found;
            errors += QStringLiteral(" another version");
        }
        qCWarning(lcApp).noquote() << "no sound, recording or camera: their library did not load:"
                                   << errors;
        return static_cast<const Backend *>(nullptr);
    }();
    return loaded;
}

}  // namespace platform::media
