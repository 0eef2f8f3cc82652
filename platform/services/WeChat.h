#pragma once

// The WeChat SDK stand-in. The client registers its application id at start-up; sign-in and
// payment answers come back as incoming URLs ("<appId>://oauth?…", "<appId>://pay/?…") that
// the application delegate hands to handleOpenURL, which turns them into a response for the
// given delegate, as the SDK does.
//
//   platform::WeChat::shared().registerApp(appId, "weixin");
//   platform::WeChat::shared().sendAuthReq("snsapi_userinfo", state);   // answers by URL
//   platform::WeChat::shared().handleOpenURL(url, [](const platform::WeChatResponse &r) { … });
//
// A sign-in's outcome is chosen as OutsideAuthorization says (service "wechat"). An allowed
// sign-in answers with a one-time code "<nonce>.<openid>" for WeChat's HTTP API, whose stand-in
// (the loopback marketplace) reads the account from it; a cancelled one with errCode -2, a
// failed one with errCode -1.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QList>
#include <functional>
#include <optional>

namespace platform {

struct WeChatResponse {
    enum class Kind { Auth, Pay, Other };
    Kind kind = Kind::Other;
    int errCode = 0;
    QString errStr;
    int type = 0;     // payment: the SDK's response type
    QString code;     // sign-in: the authorisation code
    QString state;    // sign-in: the state sent with the request
};

// A pay request as the marketplace prepares it for the WeChat application.
struct WeChatPayRequest {
    QString partnerId;
    QString prepayId;
    QString nonceStr;
    quint32 timeStamp = 0;
    QString package;
    QString sign;
};

class WeChat final
{
public:
    static WeChat &shared();

    // Remembers the application id; false when it is empty.
    bool registerApp(const QString &appId, const QString &description);
    QString appId() const { return m_appId; }
    bool isRegistered() const { return !m_appId.isEmpty(); }

    // Whether the WeChat application is on this device: the setting "wechat/installed"
    // (default yes), or what a test chose.
    bool isWXAppInstalled() const;
    void setInstalledForTesting(int installed);  // 1 yes, 0 no, -1 back to the setting

    // Asks the WeChat application for a sign-in; false (nothing sent) when no application id is
    // registered or WeChat is not installed. The answer returns through an incoming URL.
    bool sendAuthReq(const QString &scope, const QString &state);

    // The application id and secret the client registers and signs in with (settings
    // "wechat/appId" and "wechat/appSecret").
    static QString configuredAppId();
    static QString configuredAppSecret();
    // The accounts a stand-in sign-in can allow with (setting "wechat/accounts").
    static QStringList accounts();

    // A URL whose scheme is the registered application id: "oauth" gives a sign-in response
    // (query "code", "state", "errCode"), "pay" a payment response ("ret" or "errCode",
    // "errStr"). Answers whether the URL was WeChat's.
    bool handleOpenURL(const QUrl &url, const std::function<void(const WeChatResponse &)> &onResp);

    // Hands a pay request to the WeChat application: a payment sheet over the key window asks
    // the teacher ("确认支付" errCode 0, "取消" −2; the setting "wechat/payResult" or a test may
    // force the code). A payment (0) is first reported to the payment gateway. The answer comes
    // back through the incoming URL "<appId>://pay/?errCode=…&type=5". False, and nothing
    // shown, before registerApp or without a prepay id.
    bool sendPayReq(const WeChatPayRequest &request);
    void setNextPayResultForTesting(std::optional<int> errCode) { m_forcedPay = errCode; }
    QList<WeChatPayRequest> payRequests() const { return m_payRequests; }

    void resetForTesting();

private:
    void answerPay(const WeChatPayRequest &request, int errCode);

    std::optional<int> m_forcedPay;
    QList<WeChatPayRequest> m_payRequests;
    QString m_appId;
    QString m_description;
    int m_installedOverride = -1;
};

}  // namespace platform

// A response travels as the object of a notification ("postRequestNot").
Q_DECLARE_METATYPE(platform::WeChatResponse)
