#pragma once

// Whether the teacher lets the client use the microphone and the camera: the phone asks once
// and remembers the answer; here the answers are the settings "permissions/microphone" and
// "permissions/camera" (default yes), which a test or the run script may change. An absent
// device is not a refusal: calls go on without sound or picture.

namespace platform {

class MediaAuthorization final
{
public:
    // The record-permission request; answers at once.
    static bool requestRecordPermission();
    // The camera's authorisation status is "authorised".
    static bool cameraAuthorized();
};

}  // namespace platform
