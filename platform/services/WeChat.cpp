/*
 * Handles WeChat sign-in and payment for the client through URLs that use the registered app id as
 * their scheme. registerApp must have stored an app id first: sign-in, payment and URL handling
 * all refuse without one. sendAuthReq asks OutsideAuthorization and returns an "<appId>://oauth"
 * URL to the client. sendPayReq answers through a forced code or a PaymentSheet, and answerPay
 * opens an "<appId>://pay/" URL through Application. handleOpenURL turns either URL back into a
 * WeChatResponse for the caller.
 */
#include "platform/services/WeChat.h"

#include "platform/core/Config.h"
#include "platform/services/Application.h"
#include "platform/services/PaymentGateway.h"
#include "platform/services/PaymentSheet.h"
#include "platform/services/OutsideAuthorization.h"
#include "platform/services/ServiceJournal.h"

#include <QCoreApplication>
#include <QTimer>

#include <QUrlQuery>

namespace platform {

WeChat &WeChat::shared()
{
    static WeChat instance;
    return instance;
}

bool WeChat::registerApp(const QString &appId, const QString &description)
{
    // The journal records every attempt, including one refused for an empty app id.
    ServiceJournal::record(QStringLiteral("wechat.register ") + description);
    if (appId.isEmpty())
        return false;
    m_appId = appId;
    m_description = description;
    return true;
}

bool WeChat::isWXAppInstalled() const
{
    // The override is -1 for none; 0 and 1 force "not installed" and "installed".
    if (m_installedOverride >= 0)
        return m_installedOverride == 1;
    return Config::value(QStringLiteral("wechat/installed"), true).toBool();
}

void WeChat::setInstalledForTesting(int installed) { m_installedOverride = installed; }

QString WeChat::configuredAppId()
{
    // The configured app id, or a built-in default when the setting is absent.
    return Config::string(QStringLiteral("wechat/appId"), QStringLiteral("wx3b8c5d7e9f1a2c4e"));
}

QString WeChat::configuredAppSecret()
{
    return Config::string(QStringLiteral("wechat/appSecret"),
                          QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"));
}

QStringList WeChat::accounts()
{
    return OutsideAuthorization::accounts(QStringLiteral("wechat"),
                                          {QStringLiteral("wx-bound-demo"),
                                           QStringLiteral("wx-new-demo")});
}

bool WeChat::sendAuthReq(const QString &scope, const QString &state)
{
    ServiceJournal::record(QStringLiteral("wechat.auth ") + scope);
    // Recorded before the checks, so refused requests appear in the journal too.
    if (m_appId.isEmpty() || !isWXAppInstalled())
        return false;
    // Copied so the answer builds its URL with the id in force when the request was made.
    const QString appId = m_appId;
    OutsideAuthorization::ask(
        QStringLiteral("wechat"), QStringLiteral("微信"),
        [appId, state](const AuthorizationAnswer &answer) {
            QUrlQuery query;
            switch (answer.outcome) {
            case AuthorizationAnswer::Outcome::Allow: {
                const QString account =
                    answer.account.isEmpty() ? accounts().value(0) : answer.account;
                // The code is the nonce and the account joined by ".", e.g.
                // "<nonce>.wx-bound-demo".
                query.addQueryItem(QStringLiteral("code"),
                                   OutsideAuthorization::nonce() + QLatin1Char('.') + account);
                break;
            }
            case AuthorizationAnswer::Outcome::Cancel:
                // These errCode values are what handleOpenURL reads back: -2 for cancel and -1 for
                // failure.
                query.addQueryItem(QStringLiteral("errCode"), QStringLiteral("-2"));
                break;
            case AuthorizationAnswer::Outcome::Fail:
                query.addQueryItem(QStringLiteral("errCode"), QStringLiteral("-1"));
                break;
            }
            query.addQueryItem(QStringLiteral("state"), state);
            QUrl url;
            // The scheme is the app id, which is what handleOpenURL matches incoming URLs against.
            url.setScheme(appId);
            url.setHost(QStringLiteral("oauth"));
            url.setQuery(query);
            OutsideAuthorization::returnToClient(url, QStringLiteral("com.tencent.xin"));
        });
    return true;
}

bool WeChat::handleOpenURL(const QUrl &url,
                           const std::function<void(const WeChatResponse &)> &onResp)
{
    // The scheme is compared ignoring case, so an app id written with capitals still matches the
    // URL.
    if (m_appId.isEmpty() || url.scheme().compare(m_appId, Qt::CaseInsensitive) != 0)
        return false;
    const QUrlQuery query(url);
    WeChatResponse resp;
    const QString host = url.host().toLower();
    if (host == QLatin1String("oauth")) {
        resp.kind = WeChatResponse::Kind::Auth;
        resp.code = query.queryItemValue(QStringLiteral("code"));
        resp.state = query.queryItemValue(QStringLiteral("state"));
        // An explicit errCode wins. Otherwise a missing code means -2 and a present one means 0,
        // so "<appId>://oauth?code=X&state=s" yields errCode 0.
        resp.errCode = query.hasQueryItem(QStringLiteral("errCode"))
                           ? query.queryItemValue(QStringLiteral("errCode")).toInt()
                           : (resp.code.isEmpty() ? -2 : 0);
    } else if (host == QLatin1String("pay")) {
        resp.kind = WeChatResponse::Kind::Pay;
        const QString ret = query.hasQueryItem(QStringLiteral("errCode"))
                                ? query.queryItemValue(QStringLiteral("errCode"))
                                : query.queryItemValue(QStringLiteral("ret"));
        resp.errCode = ret.toInt();
        resp.errStr = query.queryItemValue(QStringLiteral("errStr"), QUrl::FullyDecoded);
        resp.type = query.queryItemValue(QStringLiteral("type")).toInt();
    }
    // Any other host still reaches onResp with an otherwise default response, and the URL counts
    // as handled.
    if (onResp)
        onResp(resp);
    return true;
}

bool WeChat::sendPayReq(const WeChatPayRequest &request)
{
    // Unlike sign-in, a refused payment is not journalled.
    if (m_appId.isEmpty() || request.prepayId.isEmpty())
        return false;
    ServiceJournal::record(QStringLiteral("wechat.pay"));
    m_payRequests.append(request);
    std::optional<int> forced = m_forcedPay;
    const QString configured = Config::string(QStringLiteral("wechat/payResult"));
    // A test-forced code beats the "wechat/payResult" setting, which is read with toInt. For
    // example, "-2" answers -2 on a later event-loop turn without showing a sheet.
    if (!forced && !configured.isEmpty())
        forced = configured.toInt();
    if (forced) {
        const int code = *forced;
        QTimer::singleShot(0, qApp, [this, request, code] { answerPay(request, code); });
        return true;
    }
    // The sheet's choices carry their codes as strings: "0" to pay and "-2" to cancel, converted
    // to int when chosen.
    auto *sheet = new PaymentSheet(QStringLiteral("微信支付"), QString(),
                                   {{QStringLiteral("确认支付"), QStringLiteral("0")},
                                    {QStringLiteral("取消"), QStringLiteral("-2")}});
    QObject::connect(sheet, &PaymentSheet::chosen, qApp, [this, request](const QString &code) {
        answerPay(request, code.toInt());
    });
    sheet->showOn();
    return true;
}

void WeChat::answerPay(const WeChatPayRequest &request, int errCode)
{
    const QString appId = m_appId;
    auto deliver = [appId, errCode] {
        QUrl url;
        url.setScheme(appId);
        url.setHost(QStringLiteral("pay"));
        url.setPath(QStringLiteral("/"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("errCode"), QString::number(errCode));
        query.addQueryItem(QStringLiteral("type"), QStringLiteral("5"));
        url.setQuery(query);
        Application::shared().openIncomingURL(url, QStringLiteral("com.tencent.xin"));
    };
    // Only code 0 goes to the gateway first, with deliver as its continuation. For example, code 0
    // reports the prepay id with "0" and then opens "<appId>://pay/?errCode=0&type=5".
    if (errCode == 0)
        PaymentGateway::report(QStringLiteral("wechat"), request.prepayId, QStringLiteral("0"),
                               deliver);
    else
        deliver();
}

void WeChat::resetForTesting()
{
    m_forcedPay.reset();
    m_payRequests.clear();
    m_appId.clear();
    m_description.clear();
    // -1 removes any override, so installation again follows the "wechat/installed" setting.
    m_installedOverride = -1;
}

}  // namespace platform
