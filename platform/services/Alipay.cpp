#include "platform/services/Alipay.h"

#include "platform/services/ServiceJournal.h"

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
    if (url.host().compare(QLatin1String("safepay"), Qt::CaseInsensitive) != 0)
        return false;
    ServiceJournal::record(QStringLiteral("alipay.result"));
    if (completion)
        completion(resultOf(url));
    return true;
}

}  // namespace platform
