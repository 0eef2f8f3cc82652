/*
 * Signs the demo teacher in for the screens tool through the shared preview session.
 */
#include "plans/PlanPreviews.h"

#include "platform/ui/ScreenRegistry.h"
#include "shell/PreviewSession.h"

namespace plans::previews {

bool signIn(platform::ScreenStage &stage)
{
    return shell::previewSession::signIn(stage, 100);
}

}  // namespace plans::previews
