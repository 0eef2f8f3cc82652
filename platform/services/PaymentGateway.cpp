#include "platform/services/PaymentGateway.h"

#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/NetworkAccess.h"
#include "platform/services/ServiceJournal.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace platform {

namespace {

NetworkAccess &network()
{
    // A function-local static, so every report shares one NetworkAccess, created on first use.
    static NetworkAccess access;
    return access;
}

}  // namespace

void PaymentGateway::report(const QString &service, const QString &order, const QString &status,
                            std::function<void()> done)
{
    ServiceJournal::record(QStringLiteral("%1.paid %2").arg(service, status));
    const QUrl gateway(Config::string(QStringLiteral("payments/gateway")));
    // An unset or empty setting gives an empty scheme, so it takes the non-web branch as well.
    const bool web = gateway.scheme() == QLatin1String("http") ||
                     gateway.scheme() == QLatin1String("https");
    if (!web) {
        QTimer::singleShot(0, qApp, [done] {
            if (done)
                done();
        });
        return;
    }
    QNetworkRequest request(QUrl(gateway.toString() + QStringLiteral("/pay")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A request that stalls for 15000 ms ends with an error, which still reaches finished and so
    // still runs `done`.
    request.setTransferTimeout(15000);
    const QJsonObject body{{QStringLiteral("service"), service},
                           {QStringLiteral("order"), order},
                           {QStringLiteral("status"), status}};
    QNetworkReply *reply = network()->post(request, QJsonDocument(body).toJson());
    // The reply is also the context object, so the connection goes away together with the reply.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        if (reply->error() != QNetworkReply::NoError)
            qCWarning(lcApp).noquote() << "payment notification failed:" << reply->errorString();
        // deleteLater rather than delete, because this runs inside the reply's own signal.
        reply->deleteLater();
        if (done)
            done();
    });
}

}  // namespace platform
