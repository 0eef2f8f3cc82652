#pragma once

// The payment services' own side of a payment, as far as a marketplace sees it: when a
// stand-in payment goes through, the service tells the marketplace's payment notification
// address (the setting "payments/gateway", e.g. the loopback stand-in's "…/paygate") that the
// order was paid, before the client hears the answer, as the real services notify the merchant
// server. Without that setting nothing is reported.
//
//   PaymentGateway::report("alipay", orderId, "9000", [] { … answer the client … });

#include <QObject>
#include <QString>
#include <functional>

class QNetworkAccessManager;

namespace platform {

class PaymentGateway final
{
public:
    // POSTs {"service", "order", "status"} to "<gateway>/pay" (http or https only) and runs
    // `done` on the main thread once it has an answer or failed; at once (later) without a
    // gateway.
    static void report(const QString &service, const QString &order, const QString &status,
                       std::function<void()> done);
};

}  // namespace platform
