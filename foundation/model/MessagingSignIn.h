#pragma once

// Keeps the teacher's messaging signed in for as long as the teacher is signed in to the
// marketplace. A messaging sign-in that failed is tried again after a back-off that doubles from
// kFirstDelayMs up to kMaxDelayMs; a success starts the back-off afresh. When the relay refused
// the account itself (1005, also the notice that it removed the account, as a relay that
// restarted does), the same password would be refused again: the retry asks the marketplace for
// a new one instead (a token sign-in, whose reply hands out the messaging password and signs
// messaging in with it).
//
//   MessagingSignInRetry retry({.isSignedIn = …, .signInAgain = …, .renewPassword = …});
//   retry.failed(error->code);   // a messaging sign-in failed
//   retry.succeeded();           // it worked
//   retry.stop();                // the teacher signed out
//
// The waits run on the UI clock, so a test moves them on.

#include "platform/im/ImClient.h"

#include <QObject>
#include <functional>

namespace foundation::model {

class MessagingSignInRetry final : public QObject, public im::ChatManagerDelegate
{
public:
    struct Actions {
        std::function<bool()> isSignedIn;      // to the marketplace
        std::function<void()> signInAgain;    // messaging, with the password held
        std::function<void()> renewPassword;  // a token sign-in, which signs messaging in anew
    };
    static constexpr int kFirstDelayMs = 2000;
    static constexpr int kMaxDelayMs = 5 * 60 * 1000;

    explicit MessagingSignInRetry(Actions actions);

    // A messaging sign-in failed with `code` (a token sign-in that failed counts as a refusal:
    // the password is renewed again next time). Nothing happens while a retry waits already, or
    // once the teacher is signed out.
    void failed(int code);
    void succeeded();
    void stop();

    bool isWaiting() const { return m_waiting; }

    void didRemovedFromServer() override;

private:
    void retry();

    Actions m_actions;
    int m_delayMs = kFirstDelayMs;
    int m_generation = 0;  // a wait of an older generation does nothing
    bool m_waiting = false;
    bool m_renew = false;
};

}  // namespace foundation::model
