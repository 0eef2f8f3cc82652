/*
 * Provides a process-wide fingerprint check whose availability and outcome come from test
 * overrides first, else from settings. evaluatePolicy journals the call, records the prompt and
 * decides the outcome synchronously. It then hands the reply to the global thread pool, so the
 * callback runs off the calling thread.
 */
#include "platform/services/LocalAuth.h"

#include "platform/core/Config.h"
#include "platform/services/ServiceJournal.h"

#include <QThreadPool>

namespace platform {

LocalAuth &LocalAuth::shared()
{
    static LocalAuth instance;
    return instance;
}

bool LocalAuth::canEvaluatePolicy(int policy) const
{
    // Only the biometrics policy is known; any other policy answers unavailable.
    if (policy != kBiometrics)
        return false;
    if (m_available)
        return *m_available;
    return Config::value(QStringLiteral("touchid/available"), false).toBool();
}

void LocalAuth::evaluatePolicy(int policy, const QString &reason, Reply reply)
{
    ServiceJournal::record(QStringLiteral("touchid.evaluate"));
    m_prompts.append(reason);
    bool success = false;
    int error = kErrorNotAvailable;
    if (canEvaluatePolicy(policy)) {
        success = m_answer ? *m_answer
                           : Config::string(QStringLiteral("touchid/answer")) ==
                                 QLatin1String("success");
        // When the check is unavailable, success stays false and error stays kErrorNotAvailable.
        error = success ? 0 : kErrorAuthenticationFailed;
    }
    QThreadPool::globalInstance()->start([reply = std::move(reply), success, error] {
        if (reply)
            reply(success, error);
    });
}

void LocalAuth::resetForTesting()
{
    m_available.reset();
    m_answer.reset();
    m_prompts.clear();
}

}  // namespace platform
