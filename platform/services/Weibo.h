#pragma once

// The Weibo SDK stand-in: after a sign-in (or a share) the Weibo application hands its answer
// back by opening the client's URL whose scheme is "wb" followed by the app key; handleOpenURL
// turns such a URL into a response for the given callback, as the SDK does for its delegate.
//
//   platform::Weibo::shared().registerApp(appKey);
//   platform::Weibo::shared().sendAuthorizeRequest(redirect, "all", {}, state);  // answers by URL
//   platform::Weibo::shared().handleOpenURL(url, [](const platform::WeiboResponse &r) { … });
//
// The URL's host tells the response kind ("authorize" or anything else), its query carries
// "statusCode", "uid", "access_token" and "state". A sign-in's outcome is chosen as
// OutsideAuthorization says (service "weibo"): allowed, with the chosen account's user id and
// its token "wbtoken-<uid>" (stable, as Weibo's token is for its lifetime); cancelled with
// status -1; failed with status -2.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>

namespace platform {

struct WeiboResponse {
    enum class Kind { Authorize, Other };
    Kind kind = Kind::Other;
    int statusCode = 0;   // 0 success, -1 cancelled by the user, others failures
    QString userID;       // authorise: the Weibo user id
    QString accessToken;  // authorise: the token for Weibo's HTTP API (a secret: never logged)
    QString state;        // authorise: the state sent with the request
};

class Weibo final
{
public:
    static Weibo &shared();

    // The app key (setting "weibo/appKey" until the sign-in registers one).
    void registerApp(const QString &appKey);
    QString appKey() const;
    void enableDebugMode(bool on) { m_debug = on; }
    bool isDebugMode() const { return m_debug; }

    // Whether the Weibo application is on this device: the setting "weibo/installed" (default
    // yes), or what a test chose.
    bool isWeiboAppInstalled() const;
    void setInstalledForTesting(int installed);  // 1 yes, 0 no, -1 back to the setting
    // The accounts (user ids) a stand-in sign-in can allow with (setting "weibo/accounts").
    static QStringList accounts();

    // Asks the Weibo application for a sign-in; false when it is not installed. The answer
    // returns through an incoming URL.
    bool sendAuthorizeRequest(const QString &redirectURI, const QString &scope,
                              const QVariantMap &userInfo, const QString &state);

    // Answers whether the URL was Weibo's; the callback runs at once with the response when it
    // was.
    bool handleOpenURL(const QUrl &url, const std::function<void(const WeiboResponse &)> &onResponse);

    void resetForTesting();

private:
    QString m_appKey;
    bool m_debug = false;
    int m_installedOverride = -1;
};

}  // namespace platform

// A response travels as the object of a notification ("SinaPostRequestNot").
Q_DECLARE_METATYPE(platform::WeiboResponse)
