#include "account/OutsideWebApi.h"

#include "foundation/net/Network.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/services/WeChat.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace account::outsideWeb {

namespace {

constexpr int kTimeoutMs = 15000;

QString weChatBase()
{
    return platform::Config::string(QStringLiteral("wechat/apiBase"),
                                    QStringLiteral("https://api.weixin.qq.com"));
}

QString weiboBase()
{
    return platform::Config::string(QStringLiteral("weibo/apiBase"),
                                    QStringLiteral("https://api.weibo.com"));
}

WebCall get(const QString &base, const QString &path, const QUrlQuery &query, Answer done)
{
    QUrl url(base + path);
    url.setQuery(query);
    // The query holds the application secret, codes and tokens: only the path is logged.
    qCInfo(lcNet).noquote() << "GET" << url.toString(QUrl::RemoveQuery);
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = foundation::net::network::manager().get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        std::optional<QJsonObject> answer;
        // A 4xx or 5xx answer still carries the service's error object.
        const bool exchanged = reply->error() == QNetworkReply::NoError ||
                               reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (exchanged) {
            const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
            if (doc.isObject())
                answer = doc.object();
        }
        if (!answer)
            qCWarning(lcNet).noquote() << "no answer from" << reply->url().toString(QUrl::RemoveQuery)
                                       << reply->errorString();
        if (done)
            done(answer);
    });
    return WebCall(reply);
}

}  // namespace

WebCall &WebCall::operator=(WebCall &&other) noexcept
{
    if (this != &other) {
        abort();
        m_reply = other.m_reply;
        other.m_reply.clear();
    }
    return *this;
}

bool WebCall::isPending() const { return m_reply && m_reply->isRunning(); }

void WebCall::abort()
{
    if (QNetworkReply *reply = m_reply.data()) {
        m_reply.clear();
        // Its answer is dropped: the finished handler goes with the connection.
        QObject::disconnect(reply, &QNetworkReply::finished, nullptr, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

WebCall weChatAccessToken(const QString &code, Answer done)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("appid"), platform::WeChat::configuredAppId());
    query.addQueryItem(QStringLiteral("secret"), platform::WeChat::configuredAppSecret());
    query.addQueryItem(QStringLiteral("code"), code);
    query.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    return get(weChatBase(), QStringLiteral("/sns/oauth2/access_token"), query, std::move(done));
}

WebCall weChatUserInfo(const QString &accessToken, const QString &openid, Answer done)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("access_token"), accessToken);
    query.addQueryItem(QStringLiteral("openid"), openid);
    return get(weChatBase(), QStringLiteral("/sns/userinfo"), query, std::move(done));
}

WebCall weChatRefresh(const QString &refreshToken, Answer done)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("appid"), platform::WeChat::configuredAppId());
    query.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    query.addQueryItem(QStringLiteral("refresh_token"), refreshToken);
    return get(weChatBase(), QStringLiteral("/sns/oauth2/refresh_token"), query, std::move(done));
}

WebCall weiboUser(const QString &uid, const QString &accessToken, Answer done)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("uid"), uid);
    query.addQueryItem(QStringLiteral("access_token"), accessToken);
    return get(weiboBase(), QStringLiteral("/2/users/show.json"), query, std::move(done));
}

}  // namespace account::outsideWeb
