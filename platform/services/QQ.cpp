/*
 * Stands in for the QQ SDK. A shared QQ object holds the app id, the install state and a single
 * pending answer handler, and QQAuthorization drives one sign-in. authorize clears earlier results
 * and registers itself as the pending receiver. It then asks OutsideAuthorization for an outcome
 * and hands the client back a "tencent<appId>://qzapp/mqzone/0" URL. When the client passes that
 * URL to HandleOpenURL, the pending handler runs once, and answered parses the URL into token,
 * open id and state and emits didLogin or didNotLogin. getUserInfo works only after a token is
 * set, and emits a profile built from settings through runOnMain.
 */
#include "platform/services/QQ.h"

#include "platform/core/Config.h"
#include "platform/core/MainThread.h"
#include "platform/services/OutsideAuthorization.h"
#include "platform/services/ServiceJournal.h"

#include <QPointer>
#include <QUrlQuery>

namespace platform {

QQ &QQ::shared()
{
    static QQ instance;
    return instance;
}

QString QQ::appId() const
{
    // This built-in id is used only when the "qq/appId" setting is missing.
    return Config::string(QStringLiteral("qq/appId"), QStringLiteral("1104867253"));
}

bool QQ::isQQInstalled() const
{
    // Any override of 0 or above takes precedence over the setting: 1 means installed, any other
    // value not installed.
    if (m_installedOverride >= 0)
        return m_installedOverride == 1;
    return Config::value(QStringLiteral("qq/installed"), true).toBool();
}

void QQ::setInstalledForTesting(int installed) { m_installedOverride = installed; }

QStringList QQ::accounts()
{
    return OutsideAuthorization::accounts(
        QStringLiteral("qq"), {QStringLiteral("qq-bound-demo"), QStringLiteral("qq-new-demo")});
}

void QQ::setPendingAuthorization(std::function<void(const QUrl &)> onAnswer)
{
    m_pending = std::move(onAnswer);
}

bool QQ::HandleOpenURL(const QUrl &url)
{
    const QString id = appId();
    // An empty app id recognises no URL at all; the scheme comparison ignores case.
    if (id.isEmpty()
        || url.scheme().compare(QStringLiteral("tencent") + id, Qt::CaseInsensitive) != 0)
        return false;
    // std::exchange empties m_pending before the call, so a handler runs at most once and may
    // itself install a new one. A QQ URL still answers true when nobody is waiting.
    if (auto pending = std::exchange(m_pending, nullptr))
        pending(url);
    return true;
}

void QQ::resetForTesting()
{
    m_pending = nullptr;
    m_installedOverride = -1;
}

// --- QQAuthorization -----------------------------------------------------------------------------

QQAuthorization::QQAuthorization(const QString &appId, QObject *parent)
    : QObject(parent), m_appId(appId)
{
}

bool QQAuthorization::authorize(const QStringList &permissions, const QString &state)
{
    // The call is journaled even when QQ is missing and false is returned.
    ServiceJournal::record(QStringLiteral("qq.authorize ") + permissions.join(QLatin1Char(',')));
    if (!QQ::shared().isQQInstalled())
        return false;
    // The previous results are cleared up front, so a failed or cancelled sign-in leaves nothing
    // stale to read.
    m_accessToken.clear();
    m_openId.clear();
    m_state.clear();
    // QQ's answer reaches whichever authorisation asked last; a gone one hears nothing.
    QPointer<QQAuthorization> self(this);
    QQ::shared().setPendingAuthorization([self](const QUrl &url) {
        if (self)
            self->answered(url);
    });
    // The id is copied so the outcome callback does not need this object.
    const QString appId = m_appId;
    OutsideAuthorization::ask(
        QStringLiteral("qq"), QStringLiteral("QQ"), [appId, state](const AuthorizationAnswer &a) {
            QUrlQuery query;
            switch (a.outcome) {
            case AuthorizationAnswer::Outcome::Allow:
                query.addQueryItem(QStringLiteral("access_token"),
                                   OutsideAuthorization::nonce(16).toUpper());
                query.addQueryItem(QStringLiteral("openid"),
                                   a.account.isEmpty() ? QQ::accounts().value(0) : a.account);
                break;
            case AuthorizationAnswer::Outcome::Cancel:
                query.addQueryItem(QStringLiteral("cancelled"), QStringLiteral("1"));
                break;
            case AuthorizationAnswer::Outcome::Fail:
                query.addQueryItem(QStringLiteral("error"), QStringLiteral("100044"));
                break;
            }
            // The state goes back in every outcome, not only on success.
            query.addQueryItem(QStringLiteral("state"), state);
            QUrl url;
            url.setScheme(QStringLiteral("tencent") + appId);
            url.setHost(QStringLiteral("qzapp"));
            url.setPath(QStringLiteral("/mqzone/0"));
            url.setQuery(query);
            OutsideAuthorization::returnToClient(url, QStringLiteral("com.tencent.mqq"));
        });
    return true;
}

void QQAuthorization::answered(const QUrl &url)
{
    const QUrlQuery query(url);
    m_state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    const QString token = query.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
    // Only a non-empty access_token counts as a sign-in; everything else becomes didNotLogin.
    if (!token.isEmpty()) {
        m_accessToken = token;
        m_openId = query.queryItemValue(QStringLiteral("openid"), QUrl::FullyDecoded);
        emit didLogin();
        return;
    }
    // cancelled is true only when the flag is exactly "1"; an "error" item gives
    // didNotLogin(false).
    emit didNotLogin(query.queryItemValue(QStringLiteral("cancelled")) == QLatin1String("1"));
}

bool QQAuthorization::getUserInfo()
{
    if (m_accessToken.isEmpty())
        return false;
    // The profile of the stand-in's accounts comes from settings, the same for every account.
    const QVariantMap response{
        {QStringLiteral("ret"), 0},
        {QStringLiteral("nickname"),
         Config::string(QStringLiteral("qq/nickname"), QStringLiteral("QQ老师"))},
        {QStringLiteral("gender"), Config::string(QStringLiteral("qq/gender"), QStringLiteral("女"))},
        {QStringLiteral("figureurl_qq_1"),
         Config::string(QStringLiteral("qq/figureUrl"),
                        QStringLiteral("/avatar/qq/%1.png").arg(m_openId))},
    };
    QPointer<QQAuthorization> self(this);
    // The QPointer drops the signal if the object is gone by the time runOnMain calls back.
    runOnMain([self, response] {
        if (self)
            emit self->getUserInfoResponse(response);
    });
    return true;
}

}  // namespace platform
