#include "platform/services/Weibo.h"

#include "platform/core/Config.h"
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

bool Weibo::handleOpenURL(const QUrl &url,
                          const std::function<void(const WeiboResponse &)> &onResponse)
{
    const QString key = appKey();
    if (key.isEmpty() || url.scheme().compare(QStringLiteral("wb") + key, Qt::CaseInsensitive) != 0)
        return false;
    const QUrlQuery query(url);
    WeiboResponse response;
    if (url.host().compare(QLatin1String("authorize"), Qt::CaseInsensitive) == 0)
        response.kind = WeiboResponse::Kind::Authorize;
    response.statusCode = query.queryItemValue(QStringLiteral("statusCode")).toInt();
    response.userID = query.queryItemValue(QStringLiteral("uid"), QUrl::FullyDecoded);
    response.accessToken = query.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
    if (onResponse)
        onResponse(response);
    return true;
}

void Weibo::resetForTesting() { m_appKey.clear(); }

}  // namespace platform
