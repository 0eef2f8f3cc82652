// The call screen as the screens tool shows it, in each of its states: calling, ringing here
// (voice and video), connected (voice with its talk time, video with the statistics), failed
// under the error alert, and ended.

#include "foundation/core/DefaultsKeys.h"
#include "messaging/CallScreen.h"
#include "messaging/ConversationSamples.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ScreenRegistry.h"

#include <QLabel>

namespace messaging {

namespace {

// An incoming session starts Accepted, as a call ringing here; an outgoing one starts Connecting.
im::CallSessionPtr sampleSession(im::CallType type, bool incoming)
{
    auto session = std::make_shared<im::CallSession>();
    session->sessionId = QStringLiteral("sampleCall");
    session->remoteUsername = QStringLiteral("s20011");
    session->type = type;
    session->isIncoming = incoming;
    session->status = incoming ? im::CallStatus::Accepted : im::CallStatus::Connecting;
    return session;
}

// The conversations are stored only when the sign-in succeeds, so that partyName can find a name
// for the account instead of showing the account itself.
CallScreen *openCallScreen(platform::ScreenStage &stage, im::CallType type, bool incoming)
{
    // The student has written before: the screen names them as the conversation list does.
    if (conversationSamples::signIn(stage))
        conversationSamples::storeConversations();
    auto *screen = new CallScreen;
    screen->initWithSession(sampleSession(type, incoming), incoming);
    stage.setRoot(screen);
    stage.settle(80);
    return screen;
}

// Puts the screen into the connected state the way the call manager would: the shared session is
// set to Connected, then reported with no reason and no error. Each timeTimerAction call stands
// for one second, so 75 calls leave talkTime() at 75 without waiting on the clock.
void connect(platform::ScreenStage &stage, CallScreen *screen, int seconds)
{
    const im::CallSessionPtr s = screen->session();
    s->status = im::CallStatus::Connected;
    s->connectType = im::CallConnectType::Relay;
    screen->callSessionStatusChanged(s, im::CallReason::Null, std::nullopt);
    for (int i = 0; i < seconds; ++i)
        screen->timeTimerAction();
    stage.settle(120);
}

}  // namespace

// The bare name matches pageName(); every other state adds a suffix to it.
KW_REGISTER_SCREEN("CallViewController", "call screen: an outgoing voice call, waiting for the answer",
                   [](platform::ScreenStage &stage) { openCallScreen(stage, im::CallType::Voice, false); })

KW_REGISTER_SCREEN("CallViewController.incoming", "call screen: a voice call ringing here",
                   [](platform::ScreenStage &stage) { openCallScreen(stage, im::CallType::Voice, true); })

KW_REGISTER_SCREEN("CallViewController.incomingVideo", "call screen: a video call ringing here",
                   [](platform::ScreenStage &stage) { openCallScreen(stage, im::CallType::Video, true); })

KW_REGISTER_SCREEN("CallViewController.connected",
                   "call screen: a voice call connected for 75 seconds, speaker on",
                   [](platform::ScreenStage &stage) {
                       CallScreen *screen = openCallScreen(stage, im::CallType::Voice, false);
                       connect(stage, screen, 75);
                       // Going through click() runs the button's own action, so the speaker is
                       // switched on the way a tap would do it.
                       screen->speakerButton()->click();
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("CallViewController.video",
                   "call screen: a connected video call with the statistics (\"showCallInfo\")",
                   [](platform::ScreenStage &stage) {
                       // The switch is set before the screen is built and removed at the end, so
                       // the samples registered after this one run without the statistics.
                       platform::UserDefaults::standard().setBool(
                           true, foundation::defaultsKeys::kShowCallInfo);
                       CallScreen *screen = openCallScreen(stage, im::CallType::Video, false);
                       connect(stage, screen, 12);
                       stage.settle(300);
                       // Fills the statistics labels now instead of waiting for the statistics
                       // tick.
                       screen->reloadPropertyData();
                       stage.settle(50);
                       platform::UserDefaults::standard().removeObjectForKey(
                           foundation::defaultsKeys::kShowCallInfo);
                   })

KW_REGISTER_SCREEN("CallViewController.failed",
                   "call screen: the call failed, under the error alert",
                   [](platform::ScreenStage &stage) {
                       CallScreen *screen = openCallScreen(stage, im::CallType::Voice, false);
                       // A failure reason with an error is the case that puts up the error alert,
                       // which errorAlert() then returns.
                       screen->callSessionStatusChanged(
                           screen->session(), im::CallReason::Failure,
                           im::Error{im::ErrorCallRemoteOffline, QStringLiteral("The other party is offline")});
                       stage.settle(80);
                   })

KW_REGISTER_SCREEN("CallViewController.ended", "call screen: the other party hung up",
                   [](platform::ScreenStage &stage) {
                       CallScreen *screen = openCallScreen(stage, im::CallType::Voice, false);
                       connect(stage, screen, 5);
                       const im::CallSessionPtr s = screen->session();
                       // The other party hangs up: Disconnected with reason Hangup and no error,
                       // after 5 seconds of talk time. According to the header, the screen then
                       // stores the call record and closes itself.
                       s->status = im::CallStatus::Disconnected;
                       screen->callSessionStatusChanged(s, im::CallReason::Hangup, std::nullopt);
                       stage.settle(20);
                   })

}  // namespace messaging
