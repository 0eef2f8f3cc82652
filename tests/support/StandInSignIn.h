#pragma once

// A sign-in to the loopback stand-in over HTTP, as the client's password sign-in makes one, for
// fixtures that store the signed-in teacher's record themselves: the stand-in answers only the
// tokens its sign-in issued.

#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace kwtest {

// The token the stand-in's sign-in hands `account` (the demo teacher unless told); empty when
// it refuses.
inline QString standInToken(const devserver::DevServer &server,
                            const QString &account = QString::fromLatin1(devserver::kDemoAccount),
                            const QString &password = QString::fromLatin1(devserver::kDemoPassword))
{
    QNetworkAccessManager nam;
    QNetworkRequest request(
        QUrl(server.baseUrl() + devserver::DevServer::path('~', "/videvez/ubus/second/services/signIn")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const QJsonObject body{{"data", QJsonObject{{"useraccount", account},
                                                {"pwd", devserver::saltedPasswordHash(password)}}}};
    QNetworkReply *reply = nam.post(request, QJsonDocument(body).toJson());
    waitUntil([&] { return reply->isFinished(); });
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer.value("data").toArray().first().toObject().value("token").toString();
}

}  // namespace kwtest
