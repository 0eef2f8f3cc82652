#pragma once

// The Alipay payment SDK stand-in, as far as the client takes payment results: the Alipay
// application hands the result back by opening the client's URL with the host "safepay", and
// the client gives that URL to processOrderWithPaymentResult, which turns it into the SDK's
// result dictionary ("resultStatus", "memo", "result").
//
//   platform::Alipay::shared().processOrderWithPaymentResult(url, [](const QVariantMap &r) { … });
//
// The result travels in the URL's query, either as items
// ("?resultStatus=9000&memo=&result=…") or, as the Alipay application writes it, as one JSON
// object whose "memo" object holds "ResultStatus", "memo" and "result".

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace platform {

class Alipay final
{
public:
    using Completion = std::function<void(const QVariantMap &resultDic)>;

    static Alipay &shared();

    // Answers whether the URL was a payment result (host "safepay"); the completion runs at
    // once with the result when it was.
    bool processOrderWithPaymentResult(const QUrl &url, const Completion &completion) const;

    // The result dictionary a "safepay" URL carries (empty when it carries none).
    static QVariantMap resultOf(const QUrl &url);

    // Pays an order string of the marketplace: a payment sheet over the key window asks the
    // teacher ("确认付款" 9000, "取消" 6001; the setting "alipay/result" or a test may force any
    // status). A paid order (9000) is first reported to the payment gateway. The answer comes
    // back as the Alipay application gives it, through the incoming URL
    // "<scheme>://safepay/?resultStatus=…" (the application delegate posts "alipayCallback"),
    // or, when the Alipay application is missing (setting "alipay/appInstalled", default yes),
    // through `completion` with the result dictionary, on the main thread.
    void payOrder(const QString &orderString, const QString &scheme, const Completion &completion);

    // The value of `key="…"` (or key=… ) in an order string; "" when absent.
    static QString orderField(const QString &orderString, const QString &key);

    bool isAppInstalled() const;
    void setAppInstalledForTesting(int installed) { m_installedOverride = installed; }  // -1 off
    // The status the next payments answer without asking ("9000", "8000", "4000", "6001",
    // "6002", …); nothing: the sheet asks.
    void setNextResultForTesting(std::optional<QString> status) { m_forced = std::move(status); }
    // The order strings paid so far, oldest first.
    QStringList orders() const { return m_orders; }
    void resetForTesting();

private:
    void answer(const QString &orderString, const QString &scheme, const QString &status,
                const Completion &completion);

    int m_installedOverride = -1;
    std::optional<QString> m_forced;
    QStringList m_orders;
};

}  // namespace platform
