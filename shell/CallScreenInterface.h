#pragma once

// What the call dispatch of the main tab controller needs of the call screen
// (`messaging::CallScreen`, with the messaging screens above the shell): the screen is made by
// class name (ScreenFactory), handed its call through this interface, and its class operation
// `canVideo` is asked before a video call. The call screen's library registers that operation.

#include "platform/im/ImTypes.h"

#include <functional>

namespace shell {

class CallScreenInterface
{
public:
    virtual ~CallScreenInterface() = default;

    // The call this screen shows; `isIncoming` for a call that rings here.
    virtual void initWithSession(const im::CallSessionPtr &session, bool isIncoming) = 0;

    // Whether the camera may be used (the registered screen shows its own alert when not);
    // yes when no call screen registered the operation.
    static bool canVideo();
    static void setCanVideo(std::function<bool()> operation);
};

}  // namespace shell
