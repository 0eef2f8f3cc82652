#pragma once

// The Weibo SDK stand-in, as far as incoming URLs go: after a sign-in (or a share) the Weibo
// application hands its answer back by opening the client's URL whose scheme is "wb" followed
// by the app key; handleOpenURL turns such a URL into a response for the given callback, as the
// SDK does for its delegate.
//
//   platform::Weibo::shared().handleOpenURL(url, [](const platform::WeiboResponse &r) { … });
//
// The URL's host tells the response kind ("authorize" or anything else), its query carries
// "statusCode", "uid" and "access_token".

#include <QMetaType>
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

struct WeiboResponse {
    enum class Kind { Authorize, Other };
    Kind kind = Kind::Other;
    int statusCode = 0;   // 0 success, -1 cancelled by the user, others failures
    QString userID;       // authorise: the Weibo user id
    QString accessToken;  // authorise: the token for Weibo's HTTP API (a secret: never logged)
};

class Weibo final
{
public:
    static Weibo &shared();

    // The app key (setting "weibo/appKey" until the sign-in registers one).
    void registerApp(const QString &appKey);
    QString appKey() const;

    // Answers whether the URL was Weibo's; the callback runs at once with the response when it
    // was.
    bool handleOpenURL(const QUrl &url, const std::function<void(const WeiboResponse &)> &onResponse);

    void resetForTesting();

private:
    QString m_appKey;
};

}  // namespace platform

// A response travels as the object of a notification ("SinaPostRequestNot").
Q_DECLARE_METATYPE(platform::WeiboResponse)
