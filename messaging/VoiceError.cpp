/*
 * Pairs an error key with its localised text, looked up when the error is made.
 */
#include "messaging/VoiceError.h"

#include "shell/LocalizedString.h"

namespace messaging {

VoiceError VoiceError::make(const QString &key, int code)
{
    return VoiceError{key, shell::localizedString(key), code};
}

}  // namespace messaging
