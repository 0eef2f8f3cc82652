/*
 * Holds stateless helpers for the web pages' shares: fetching a picture with the shipped fallback,
 * choosing the address a successful share reports to, stripping the session token from shared
 * text, and sending that report as one GET. The token is read afresh from currentTemplateValues()
 * on every call.
 */
#include "mine/web/WebShare.h"

#include "foundation/net/Network.h"
#include "mine/web/Bridge.h"
#include "platform/core/Logging.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Images.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace mine::web::webShare {

void fetchPicture(const QString &address, QObject *context, std::function<void(const QPixmap &)> done)
{
    QPointer<QObject> guard(context);
    const auto fallback = [] { return platform::Images::named(QStringLiteral("laoshi")); };
    if (!isWebAddress(address)) {
        // Even a non-web address is answered through a zero-delay timer, so done always runs
        // later. Qt drops the call if context is destroyed first.
        QTimer::singleShot(0, context, [done, fallback] { done(fallback()); });
        return;
    }
    platform::ImageLoader::shared().load(QUrl(address), context,
                                         [done, fallback](const QPixmap &picture, bool ok) {
                                             // A failed load and a null picture both give the
                                             // fallback.
                                             done(ok && !picture.isNull() ? picture : fallback());
                                         });
}

QString reportAddress(const QString &callback, const QString &link, const QString &userId)
{
    if (!callback.isEmpty())
        return QStringLiteral("%1=%2").arg(callback, QString::fromLatin1(QUrl::toPercentEncoding(userId)));
    return link;
}

QString withoutSession(const QString &text)
{
    const QString token = currentTemplateValues().token;
    // With no token there is nothing to remove, and the text is returned unchanged.
    if (token.isEmpty())
        return text;
    QString out = text;
    out.remove(token);
    // The token is removed in both its raw and percent-encoded forms, since a link may carry
    // either.
    out.remove(QString::fromLatin1(QUrl::toPercentEncoding(token)));
    return out;
}

void report(const QString &address)
{
    if (!isWebAddress(address)) {
        qCInfo(lcUi).noquote() << "请求失败";
        return;
    }
    QNetworkReply *reply =
        foundation::net::network::manager().get(QNetworkRequest(QUrl(address)));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
        // A reply counts as successful when there is no error or when its body is not empty, so an
        // HTTP error that carries a body is logged as success. The reply deletes itself once
        // finished.
        const bool ok = reply->error() == QNetworkReply::NoError || !reply->readAll().isEmpty();
        qCInfo(lcUi).noquote() << (ok ? "请求成功" : "请求失败");
        reply->deleteLater();
    });
}

}  // namespace mine::web::webShare
