#include "platform/services/Weibo.h"

#include "platform/core/Config.h"
#include "platform/services/OutsideAuthorization.h"
#include "platform/services/ServiceJournal.h"

#include <QUrlQuery>

namespace platform {

Weibo &Weibo::shared()
{
    static Weibo instance;
    return instance;
}

void Weibo::registerApp(const QString &appKey)
{
    ServiceJournal::record(QStringLiteral("weibo.register"));
    m_appKey = appKey;
}

QString Weibo::appKey() const
{
    return m_appKey.isEmpty() ? Config::string(QStringLiteral("weibo/appKey"), QStringLiteral("2045436852"))
                              : m_appKey;
}

bool Weibo::isWeiboAppInstalled() const
{
    if (m_installedOverride >= 0)
        return m_installedOverride == 1;
    // A test's override (0 or 1) wins; -1 means the setting decides, and it defaults to installed.
    return Config::value(QStringLiteral("weibo/installed"), true).toBool();
}

void Weibo::setInstalledForTesting(int installed) { m_installedOverride = installed; }

QStringList Weibo::accounts()
{
    return OutsideAuthorization::accounts(
        QStringLiteral("weibo"), {QStringLiteral("5800000001"), QStringLiteral("5800000002")});
}

bool Weibo::sendAuthorizeRequest(const QString &redirectURI, const QString &scope,
                                 const QVariantMap &userInfo, const QString &state)
{
    Q_UNUSED(userInfo);
    ServiceJournal::record(QStringLiteral("weibo.authorize ") + scope + QLatin1Char(' ') +
                           redirectURI);
    if (!isWeiboAppInstalled())
        return false;
    // Copied by value into the callback, which may run after this call returns.
    const QString key = appKey();
    OutsideAuthorization::ask(
        QStringLiteral("weibo"), QStringLiteral("微博"), [key, state](const AuthorizationAnswer &a) {
            QUrlQuery query;
            switch (a.outcome) {
            case AuthorizationAnswer::Outcome::Allow: {
                // An allowed answer that names no account takes the first configured one; with an
                // empty list, value(0) gives an empty uid rather than failing.
                const QString uid = a.account.isEmpty() ? accounts().value(0) : a.account;
                query.addQueryItem(QStringLiteral("statusCode"), QStringLiteral("0"));
                query.addQueryItem(QStringLiteral("uid"), uid);
                query.addQueryItem(QStringLiteral("access_token"), QStringLiteral("wbtoken-") + uid);
                break;
            }
            case AuthorizationAnswer::Outcome::Cancel:
                query.addQueryItem(QStringLiteral("statusCode"), QStringLiteral("-1"));
                break;
            case AuthorizationAnswer::Outcome::Fail:
                query.addQueryItem(QStringLiteral("statusCode"), QStringLiteral("-2"));
                break;
            }
            // State is echoed on every outcome, so the caller can match even a cancel or failure
            // to its request.
            query.addQueryItem(QStringLiteral("state"), state);
            QUrl url;
            url.setScheme(QStringLiteral("wb") + key);
            url.setHost(QStringLiteral("authorize"));
            url.setQuery(query);
            OutsideAuthorization::returnToClient(url, QStringLiteral("com.sina.weibo"));
        });
    return true;
}

bool Weibo::handleOpenURL(const QUrl &url,
                          const std::function<void(const WeiboResponse &)> &onResponse)
{
    const QString key = appKey();
    // The scheme compare ignores case, so "WB<key>" is accepted as well as "wb<key>".
    if (key.isEmpty() || url.scheme().compare(QStringLiteral("wb") + key, Qt::CaseInsensitive) != 0)
        return false;
    const QUrlQuery query(url);
    WeiboResponse response;
    // Any host other than "authorize" leaves the kind Other, but the query is still parsed and
    // reported.
    if (url.host().compare(QLatin1String("authorize"), Qt::CaseInsensitive) == 0)
        response.kind = WeiboResponse::Kind::Authorize;
    // A missing or non-numeric statusCode reads as 0, the success code.
    response.statusCode = query.queryItemValue(QStringLiteral("statusCode")).toInt();
    response.userID = query.queryItemValue(QStringLiteral("uid"), QUrl::FullyDecoded);
    response.accessToken = query.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
    response.state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    if (onResponse)
        onResponse(response);
    return true;
}

void Weibo::resetForTesting()
{
    m_appKey.clear();
    m_debug = false;
    m_installedOverride = -1;
}

}  // namespace platform
