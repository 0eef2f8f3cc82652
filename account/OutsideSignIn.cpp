/*
 * Runs a sign-in through WeChat, QQ or Weibo and hands the outside account to the marketplace.
 * start() reports the click, stops when offline, and otherwise sends the service's authorisation
 * request with a fresh state. The answer comes in through weChatResponse(), weiboResponse() or the
 * QQ object's signals and is taken only when its state matches; the token and profile are then
 * fetched through outsideWeb. Each successful path ends in checkBinding(), which stores the
 * account and either signs in by the returned token, emitting signedIn(), or emits needsBinding().
 * busyChanged() follows m_busy from an accepted answer to the end, and fail() clears it with an
 * error.
 */
#include "account/OutsideSignIn.h"

#include "account/AccountApi.h"
#include "foundation/net/Connectivity.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/HudMessages.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"
#include "platform/services/OutsideAuthorization.h"
#include "platform/services/QQ.h"
#include "platform/services/WeChat.h"
#include "platform/services/Weibo.h"

namespace account {

using foundation::model::SessionManager;

namespace {

const QString kOffline = QStringLiteral("当前网络不可用，请检查网络连接!");
const QString kInfoFailed = QStringLiteral("获取信息失败");
const QString kCancelled = QStringLiteral("已取消登录");
const QString kLoginFailed = QStringLiteral("登录失败");

// The configured redirect, or a built-in default when the config has none.
QString weiboRedirect()
{
    return platform::Config::string(QStringLiteral("share/sinaRedirect"),
                                    QStringLiteral("http://sns.whalecloud.com/sina2/callback"));
}

}  // namespace

OutsideSignIn::OutsideSignIn(QObject *parent) : QObject(parent) {}

OutsideSignIn::~OutsideSignIn() = default;

// Only services whose app is installed are offered, in the order WeChat, Weibo, QQ; with none
// installed the list is empty.
QList<OutsideService> OutsideSignIn::offeredServices()
{
    QList<OutsideService> offered;
    if (platform::WeChat::shared().isWXAppInstalled())
        offered << OutsideService::WeChat;
    if (platform::Weibo::shared().isWeiboAppInstalled())
        offered << OutsideService::Weibo;
    if (platform::QQ::shared().isQQInstalled())
        offered << OutsideService::QQ;
    return offered;
}

QString OutsideSignIn::displayName(OutsideService service)
{
    switch (service) {
    case OutsideService::WeChat:
        return QStringLiteral("微信");
    case OutsideService::Weibo:
        return QStringLiteral("微博");
    case OutsideService::QQ:
        return QStringLiteral("QQ");
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

QString OutsideSignIn::picture(OutsideService service)
{
    switch (service) {
    case OutsideService::WeChat:
        return QStringLiteral("微信@2x");
    case OutsideService::Weibo:
        return QStringLiteral("微博@2x");
    case OutsideService::QQ:
        return QStringLiteral("qq@2x");
    }
    return {};
}

// Each request gets its own nonce, and an answer is accepted only when it carries the same one
// back.
QString OutsideSignIn::newState() { return platform::OutsideAuthorization::nonce(16); }

void OutsideSignIn::start(OutsideService service)
{
    switch (service) {
    case OutsideService::WeChat:
        // The click is reported before the connectivity check, so it is counted even when offline.
        platform::reportEvent("dengluyemian_weixin_click ", "登陆页面_微信_点击");
        break;
    case OutsideService::QQ:
        platform::reportEvent("dengluyemian_qq_click  ", "登陆页面_QQ_点击");
        break;
    case OutsideService::Weibo:
        platform::reportEvent("dengluyemian_weibo_click ", "登陆页面_微博_点击");
        break;
    }
    // Offline, no authorisation is sent and busy is never set.
    if (!foundation::net::isConnectionAvailable()) {
        foundation::hud::showAlert(kOffline);
        return;
    }
    switch (service) {
    case OutsideService::WeChat:
        startWeChat();
        break;
    case OutsideService::QQ:
        startQQ();
        break;
    case OutsideService::Weibo:
        startWeibo();
        break;
    }
}

void OutsideSignIn::setBusy(bool busy)
{
    // busyChanged is emitted only on a real change.
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

void OutsideSignIn::fail(const QString &message)
{
    // Busy is cleared before the error shows; every failure after an accepted answer goes through
    // here.
    setBusy(false);
    foundation::hud::showError(message);
}

// --- WeChat -------------------------------------------------------------------------------------

void OutsideSignIn::startWeChat()
{
    // The state is kept before sending so the answer can be matched. A failed send clears it, so
    // no later answer is taken for this attempt.
    m_weChatState = newState();
    if (!platform::WeChat::shared().sendAuthReq(QStringLiteral("snsapi_userinfo,snsapi_base"),
                                                m_weChatState)) {
        m_weChatState.clear();
        foundation::hud::showError(kLoginFailed);
    }
}

void OutsideSignIn::weChatResponse(const platform::WeChatResponse &response)
{
    if (response.kind != platform::WeChatResponse::Kind::Auth)
        return;
    // Only the answer to the sign-in this flow asked for, and only once.
    if (m_weChatState.isEmpty() || response.state != m_weChatState) {
        qCWarning(lcApp) << "WeChat sign-in answer without the state sent: ignored";
        return;
    }
    // The state is cleared before the result is read, so a repeat of the same answer, even a
    // failed one, is ignored.
    m_weChatState.clear();
    // An errCode of -2 is shown as a cancellation and any other nonzero one as a failure; neither
    // sets busy.
    if (response.errCode != 0) {
        if (response.errCode == -2)
            foundation::hud::showMessage(kCancelled);
        else
            foundation::hud::showError(kLoginFailed);
        return;
    }
    setBusy(true);
    // Reset for each sign-in so that each one gets a single token refresh.
    m_weChatRefreshed = false;
    QPointer<OutsideSignIn> self(this);
    // Each step stores its call in m_web, replacing the previous one.
    m_web = outsideWeb::weChatAccessToken(response.code, [self](const auto &answer) {
        if (self)
            self->weChatToken(answer);
    });
}

void OutsideSignIn::weChatToken(const std::optional<QJsonObject> &answer)
{
    const outsideWeb::WeChatToken token = outsideWeb::readWeChatToken(answer);
    if (token.outcome == outsideWeb::Outcome::NoAnswer) {
        fail(kInfoFailed);
        return;
    }
    // A refused token answer logs the service's code and message; the user sees the same text as
    // for no answer.
    if (token.outcome == outsideWeb::Outcome::Refused) {
        qCWarning(lcApp).noquote() << QStringLiteral("1获取token错误:%1===errmsg==%2")
                                          .arg(token.errorCode, token.errorMessage);
        fail(kInfoFailed);
        return;
    }
    // Kept for the refresh path, which needs the refresh token and openid if the profile request
    // is refused.
    m_weChatAccessToken = token.accessToken;
    m_weChatOpenId = token.openid;
    m_weChatRefreshToken = token.refreshToken;
    QPointer<OutsideSignIn> self(this);
    m_web = outsideWeb::weChatUserInfo(m_weChatAccessToken, m_weChatOpenId,
                                       [self](const auto &info) {
                                           if (self)
                                               self->weChatUserInfo(info);
                                       });
}

void OutsideSignIn::weChatUserInfo(const std::optional<QJsonObject> &answer)
{
    const outsideWeb::Profile profile = outsideWeb::readWeChatProfile(answer);
    if (profile.outcome == outsideWeb::Outcome::NoAnswer) {
        fail(kInfoFailed);
        return;
    }
    if (profile.outcome == outsideWeb::Outcome::Refused) {
        qCWarning(lcApp) << "AccessToken失效";
        // One refresh with the refresh token of the first answer, then the profile again.
        if (m_weChatRefreshed || m_weChatRefreshToken.isEmpty()) {
            fail(kInfoFailed);
            return;
        }
        // Example: the first profile is refused while a refresh token is at hand, so the flag is
        // set and a refresh is sent. If the profile after it is refused again, the set flag ends
        // in failure.
        m_weChatRefreshed = true;
        QPointer<OutsideSignIn> self(this);
        m_web = outsideWeb::weChatRefresh(m_weChatRefreshToken, [self](const auto &refreshed) {
            if (self)
                self->weChatRefreshed(refreshed);
        });
        return;
    }
    checkBinding(profile.account);
}

void OutsideSignIn::weChatRefreshed(const std::optional<QJsonObject> &answer)
{
    const outsideWeb::WeChatToken token = outsideWeb::readWeChatToken(answer);
    // Anything but a full answer fails, since a refresh is tried only once.
    if (token.outcome != outsideWeb::Outcome::Answered) {
        fail(kInfoFailed);
        return;
    }
    m_weChatAccessToken = token.accessToken;
    // A refresh answer without an openid keeps the one from the first token.
    if (!token.openid.isEmpty())
        m_weChatOpenId = token.openid;
    QPointer<OutsideSignIn> self(this);
    m_web = outsideWeb::weChatUserInfo(m_weChatAccessToken, m_weChatOpenId,
                                       [self](const auto &info) {
                                           if (self)
                                               self->weChatUserInfo(info);
                                       });
}

// --- QQ -----------------------------------------------------------------------------------------

void OutsideSignIn::startQQ()
{
    // A new authorisation object for each sign-in; the previous one goes with its answers.
    delete m_qq.data();
    // Parented to this object, so it lives no longer than the sign-in.
    m_qq = new platform::QQAuthorization(platform::QQ::shared().appId(), this);
    connect(m_qq, &platform::QQAuthorization::didLogin, this, &OutsideSignIn::qqDidLogin);
    // Failures before didLogin never touch busy, which is set only once the login is accepted.
    connect(m_qq, &platform::QQAuthorization::didNotLogin, this, [](bool cancelled) {
        qCInfo(lcApp).noquote() << (cancelled ? QStringLiteral("用户取消登录") : kLoginFailed);
        if (cancelled)
            foundation::hud::showMessage(kCancelled);
        else
            foundation::hud::showError(kLoginFailed);
    });
    connect(m_qq, &platform::QQAuthorization::didNotNetWork, this,
            [] { foundation::hud::showError(QStringLiteral("无网络连接，请设置网络")); });
    connect(m_qq, &platform::QQAuthorization::getUserInfoResponse, this,
            &OutsideSignIn::qqUserInfo);
    // The state is made after the signals are connected and before authorize, so the answer can be
    // matched against it.
    m_qqState = newState();
    const QStringList permissions{QStringLiteral("get_user_info"),
                                  QStringLiteral("get_simple_userinfo"), QStringLiteral("add_t")};
    if (!m_qq->authorize(permissions, m_qqState))
        foundation::hud::showError(kLoginFailed);
}

void OutsideSignIn::qqDidLogin()
{
    if (!m_qq)
        return;
    // An empty token, no pending state or a different state rejects the login. Clearing the state
    // next makes a second didLogin for the same request fail this check.
    if (m_qq->accessToken().isEmpty() || m_qqState.isEmpty() || m_qq->state() != m_qqState) {
        foundation::hud::showError(kLoginFailed);
        return;
    }
    m_qqState.clear();
    setBusy(true);
    m_qqOpenId = m_qq->openId();
    // On success the profile arrives later through getUserInfoResponse, which is connected to
    // qqUserInfo.
    if (!m_qq->getUserInfo())
        fail(kInfoFailed);
}

void OutsideSignIn::qqUserInfo(const QVariantMap &response)
{
    // Pairs the profile with the openid saved at login before the marketplace check.
    checkBinding(outsideWeb::readQqProfile(response, m_qqOpenId));
}

// --- Weibo --------------------------------------------------------------------------------------

void OutsideSignIn::startWeibo()
{
    platform::Weibo &weibo = platform::Weibo::shared();
    weibo.enableDebugMode(true);
    // The app is registered again on every Weibo sign-in, before the state is made.
    weibo.registerApp(weibo.appKey());
    m_weiboState = newState();
    if (!weibo.sendAuthorizeRequest(weiboRedirect(), QStringLiteral("all"),
                                    {{QStringLiteral("myKey"), QStringLiteral("myValue")}},
                                    m_weiboState)) {
        m_weiboState.clear();
        foundation::hud::showError(kLoginFailed);
    }
}

void OutsideSignIn::weiboResponse(const platform::WeiboResponse &response)
{
    if (response.kind != platform::WeiboResponse::Kind::Authorize)
        return;
    if (m_weiboState.isEmpty() || response.state != m_weiboState) {
        qCWarning(lcApp) << "Weibo sign-in answer without the state sent: ignored";
        return;
    }
    m_weiboState.clear();
    // A statusCode of -1 is shown as a cancellation and any other nonzero one as a failure.
    if (response.statusCode != 0) {
        if (response.statusCode == -1)
            foundation::hud::showMessage(kCancelled);
        else
            foundation::hud::showError(kLoginFailed);
        return;
    }
    setBusy(true);
    QPointer<OutsideSignIn> self(this);
    // The token is copied into the callback because reading the Weibo profile needs it along with
    // the answer.
    const QString token = response.accessToken;
    m_web = outsideWeb::weiboUser(response.userID, token, [self, token](const auto &answer) {
        if (self)
            self->weiboProfile(token, answer);
    });
}

void OutsideSignIn::weiboProfile(const QString &accessToken,
                                 const std::optional<QJsonObject> &answer)
{
    const outsideWeb::Profile profile = outsideWeb::readWeiboProfile(answer, accessToken);
    // Weibo has no refresh step: anything but a full answer fails.
    if (profile.outcome != outsideWeb::Outcome::Answered) {
        fail(kInfoFailed);
        return;
    }
    checkBinding(profile.account);
}

// --- The marketplace ----------------------------------------------------------------------------

void OutsideSignIn::checkBinding(const OutsideAccount &account)
{
    QPointer<OutsideSignIn> self(this);
    // SignedIn signs in by the returned token. Busy clears only when that sign-in succeeds, just
    // before signedIn(); a failed sign-in goes through fail().
    m_check = api::checkOutsideAccount(
        account.type, account.openid, [self](const api::OutsideSignInReply &reply) {
            if (!self)
                return;
            switch (reply.outcome) {
            case api::OutsideSignInReply::Outcome::SignedIn:
                SessionManager::shared().loginWithToken(
                    reply.token,
                    [self] {
                        if (!self)
                            return;
                        self->setBusy(false);
                        emit self->signedIn();
                    },
                    [self](const QString &) {
                        if (self)
                            self->fail(kInfoFailed);
                    });
                break;
            case api::OutsideSignInReply::Outcome::NotBound:
                // needsBinding is emitted while still busy, and busy is cleared after it; every
                // other outcome fails with the same text.
                emit self->needsBinding();
                self->setBusy(false);
                break;
            default:
                self->fail(kInfoFailed);
                break;
            }
        });
    // The binding screen reads the account from the store; it is written in the same turn,
    // long before any reply.
    account.store();
}

}  // namespace account
