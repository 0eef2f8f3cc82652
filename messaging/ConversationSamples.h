#pragma once

// Sample conversations for the screens tool: the list and the messages tab show them.

namespace platform {
class ScreenStage;
}

namespace messaging::conversationSamples {

// Signs in the account the screens tool names; false when there is none.
bool signIn(platform::ScreenStage &stage);
// Stores a few conversations of the signed-in teacher (students, the reserved accounts).
void storeConversations();
// Leaves the signed-in teacher's messaging refused by the relay (a sign-in with a password the
// relay does not take), the stored conversations open.
void refuseMessaging(platform::ScreenStage &stage);

}  // namespace messaging::conversationSamples
