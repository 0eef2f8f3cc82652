// The retry of a failed messaging sign-in: its waits on the UI clock, doubling to a bound and
// starting afresh after a success; which way it signs in again; nothing once the teacher is out.
#include "foundation/model/MessagingSignIn.h"
#include "platform/ui/UiClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using foundation::model::MessagingSignInRetry;

namespace {

class MessagingSignInRetryTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::UiClock::setInstance(clock); }
    void TearDown() override { platform::UiClock::setInstance(nullptr); }

    // The waits until each retry, as the clock sees them, while every retry fails with `code`.
    QList<int> waitsWhileFailing(int code, int retries)
    {
        QList<int> waits;
        for (int i = 0; i < retries; ++i) {
            retry.failed(code);
            const int before = attempts();
            int waited = 0;
            while (attempts() == before && waited < 2 * MessagingSignInRetry::kMaxDelayMs) {
                clock->advance(1000);
                waited += 1000;
            }
            waits << waited;
        }
        return waits;
    }
    int attempts() const { return signIns + renewals; }

    std::shared_ptr<platform::ManualUiClock> clock = std::make_shared<platform::ManualUiClock>();
    bool signedIn = true;
    int signIns = 0;
    int renewals = 0;
    MessagingSignInRetry retry{{[this] { return signedIn; }, [this] { ++signIns; },
                                [this] { ++renewals; }}};
};

}  // namespace

TEST_F(MessagingSignInRetryTest, WaitsDoubleUpToTheirBoundAndStartAfreshAfterASuccess)
{
    EXPECT_EQ(waitsWhileFailing(im::ErrorServerNotReachable, 10),
              (QList<int>{2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 300000, 300000}));
    EXPECT_EQ(signIns, 10) << "with the password held";
    EXPECT_EQ(renewals, 0);

    // A second failure while a retry waits changes nothing.
    retry.failed(im::ErrorServerNotReachable);
    retry.failed(im::ErrorServerNotReachable);
    clock->advance(MessagingSignInRetry::kMaxDelayMs);
    EXPECT_EQ(signIns, 11);

    retry.succeeded();
    EXPECT_EQ(waitsWhileFailing(im::ErrorServerTimeout, 1), QList<int>{2000});
}

TEST_F(MessagingSignInRetryTest, ARefusedAccountAsksForANewPasswordAndNothingHappensOnceSignedOut)
{
    for (const int code : {int(im::ErrorAuthenticationFailure), int(im::ErrorInvalidUsername)}) {
        SCOPED_TRACE(code);
        retry.succeeded();
        renewals = 0;
        EXPECT_EQ(waitsWhileFailing(code, 1), QList<int>{2000});
        EXPECT_EQ(renewals, 1) << "a token sign-in hands out the password";
    }
    retry.succeeded();
    retry.didRemovedFromServer();
    clock->advance(2000);
    EXPECT_EQ(renewals, 2) << "the notice that the relay removed the account";

    // Signed out while a retry waits, or before a failure: no retry.
    const int before = attempts();
    retry.failed(im::ErrorServerNotReachable);
    signedIn = false;
    clock->advance(MessagingSignInRetry::kMaxDelayMs);
    retry.failed(im::ErrorServerNotReachable);
    clock->advance(MessagingSignInRetry::kMaxDelayMs);
    EXPECT_EQ(attempts(), before);
    // The sign-out stops a retry that waits.
    signedIn = true;
    retry.failed(im::ErrorServerNotReachable);
    retry.stop();
    clock->advance(MessagingSignInRetry::kMaxDelayMs);
    EXPECT_EQ(attempts(), before);
    EXPECT_FALSE(retry.isWaiting());
}
