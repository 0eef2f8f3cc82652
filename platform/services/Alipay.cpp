/*
 * Turns Alipay payment answers into the result dictionary and produces those answers for orders
 * the client pays. payOrder records the order and gets a status in one of two ways: a forced one
 * (the test setter first, then the setting "alipay/result") answered on a later turn of the event
 * loop, or the button chosen on a payment sheet. Both paths end in answer, which reports a paid
 * order (9000) to the payment gateway before delivering. Delivery goes to the completion when the
 * Alipay application counts as missing. Otherwise it goes as an incoming "safepay" URL to
 * Application, which processOrderWithPaymentResult and resultOf later read back. The test
 * overrides and the list of orders live in the singleton until resetForTesting.
 */
#include "platform/services/Alipay.h"

#include "platform/core/Config.h"
#include "platform/services/Application.h"
#include "platform/services/PaymentGateway.h"
#include "platform/services/PaymentSheet.h"
#include "platform/services/ServiceJournal.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace platform {

Alipay &Alipay::shared()
{
    static Alipay instance;
    return instance;
}

QVariantMap Alipay::resultOf(const QUrl &url)
{
    const QUrlQuery query(url);
    QVariantMap result;
    // The item form wins whenever a non-empty "resultStatus" item is present; missing "memo" or
    // "result" items become empty strings.
    const QString status = query.queryItemValue(QStringLiteral("resultStatus"), QUrl::FullyDecoded);
    if (!status.isEmpty()) {
        result.insert(QStringLiteral("resultStatus"), status);
        result.insert(QStringLiteral("memo"),
                      query.queryItemValue(QStringLiteral("memo"), QUrl::FullyDecoded));
        result.insert(QStringLiteral("result"),
                      query.queryItemValue(QStringLiteral("result"), QUrl::FullyDecoded));
        return result;
    }
    // The application's own form: the whole query is one JSON object.
    const QJsonObject answer =
        QJsonDocument::fromJson(url.query(QUrl::FullyDecoded).toUtf8()).object();
    const QJsonObject memo = answer.value(QStringLiteral("memo")).toObject();
    if (memo.isEmpty())
        return result;
    result.insert(QStringLiteral("resultStatus"),
                  memo.value(QStringLiteral("ResultStatus")).toVariant().toString());
    result.insert(QStringLiteral("memo"), memo.value(QStringLiteral("memo")).toString());
    result.insert(QStringLiteral("result"), memo.value(QStringLiteral("result")).toString());
    return result;
}

bool Alipay::processOrderWithPaymentResult(const QUrl &url, const Completion &completion) const
{
    // Only the host decides, case-insensitively, and the scheme is ignored; for other hosts
    // nothing is journaled and the completion does not run.
    if (url.host().compare(QLatin1String("safepay"), Qt::CaseInsensitive) != 0)
        return false;
    ServiceJournal::record(QStringLiteral("alipay.result"));
    if (completion)
        completion(resultOf(url));
    return true;
}

QString Alipay::orderField(const QString &orderString, const QString &key)
{
    // The key is escaped, and the anchor stops "total_fee" from matching inside a longer key; for
    // `subject="x"&total_fee="0.01"` the capture is 0.01, quotes optional, and the first match
    // wins.
    const QRegularExpression re(QStringLiteral("(?:^|&)%1=\"?([^&\"]*)\"?")
                                    .arg(QRegularExpression::escape(key)));
    const auto match = re.match(orderString);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool Alipay::isAppInstalled() const
{
    // An override of 1 means installed and any other non-negative value means missing; only a
    // negative override falls through to the setting.
    if (m_installedOverride >= 0)
        return m_installedOverride == 1;
    return Config::value(QStringLiteral("alipay/appInstalled"), true).toBool();
}

void Alipay::payOrder(const QString &orderString, const QString &scheme,
                      const Completion &completion)
{
    ServiceJournal::record(QStringLiteral("alipay.pay"));
    m_orders.append(orderString);
    // The test status beats the setting, and an empty setting forces nothing.
    std::optional<QString> forced = m_forced;
    const QString configured = Config::string(QStringLiteral("alipay/result"));
    if (!forced && !configured.isEmpty())
        forced = configured;
    if (forced) {
        const QString status = *forced;
        // The zero-delay timer makes the answer arrive after payOrder has returned, never inside
        // it.
        QTimer::singleShot(0, qApp, [this, orderString, scheme, status, completion] {
            answer(orderString, scheme, status, completion);
        });
        return;
    }
    const QString fee = orderField(orderString, QStringLiteral("total_fee"));
    // The fee is shown with a "¥" prefix, or not at all when the order has no total_fee; the two
    // buttons answer 9000 and 6001.
    auto *sheet = new PaymentSheet(QStringLiteral("支付宝"),
                                   fee.isEmpty() ? QString() : QStringLiteral("¥") + fee,
                                   {{QStringLiteral("确认付款"), QStringLiteral("9000")},
                                    {QStringLiteral("取消"), QStringLiteral("6001")}});
    QObject::connect(sheet, &PaymentSheet::chosen, qApp,
                     [this, orderString, scheme, completion](const QString &status) {
                         answer(orderString, scheme, status, completion);
                     });
    sheet->showOn();
}

void Alipay::answer(const QString &orderString, const QString &scheme, const QString &status,
                    const Completion &completion)
{
    // Only 9000 and 6001 get a memo text; every other status carries an empty memo.
    const QString memo = status == QLatin1String("9000")   ? QStringLiteral("支付成功")
                         : status == QLatin1String("6001") ? QStringLiteral("用户中途取消")
                                                           : QString();
    // Installation is checked when the answer is given, and the value is captured so a delayed
    // delivery uses it unchanged.
    const bool viaApp = isAppInstalled();
    auto deliver = [orderString, scheme, status, memo, completion, viaApp] {
        // The result carries only the order's out_trade_no, empty when the order has none.
        const QString result = QStringLiteral("out_trade_no=") +
                               orderField(orderString, QStringLiteral("out_trade_no"));
        if (viaApp) {
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("resultStatus"), status);
            query.addQueryItem(QStringLiteral("memo"), memo);
            query.addQueryItem(QStringLiteral("result"), result);
            QUrl url;
            url.setScheme(scheme.isEmpty() ? QStringLiteral("kzteacher") : scheme);
            url.setHost(QStringLiteral("safepay"));
            url.setPath(QStringLiteral("/"));
            url.setQuery(query);
            // On this path the completion is not called; the answer comes back through the
            // incoming URL instead.
            Application::shared().openIncomingURL(url, QStringLiteral("com.alipay.iphoneclient"));
        } else if (completion) {
            completion({{QStringLiteral("resultStatus"), status},
                        {QStringLiteral("memo"), memo},
                        {QStringLiteral("result"), result}});
        }
    };
    // Only a paid order is reported, and its delivery waits for the gateway to run `deliver`.
    if (status == QLatin1String("9000"))
        PaymentGateway::report(QStringLiteral("alipay"),
                               orderField(orderString, QStringLiteral("out_trade_no")), status,
                               deliver);
    else
        deliver();
}

void Alipay::resetForTesting()
{
    // Back to the setting's answer and to asking with the sheet.
    m_installedOverride = -1;
    m_forced.reset();
    m_orders.clear();
}

}  // namespace platform
