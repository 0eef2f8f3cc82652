#include "platform/core/Logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

Q_LOGGING_CATEGORY(lcNet, "kw.net")
Q_LOGGING_CATEGORY(lcIm, "kw.im")
Q_LOGGING_CATEGORY(lcApp, "kw.app")
Q_LOGGING_CATEGORY(lcUi, "kw.ui")
Q_LOGGING_CATEGORY(lcStore, "kw.store")

namespace platform {

namespace {

const QString kMask = QStringLiteral("***");

const QSet<QString> &secretKeys()
{
    static const QSet<QString> keys = {
        QStringLiteral("token"),       QStringLiteral("password"),     QStringLiteral("pwd"),
        QStringLiteral("newpwd"),      QStringLiteral("paypwd"),       QStringLiteral("newpaypwd"),
        QStringLiteral("pay_pwd"),     QStringLiteral("chatpassword"), QStringLiteral("vericode"),
        QStringLiteral("cardnum"),     QStringLiteral("card_num"),     QStringLiteral("idcard"),
        QStringLiteral("id_card"),     QStringLiteral("idcardnum"),    QStringLiteral("idcard_num"),
        QStringLiteral("identitycard"), QStringLiteral("access_token"), QStringLiteral("openid"),
        QStringLiteral("oldpwd"),      QStringLiteral("devicetoken"),  QStringLiteral("imagecode"),
        QStringLiteral("passpwd"),     QStringLiteral("vercode"),      QStringLiteral("refresh_token"),
    };
    return keys;
}

// A mainland mobile number, alone or within a text (with the country code or without), not
// part of a longer run of digits (an order number, a time in milliseconds).
const QRegularExpression &phonePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<![0-9])(?:\\+?86)?1[3-9][0-9]{9}(?![0-9])"));
    return pattern;
}

// Requests whose "data" carries the SMS code under a key that elsewhere holds ordinary text
// ("content" of an article, "remark" of a record): registration, the outside-account binding
// and the move to a new number.
bool carriesSmsCodeInData(const QJsonObject &request)
{
    static const QSet<QString> kinds = {QStringLiteral("RegisterVO"),
                                        QStringLiteral("ThirdServerVO"),
                                        QStringLiteral("UserAccountVO")};
    return kinds.contains(request.value(QStringLiteral("objId")).toString());
}

bool isSmsCodeKey(const QString &key)
{
    return key == QLatin1String("content") || key == QLatin1String("remark");
}

QJsonValue mask(const QJsonValue &v, bool isRequest, bool insideData, bool smsCodeData)
{
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const bool codeInData = isRequest && insideData &&
                                    (it.key() == QLatin1String("code") ||
                                     (smsCodeData && isSmsCodeKey(it.key())));
            if (isSecretKey(it.key()) || codeInData) {
                if (!it.value().isNull() && !it.value().isUndefined())
                    *it = kMask;
            } else {
                *it = mask(it.value(), isRequest, insideData || it.key() == QLatin1String("data"),
                           smsCodeData);
            }
        }
        return o;
    }
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (auto it = a.begin(); it != a.end(); ++it)
            *it = mask(*it, isRequest, insideData, smsCodeData);
        return a;
    }
    if (v.isString())
        return maskPhoneNumbers(v.toString());
    if (v.isDouble()) {
        // A number written as a number: masked like its text, when it is one.
        const QString digits = QString::number(v.toDouble(), 'f', 0);
        if (v.toDouble() == std::floor(v.toDouble()) && maskPhoneNumbers(digits) != digits)
            return maskPhoneNumbers(digits);
    }
    return v;
}

}  // namespace

bool isSecretKey(const QString &key) { return secretKeys().contains(key.toLower()); }

QString maskPhoneNumbers(const QString &text)
{
    if (text.size() < 11)
        return text;
    QString out = text;
    for (auto it = phonePattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype hidden = m.capturedLength() - 4;
        out.replace(m.capturedStart(), hidden, QString(hidden, QLatin1Char('*')));
    }
    return out;
}

QJsonValue maskSecrets(const QJsonValue &value, bool isRequest)
{
    const bool smsCodeData = isRequest && value.isObject() && carriesSmsCodeInData(value.toObject());
    return mask(value, isRequest, false, smsCodeData);
}

QVariant maskSecretsVariant(const QVariant &value, bool isRequest)
{
    return maskSecrets(QJsonValue::fromVariant(value), isRequest).toVariant();
}

QString maskSecretsInText(const QString &text, bool isRequest)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error == QJsonParseError::NoError && !doc.isNull()) {
        const QJsonValue masked =
            maskSecrets(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()), isRequest);
        const QJsonDocument out = masked.isObject() ? QJsonDocument(masked.toObject())
                                                    : QJsonDocument(masked.toArray());
        return QString::fromUtf8(out.toJson(QJsonDocument::Indented));
    }
    // Not JSON: mask "key":"value", key=value and key: value pairs by name. The value of a
    // pair that is no secret is not skipped over, since it may hold pairs of its own: in
    // "app://pay?token=…" the scheme's "://pay?token=…" looks like the value of "app".
    static const QRegularExpression pair(
        QStringLiteral(R"((\"?)([A-Za-z_]+)(\"?\s*[:=]\s*\"?)([^\"&,\s}]*))"));
    // A "code" in a URL's query is an authorisation or SMS code (WeChat's sign-in answers
    // "…://oauth?code=…"); a "code" elsewhere is a reply's result and stays.
    const auto isQueryCode = [&text](const QRegularExpressionMatch &m) {
        const qsizetype at = m.capturedStart(2);
        return m.captured(2) == QLatin1String("code") && m.captured(1).isEmpty() && at > 0 &&
               (text.at(at - 1) == QLatin1Char('?') || text.at(at - 1) == QLatin1Char('&')) &&
               m.captured(3).trimmed() == QLatin1String("=");
    };
    QString out;
    qsizetype last = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        const auto m = pair.match(text, from);
        if (!m.hasMatch())
            break;
        if (!(isSecretKey(m.captured(2)) || isQueryCode(m)) || m.captured(4).isEmpty()) {
            from = m.capturedEnd(3);
            continue;
        }
        out += text.mid(last, m.capturedStart(4) - last) + kMask;
        last = from = m.capturedEnd(4);
    }
    out += text.mid(last);
    return maskPhoneNumbers(out);
}

QString maskSecretsInReply(const QString &reply, const QByteArray &requestBody)
{
    const QJsonObject request = QJsonDocument::fromJson(requestBody).object();
    if (request.value(QStringLiteral("objId")).toString() != QLatin1String("ThirdServerVO"))
        return maskSecretsInText(reply, false);
    QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8());
    if (!doc.isObject())
        return maskSecretsInText(reply, false);
    QJsonObject envelope = maskSecrets(doc.object(), false).toObject();
    const QJsonValue data = envelope.value(QStringLiteral("data"));
    if (data.isString() && !data.toString().isEmpty())
        envelope.insert(QStringLiteral("data"), kMask);
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Indented));
}

}  // namespace platform
