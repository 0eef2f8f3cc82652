#pragma once

// Sign-in with a WeChat, QQ or Weibo account, the three flows behind the sign-in screen's
// outside-account row. Each one gets the teacher's identity from the outside service (its
// application, and for WeChat and Weibo its HTTP API), keeps the identity and a little profile
// data as the stored outside account, and asks the marketplace whether that account is bound to
// a teacher: a bound one is signed in by the token the marketplace returns, an unbound one goes
// on to phone binding.
//
// The screen that owns a flow lays the loading overlay over the window while the flow asks for
// it (busyChanged) and moves on at its end (signedIn, needsBinding). Messages (a failed step,
// the teacher backing out, no network) go on the key window. Every way a flow ends takes the
// overlay down.
//
// WeChat's and Weibo's answers reach the flow from the application delegate's notifications
// ("postRequestNot", "SinaPostRequestNot"), QQ's from its authorisation object. Each sign-in
// sends a fresh random state and takes only the answer that carries it back.

#include "account/OutsideAccount.h"
#include "account/OutsideWebApi.h"
#include "foundation/net/Api.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace platform {
class QQAuthorization;
struct WeChatResponse;
struct WeiboResponse;
}  // namespace platform

namespace account {

class OutsideSignIn final : public QObject
{
    Q_OBJECT
public:
    explicit OutsideSignIn(QObject *parent = nullptr);
    ~OutsideSignIn() override;

    // The services whose application is on the device, in the row's order: WeChat, Weibo, QQ.
    static QList<OutsideService> offeredServices();
    static QString displayName(OutsideService service);  // "微信", "微博", "QQ"
    static QString picture(OutsideService service);      // "微信@2x", "微博@2x", "qq@2x"

    // A tap on the service's button.
    void start(OutsideService service);
    // The answers of the outside applications.
    void weChatResponse(const platform::WeChatResponse &response);
    void weiboResponse(const platform::WeiboResponse &response);

    bool isBusy() const { return m_busy; }

signals:
    // The loading overlay goes up (true) or down (false).
    void busyChanged(bool busy);
    // A bound account is signed in.
    void signedIn();
    // The account is not bound yet: phone binding comes next.
    void needsBinding();

private:
    void startWeChat();
    void startQQ();
    void startWeibo();
    void weChatToken(const std::optional<QJsonObject> &answer);
    void weChatUserInfo(const std::optional<QJsonObject> &answer);
    void weChatRefreshed(const std::optional<QJsonObject> &answer);
    void qqDidLogin();
    void qqUserInfo(const QVariantMap &response);
    void weiboProfile(const QString &accessToken, const std::optional<QJsonObject> &answer);
    // The marketplace's binding check, then the store of the outside account.
    void checkBinding(const OutsideAccount &account);
    void setBusy(bool busy);
    void fail(const QString &message);
    static QString newState();

    bool m_busy = false;
    // The state of the sign-in under way at each service; an answer with another is not ours.
    QString m_weChatState;
    QString m_qqState;
    QString m_weiboState;
    // WeChat: the tokens of the first answer, kept for one refresh.
    QString m_weChatAccessToken;
    QString m_weChatOpenId;
    QString m_weChatRefreshToken;
    bool m_weChatRefreshed = false;
    QPointer<platform::QQAuthorization> m_qq;
    QString m_qqOpenId;
    outsideWeb::WebCall m_web;
    foundation::net::ApiCall m_check;
};

}  // namespace account
