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

#include <QUrl>
#include <QVariantMap>
#include <functional>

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
};

}  // namespace platform
