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
//
// Sharing: the screen sets each target's title and link, then presents the sheet. The teacher
// picks a platform (or "取消"); the share goes out and its result comes back later through
// `finished` with the platform's response code (200 success, 510 failure, …; a test chooses it
// with setNextResultCode) and {platform: details}; the teacher is told the result in a message.
//
//   share.setShareContent("wxsession", title, link);
//   share.presentSheet(view, {appKey, text, picture, {"wxsession", "wxtimeline", "sina"}},
//                      this, {.closed = …, .platformChosen = …, .finished = …});

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class QObject;
class QWidget;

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

    // --- Sharing -------------------------------------------------------------------------
    // Title and link given to one target ("wxsession", "wxtimeline", "wxfavorite", "qq",
    // "qzone", "sina"): what that platform shares besides the sheet's text and picture.
    struct Content {
        QString title;
        QString url;
    };
    void setShareContent(const QString &target, const QString &title, const QString &url);
    void setShareUrl(const QString &target, const QString &url);
    void setShareTitle(const QString &target, const QString &title);
    Content shareContent(const QString &target) const { return m_contents.value(target); }

    struct Sheet {
        QString appKey;
        QString text;
        QImage image;
        QStringList platforms;  // in the order the sheet offers them
    };
    struct Callbacks {
        std::function<void()> closed;                           // "取消"
        std::function<void(const QString &platform)> platformChosen;
        std::function<void(int code, const QVariantMap &data)> finished;
    };
    // Lays the sheet over `host` (nullptr: the key window). The callbacks run on the main
    // thread while `context` lives (nullptr: always); `finished` runs after the platform was
    // chosen, on a later turn of the event loop.
    QWidget *presentSheet(QWidget *host, const Sheet &sheet, QObject *context,
                          Callbacks callbacks = {});
    // The response code of the next share (200 unless a test says otherwise); used once.
    void setNextResultCode(int code) { m_nextCode = code; }
    // The last sheet presented and how many were presented.
    Sheet lastSheet() const { return m_lastSheet; }
    int sheetsPresented() const { return m_sheetsPresented; }
    // A platform's name on the sheet ("微信好友", …).
    static QString platformTitle(const QString &platform);
    // What the teacher is told once a share has gone out ("已分享到微信好友") or failed
    // ("分享到微信好友失败"), and the telling itself: a message on the key window.
    static QString resultText(const QString &platform, int code);
    static void tellResult(const QString &platform, int code);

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
    QHash<QString, Content> m_contents;
    Sheet m_lastSheet;
    int m_sheetsPresented = 0;
    int m_nextCode = 200;
};

}  // namespace platform
