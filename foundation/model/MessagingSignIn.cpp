/*
 * Schedules messaging sign-in retries on the UI clock, choosing between signing in again and
 * renewing the password, and cancels waits that are no longer needed by generation.
 */
#include "foundation/model/MessagingSignIn.h"

#include "platform/core/Logging.h"
#include "platform/ui/UiClock.h"

#include <algorithm>

namespace foundation::model {

MessagingSignInRetry::MessagingSignInRetry(Actions actions) : m_actions(std::move(actions)) {}

void MessagingSignInRetry::failed(int code)
{
    // A failure while a wait is pending is ignored, so the delay doubles once per wait. A missing
    // isSignedIn counts as signed out.
    if (m_waiting || !m_actions.isSignedIn || !m_actions.isSignedIn())
        return;
    // A refused account, or none to sign in with: only a new record from the marketplace helps.
    m_renew = code == im::ErrorAuthenticationFailure || code == im::ErrorInvalidUsername;
    m_waiting = true;
    const int delay = m_delayMs;
    // 2000, 4000, 8000 … 256000 ms, then capped at 300000.
    m_delayMs = std::min(m_delayMs * 2, kMaxDelayMs);
    qCInfo(lcIm).noquote() << QStringLiteral("messaging sign-in again in %1 s%2")
                                  .arg(delay / 1000)
                                  .arg(m_renew ? QStringLiteral(", with a new password")
                                               : QString());
    // succeeded and stop raise the generation, so a wait that is already scheduled finds a
    // mismatch and does nothing.
    const int generation = ++m_generation;
    platform::UiClock::instance().singleShot(delay, this, [this, generation] {
        if (generation == m_generation)
            retry();
    });
}

void MessagingSignInRetry::retry()
{
    m_waiting = false;
    if (!m_actions.isSignedIn || !m_actions.isSignedIn())
        return;
    const auto &action = m_renew ? m_actions.renewPassword : m_actions.signInAgain;
    if (action)
        action();
}

void MessagingSignInRetry::succeeded()
{
    ++m_generation;
    m_waiting = false;
    m_renew = false;
    m_delayMs = kFirstDelayMs;
}

void MessagingSignInRetry::stop()
{
    succeeded();
}

void MessagingSignInRetry::didRemovedFromServer()
{
    // The relay removing the account is handled like an authentication refusal, so the retry
    // renews the password.
    failed(im::ErrorAuthenticationFailure);
}

}  // namespace foundation::model
