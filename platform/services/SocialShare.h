#pragma once

// The social-share SDK stand-in: the configuration that the client gives it at start-up
// (application key, the WeChat and Weibo handlers, which platforms to hide when their
// applications are missing) and the share service's own incoming URLs.
//
//   auto &share = platform::SocialShare::shared();
//   share.setAppKey(key);
//   share.setWXAppId(appId, secret, link);
//   share.hideNotInstalledPlatforms({"qq", "qzone", "wxsession", "wxtimeline"});
//   share.visiblePlatforms();   // what a share sheet offers

#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

class SocialShare final
{
public:
    static SocialShare &shared();

    void setLogEnabled(bool enabled);
    void setSupportAllOrientations(bool all);
    void setAppKey(const QString &appKey);
    void setWXAppId(const QString &appId, const QString &appSecret, const QString &url);
    void openNewSinaSSO(const QString &redirectUrl);
    void hideNotInstalledPlatforms(const QStringList &platforms);

    QString appKey() const { return m_appKey; }
    QString wxAppId() const { return m_wxAppId; }
    QString wxUrl() const { return m_wxUrl; }
    QString sinaRedirectUrl() const { return m_sinaRedirect; }
    bool logEnabled() const { return m_log; }
    bool supportsAllOrientations() const { return m_allOrientations; }
    QStringList hiddenWhenNotInstalled() const { return m_hideWhenMissing; }

    // The platforms a share sheet offers: WeChat session, timeline and favourite, QQ, Qzone
    // and Weibo, less those marked to hide whose application is missing (WeChat: the WeChat
    // stand-in; QQ and Qzone: the setting "qq/installed", default yes).
    QStringList visiblePlatforms() const;

    // URLs of the share service itself (scheme "umeng" + application key, case ignored).
    bool handleOpenURL(const QUrl &url) const;

    void resetForTesting();

private:
    bool isInstalled(const QString &platform) const;

    QString m_appKey;
    QString m_wxAppId;
    QString m_wxSecret;
    QString m_wxUrl;
    QString m_sinaRedirect;
    QStringList m_hideWhenMissing;
    bool m_log = true;
    bool m_allOrientations = false;
};

}  // namespace platform
