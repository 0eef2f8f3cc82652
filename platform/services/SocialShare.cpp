#include "platform/services/SocialShare.h"

#include "platform/core/Config.h"
#include "platform/services/ServiceJournal.h"
#include "platform/services/WeChat.h"

namespace platform {

SocialShare &SocialShare::shared()
{
    static SocialShare instance;
    return instance;
}

void SocialShare::setLogEnabled(bool enabled)
{
    m_log = enabled;
    ServiceJournal::record(QStringLiteral("share.log ") + (enabled ? QStringLiteral("on") : QStringLiteral("off")));
}

void SocialShare::setSupportAllOrientations(bool all)
{
    m_allOrientations = all;
    ServiceJournal::record(QStringLiteral("share.orientations ") + (all ? QStringLiteral("all") : QStringLiteral("portrait")));
}

void SocialShare::setAppKey(const QString &appKey)
{
    m_appKey = appKey;
    ServiceJournal::record(QStringLiteral("share.appKey"));
}

void SocialShare::setWXAppId(const QString &appId, const QString &appSecret, const QString &url)
{
    m_wxAppId = appId;
    m_wxSecret = appSecret;
    m_wxUrl = url;
    ServiceJournal::record(QStringLiteral("share.wechat"));
}

void SocialShare::openNewSinaSSO(const QString &redirectUrl)
{
    m_sinaRedirect = redirectUrl;
    ServiceJournal::record(QStringLiteral("share.sina ") + redirectUrl);
}

void SocialShare::hideNotInstalledPlatforms(const QStringList &platforms)
{
    m_hideWhenMissing = platforms;
    ServiceJournal::record(QStringLiteral("share.hide ") + platforms.join(QLatin1Char(',')));
}

bool SocialShare::isInstalled(const QString &platform) const
{
    if (platform.startsWith(QLatin1String("wx")))
        return WeChat::shared().isWXAppInstalled();
    if (platform == QLatin1String("qq") || platform == QLatin1String("qzone"))
        return Config::value(QStringLiteral("qq/installed"), true).toBool();
    return true;
}

QStringList SocialShare::visiblePlatforms() const
{
    static const QStringList all = {QStringLiteral("wxsession"), QStringLiteral("wxtimeline"),
                                    QStringLiteral("wxfavorite"), QStringLiteral("qq"),
                                    QStringLiteral("qzone"), QStringLiteral("sina")};
    QStringList visible;
    for (const QString &p : all) {
        if (m_hideWhenMissing.contains(p) && !isInstalled(p))
            continue;
        visible.append(p);
    }
    return visible;
}

bool SocialShare::handleOpenURL(const QUrl &url) const
{
    return !m_appKey.isEmpty()
           && url.scheme().compare(QStringLiteral("umeng") + m_appKey, Qt::CaseInsensitive) == 0;
}

void SocialShare::resetForTesting() { *this = SocialShare(); }

}  // namespace platform
