#pragma once

// The phone's call facility. Numbers come from server text, so only what a dialler understands
// is kept: digits, "*", "#" and one leading "+"; an empty result dials nothing. Every number
// dialled is recorded (tests read them), logged, and shown to the user in the system's call
// confirmation with "取消" and "呼叫" (or at once, unasked). This machine has no telephone line,
// so the call itself is a message with the number to dial on a phone ("本机不能拨打电话，请用
// 手机拨打 N"); a device that cannot call says "设备不能拨打电话!" whoever asked it to dial.
//
//   auto &phone = platform::Telephony::shared();
//   if (!phone.canCall()) { ... "设备不能拨打电话!" ... }
//   phone.dial("139-0000 0001", /*askFirst=*/true);    // "telprompt://13900000001"
//   phone.openURL(QUrl("tel:13900000001"));            // the same through an address
//
// canCall() is the setting "device/canCall" (default yes); a test may force it.

#include <QList>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <functional>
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
    // What the teacher is told when the device cannot call, and when a call was asked for on
    // this machine without a telephone line.
    static QString noCallText();
    static QString noDiallerText(const QString &number);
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

// The phone's cellular call centre: it tells whoever watches of cellular calls (an incoming
// call, a call connected or ended) on a thread of its own. One watcher at a time: installing a
// handler replaces the one before (a later call screen takes over from an earlier one).
// Nothing rings here, so the run script, the stand-in or a test announces a call:
//
//   platform::CellularCallCenter::shared().setCallEventHandler([](QString state) { ... });
//   platform::CellularCallCenter::shared().announce(platform::CellularCallCenter::kIncoming);
class CellularCallCenter final
{
public:
    static inline const QString kIncoming = QStringLiteral("CTCallStateIncoming");
    static inline const QString kConnected = QStringLiteral("CTCallStateConnected");
    static inline const QString kDisconnected = QStringLiteral("CTCallStateDisconnected");

    using Handler = std::function<void(const QString &state)>;

    static CellularCallCenter &shared();

    // Answers a number that names this installation, for clearCallEventHandler.
    int setCallEventHandler(Handler handler);
    // Removes the handler installed as `installation`, if it is still the current one.
    void clearCallEventHandler(int installation);
    bool hasHandler() const;

    // Calls the handler with `state` on a thread of its own and waits for it to return.
    void announce(const QString &state);
    void reset();

private:
    CellularCallCenter() = default;

    mutable QMutex m_mutex;
    Handler m_handler;
    int m_installation = 0;
};

}  // namespace platform
