#pragma once

// The UnionPay payment plug-in stand-in: startPay presents the plug-in's own screen over the
// client (the presenting screen disappears and appears again when it closes, as on the phone),
// where the teacher pays ("确认支付") or cancels ("取消"); the setting "unionpay/result" or a test
// may force "success", "fail" or "cancel". A success is reported to the payment gateway first.
// The result text arrives on the main thread after the plug-in's screen has closed.
//
//   platform::UnionPay::shared().startPay(tn, "00", wallet, [](const QString &r) { … });

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

class ViewController;

class UnionPay final
{
public:
    using Result = std::function<void(const QString &result)>;

    static UnionPay &shared();

    // False (and nothing shown) without a transaction number or a screen to present on.
    bool startPay(const QString &tn, const QString &mode, ViewController *presenter,
                  Result result);

    void setNextResultForTesting(std::optional<QString> result) { m_forced = std::move(result); }
    // The transaction numbers started so far, oldest first, and the modes they used.
    QStringList transactions() const { return m_transactions; }
    QStringList modes() const { return m_modes; }
    void resetForTesting();

private:
    std::optional<QString> m_forced;
    QStringList m_transactions;
    QStringList m_modes;
};

}  // namespace platform
