#include "platform/services/WeChat.h"

#include "platform/core/Config.h"
#include "platform/services/ServiceJournal.h"

#include <QUrlQuery>

namespace platform {

WeChat &WeChat::shared()
{
    static WeChat instance;
    return instance;
}

bool WeChat::registerApp(const QString &appId, const QString &description)
{
    ServiceJournal::record(QStringLiteral("wechat.register ") + description);
    if (appId.isEmpty())
        return false;
    m_appId = appId;
    m_description = description;
    return true;
}

bool WeChat::isWXAppInstalled() const
{
    if (m_installedOverride >= 0)
        return m_installedOverride == 1;
    return Config::value(QStringLiteral("wechat/installed"), true).toBool();
}

void WeChat::setInstalledForTesting(int installed) { m_installedOverride = installed; }

bool WeChat::handleOpenURL(const QUrl &url,
                           const std::function<void(const WeChatResponse &)> &onResp)
{
    if (m_appId.isEmpty() || url.scheme().compare(m_appId, Qt::CaseInsensitive) != 0)
        return false;
    const QUrlQuery query(url);
    WeChatResponse resp;
    const QString host = url.host().toLower();
    if (host == QLatin1String("oauth")) {
        resp.kind = WeChatResponse::Kind::Auth;
        resp.code = query.queryItemValue(QStringLiteral("code"));
        resp.state = query.queryItemValue(QStringLiteral("state"));
        resp.errCode = query.hasQueryItem(QStringLiteral("errCode"))
                           ? query.queryItemValue(QStringLiteral("errCode")).toInt()
                           : (resp.code.isEmpty() ? -2 : 0);
    } else if (host == QLatin1String("pay")) {
        resp.kind = WeChatResponse::Kind::Pay;
        const QString ret = query.hasQueryItem(QStringLiteral("errCode"))
                                ? query.queryItemValue(QStringLiteral("errCode"))
                                : query.queryItemValue(QStringLiteral("ret"));
        resp.errCode = ret.toInt();
        resp.errStr = query.queryItemValue(QStringLiteral("errStr"), QUrl::FullyDecoded);
        resp.type = query.queryItemValue(QStringLiteral("type")).toInt();
    }
    if (onResp)
        onResp(resp);
    return true;
}

void WeChat::resetForTesting()
{
    m_appId.clear();
    m_description.clear();
    m_installedOverride = -1;
}

}  // namespace platform
