#pragma once

// The phone's call facility. Numbers come from server text, so only what a dialler understands
// is kept: digits, "*", "#" and one leading "+"; an empty result dials nothing. Every number
// dialled is recorded (tests read them), logged, and shown to the user in the system's call
// confirmation with "取消" and "呼叫".
//
//   auto &phone = platform::Telephony::shared();
//   if (!phone.canCall()) { ... "设备不能拨打电话!" ... }
//   phone.dial("139-0000 0001", /*askFirst=*/true);    // "telprompt://13900000001"
//   phone.openURL(QUrl("tel:13900000001"));            // the same through an address
//
// canCall() is the setting "device/canCall" (default yes); a test may force it.

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace platform {

class Telephony final
{
public:
    struct Call {
        QString number;  // as dialled, after the clean-up
        bool askFirst = false;
    };

    static Telephony &shared();

    bool canCall() const;
    void setCanCallForTesting(std::optional<bool> canCall) { m_canCall = canCall; }

    // Keeps digits, "*", "#" and a "+" in front; drops everything else.
    static QString sanitizedNumber(const QString &text);

    // Dials the number; false when the device cannot call or nothing is left to dial.
    bool dial(const QString &number, bool askFirst);
    // "tel:N" dials, "telprompt://N" (or "telprompt:N") dials after asking; other schemes are
    // refused.
    bool openURL(const QUrl &url);

    QList<Call> calls() const { return m_calls; }
    void reset();

private:
    Telephony() = default;

    std::optional<bool> m_canCall;
    QList<Call> m_calls;
};

}  // namespace platform
