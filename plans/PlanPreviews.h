#pragma once

// What the screens tool needs to show the plan screens with the stand-in's demo data: the demo
// teacher signed in.

namespace platform {
class ScreenStage;
}

namespace plans::previews {

// Signs in the teacher that the screens tool names; false when none is named or it fails.
bool signIn(platform::ScreenStage &stage);

}  // namespace plans::previews
