/*
 * Stands in for the social-share SDK as one shared object. Setup calls store the app key, WeChat
 * credentials, Sina redirect and the platforms to hide when missing, and each one journals itself
 * without the key or WeChat values. visiblePlatforms filters a fixed list of six platforms by that
 * hide list and by whether each platform's application counts as installed. handleOpenURL
 * recognises the "umeng<appKey>" scheme. presentSheet shows an action sheet of the given
 * platforms. Choosing one reports it, consumes the one-shot next result code, and journals and
 * logs the share. On a later event-loop turn it then shows the result HUD and answers finished.
 * resetForTesting replaces every field with a default-built object.
 */
#include "platform/services/SocialShare.h"

#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/services/ServiceJournal.h"
#include "platform/services/WeChat.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Window.h"

#include <QPointer>
#include <QTimer>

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
    // Every platform code that starts with "wx" follows WeChat's installed state.
    if (platform.startsWith(QLatin1String("wx")))
        return WeChat::shared().isWXAppInstalled();
    // qq and qzone read the setting directly, so QQ's test override does not apply here.
    if (platform == QLatin1String("qq") || platform == QLatin1String("qzone"))
        return Config::value(QStringLiteral("qq/installed"), true).toBool();
    // Any other platform, sina included, counts as installed.
    return true;
}

QStringList SocialShare::visiblePlatforms() const
{
    static const QStringList all = {QStringLiteral("wxsession"), QStringLiteral("wxtimeline"),
                                    QStringLiteral("wxfavorite"), QStringLiteral("qq"),
                                    QStringLiteral("qzone"), QStringLiteral("sina")};
    QStringList visible;
    for (const QString &p : all) {
        // A platform is dropped only when it is both in the hide list and not installed.
        if (m_hideWhenMissing.contains(p) && !isInstalled(p))
            continue;
        visible.append(p);
    }
    return visible;
}

bool SocialShare::handleOpenURL(const QUrl &url) const
{
    // An empty app key never matches any URL.
    return !m_appKey.isEmpty()
           && url.scheme().compare(QStringLiteral("umeng") + m_appKey, Qt::CaseInsensitive) == 0;
}

void SocialShare::setShareContent(const QString &target, const QString &title, const QString &url)
{
    // Replaces both the title and the link of that target.
    m_contents.insert(target, Content{title, url});
}

void SocialShare::setShareUrl(const QString &target, const QString &url)
{
    // operator[] creates an empty entry when none exists, so a link can be set before its title.
    m_contents[target].url = url;
}

void SocialShare::setShareTitle(const QString &target, const QString &title)
{
    m_contents[target].title = title;
}

QString SocialShare::platformTitle(const QString &platform)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("wxsession"), QStringLiteral("微信好友")},
        {QStringLiteral("wxtimeline"), QStringLiteral("微信朋友圈")},
        {QStringLiteral("wxfavorite"), QStringLiteral("微信收藏")},
        {QStringLiteral("qq"), QStringLiteral("QQ")},
        {QStringLiteral("qzone"), QStringLiteral("QQ空间")},
        {QStringLiteral("sina"), QStringLiteral("新浪微博")},
    };
    return titles.value(platform, platform);
}

QString SocialShare::resultText(const QString &platform, int code)
{
    // Only 200 reads as success; any other code gives the failure text, e.g. "分享到QQ失败" for qq.
    return code == 200 ? QStringLiteral("已分享到%1").arg(platformTitle(platform))
                       : QStringLiteral("分享到%1失败").arg(platformTitle(platform));
}

void SocialShare::tellResult(const QString &platform, int code)
{
    constexpr int kToldMs = 2000;
    // Without a key window, the result is not shown at all.
    if (Window::keyWindow())
        Hud::text(resultText(platform, code), nullptr, kToldMs);
}

QWidget *SocialShare::presentSheet(QWidget *host, const Sheet &sheet, QObject *context,
                                   Callbacks callbacks)
{
    // Kept so the log line below can print the sheet's text.
    m_lastSheet = sheet;
    ++m_sheetsPresented;
    ServiceJournal::record(QStringLiteral("share.sheet ") + sheet.platforms.join(QLatin1Char(',')));
    const bool hadContext = context != nullptr;
    QPointer<QObject> guard(context);
    // True when no context was given or the context still exists.
    auto alive = [guard, hadContext] { return !hadContext || guard; };

    auto *alert = new AlertController(QStringLiteral("分享到"), QString(),
                                      AlertController::ActionSheet);
    for (const QString &platform : sheet.platforms) {
        alert->addButton(platformTitle(platform), AlertController::Default,
                         [this, platform, alive, callbacks] {
                             if (!alive())
                                 return;
                             if (callbacks.platformChosen)
                                 callbacks.platformChosen(platform);
                             // The code is read and then reset to 200, so a different code applies
                             // to the next share only.
                             const int code = m_nextCode;
                             m_nextCode = 200;
                             ServiceJournal::record(
                                 QStringLiteral("share.sent %1 %2").arg(platform).arg(code));
                             // What the outside application received, as the SMS stand-in logs
                             // the code it would have sent: meant for the public, kept nowhere.
                             qCInfo(lcApp).noquote()
                                 << "share to" << platform << "title:" << shareContent(platform).title
                                 << "link:" << shareContent(platform).url << "text:" << m_lastSheet.text;
                             // The platform answers later, as the outside application would,
                             // and the teacher hears how the share went.
                             QTimer::singleShot(0, [alive, callbacks, platform, code] {
                                 // The result HUD appears even if the context is gone; only the
                                 // callback is guarded.
                                 tellResult(platform, code);
                                 // finished receives the code and a map of the form {platform:
                                 // {"code": code}}.
                                 if (alive() && callbacks.finished)
                                     callbacks.finished(
                                         code, QVariantMap{{platform, QVariantMap{
                                                                          {QStringLiteral("code"),
                                                                           code}}}});
                             });
                         });
    }
    // Cancel reports only closed, and never finished.
    alert->addButton(QStringLiteral("取消"), AlertController::Cancel, [alive, callbacks] {
        if (alive() && callbacks.closed)
            callbacks.closed();
    });
    alert->show(host);
    // The returned widget is the alert itself, which the caller can use to find or close the
    // sheet.
    return alert;
}

// Assigning a default-built object clears every stored setting, the last sheet and the counters at
// once.
void SocialShare::resetForTesting() { *this = SocialShare(); }

}  // namespace platform
