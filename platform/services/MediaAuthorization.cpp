/*
 * Answers the microphone and camera permissions at once from two settings, each granted when
 * unset.
 */
#include "platform/services/MediaAuthorization.h"

#include "platform/core/Config.h"

namespace platform {

bool MediaAuthorization::requestRecordPermission()
{
    return Config::value(QStringLiteral("permissions/microphone"), true).toBool();
}

bool MediaAuthorization::cameraAuthorized()
{
    return Config::value(QStringLiteral("permissions/camera"), true).toBool();
}

}  // namespace platform
