#pragma once

// The QQ SDK stand-in. After a sign-in the QQ application hands its answer back by opening the
// client's URL whose scheme is "tencent" followed by the QQ application id; HandleOpenURL
// answers whether a URL is QQ's and passes it to the authorisation that waits for it. The
// authorisation object (the SDK's OAuth object) then reports to its owner through signals, as
// the SDK does through its delegate.
//
//   auto *oauth = new platform::QQAuthorization(platform::QQ::shared().appId(), this);
//   connect(oauth, &platform::QQAuthorization::didLogin, …);
//   oauth->authorize({"get_user_info"}, state);   // the answer comes back by URL
//   platform::QQ::shared().HandleOpenURL(url);    // false: not QQ's
//
// The outcome is chosen as OutsideAuthorization says (service "qq"): allowed, the URL carries
// an access token, the open id (the chosen account) and the state sent; cancelled or failed, a
// flag saying which.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>

namespace platform {

class QQ final
{
public:
    static QQ &shared();

    // The application id (setting "qq/appId").
    QString appId() const;

    // Whether the QQ application is on this device: the setting "qq/installed" (default yes),
    // or what a test chose.
    bool isQQInstalled() const;
    void setInstalledForTesting(int installed);  // 1 yes, 0 no, -1 back to the setting

    // The accounts (open ids) a stand-in sign-in can allow with (setting "qq/accounts").
    static QStringList accounts();

    // The authorisation waiting for QQ's answer; it gets the URL once.
    void setPendingAuthorization(std::function<void(const QUrl &)> onAnswer);

    bool HandleOpenURL(const QUrl &url);

    void resetForTesting();

private:
    std::function<void(const QUrl &)> m_pending;
    int m_installedOverride = -1;
};

// The SDK's OAuth object: one sign-in at QQ and the look-up of the signed-in user's profile.
class QQAuthorization final : public QObject
{
    Q_OBJECT
public:
    explicit QQAuthorization(const QString &appId, QObject *parent = nullptr);

    // Asks QQ to sign in (never in a browser here); false when QQ is not installed. The state
    // travels to QQ and back unchanged.
    bool authorize(const QStringList &permissions, const QString &state);

    // After didLogin: the token for QQ's API, the account's open id, the state QQ returned.
    QString accessToken() const { return m_accessToken; }
    QString openId() const { return m_openId; }
    QString state() const { return m_state; }

    // Asks for the signed-in user's profile; answers through getUserInfoResponse with
    // {"ret": 0, "nickname", "gender" ("男" / "女"), "figureurl_qq_1"}. False without a
    // sign-in.
    bool getUserInfo();

signals:
    void didLogin();
    void didNotLogin(bool cancelled);
    void didNotNetWork();
    void getUserInfoResponse(const QVariantMap &response);

private:
    void answered(const QUrl &url);

    QString m_appId;
    QString m_accessToken;
    QString m_openId;
    QString m_state;
};

}  // namespace platform
