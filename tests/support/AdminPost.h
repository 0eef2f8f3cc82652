#pragma once

#include "devserver/DevServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace kwtest {

// A POST to an admin route of a stand-in, as the README's curl commands send one: its
// answer, which must come with 200.
inline QJsonObject adminPost(devserver::DevServer &stand, const QString &path,
                             const QJsonObject &body)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(stand.baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("Authorization", stand.adminAuthorization());
    QNetworkReply *reply = nam.post(request, QJsonDocument(body).toJson());
    EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); })) << path.toStdString();
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200)
        << path.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
}

}  // namespace kwtest
