#pragma once

// The fingerprint check (Touch ID) stand-in. A desktop has no fingerprint reader: the check is
// unavailable unless the setting "touchid/available" (or a test) says otherwise, and then its
// answer is the setting "touchid/answer" ("success", else a failure) or a test's choice. The
// reply comes on a thread of its own, as the phone's does; the caller goes back to the main
// thread itself.
//
//   if (LocalAuth::shared().canEvaluatePolicy(LocalAuth::kBiometrics))
//       LocalAuth::shared().evaluatePolicy(LocalAuth::kBiometrics, "使用指纹验证支付",
//                                          [](bool ok, int error) { … any thread … });

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

class LocalAuth final
{
public:
    // Device-owner authentication with biometrics.
    static constexpr int kBiometrics = 1;
    // Failure codes of the reply.
    static constexpr int kErrorAuthenticationFailed = -1;
    static constexpr int kErrorUserCancel = -2;
    static constexpr int kErrorNotAvailable = -6;

    using Reply = std::function<void(bool success, int error)>;

    static LocalAuth &shared();

    bool canEvaluatePolicy(int policy) const;
    void evaluatePolicy(int policy, const QString &reason, Reply reply);

    void setAvailableForTesting(std::optional<bool> available) { m_available = available; }
    // true: a recognised finger; false: a failed attempt; nothing: the setting decides.
    void setAnswerForTesting(std::optional<bool> success) { m_answer = success; }
    // The reasons shown so far, oldest first.
    QStringList prompts() const { return m_prompts; }
    void resetForTesting();

private:
    std::optional<bool> m_available;
    std::optional<bool> m_answer;
    QStringList m_prompts;
};

}  // namespace platform
