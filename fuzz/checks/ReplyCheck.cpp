// Server replies: the strict JSON reader, the envelope and the typed result every screen gets,
// the parser's delivery (the reply's "time" into the user defaults), and the readers that read a
// reply with Qt's JSON reader themselves (the shell's, the certification's). The reader must
// agree with Qt's wherever both read a text, and a reply's time is kept only as the marketplace
// writes one.

#include "certification/CertificationApi.h"
#include "foundation/net/Api.h"
#include "foundation/net/ReplyEnvelope.h"
#include "foundation/net/ReplyJson.h"
#include "foundation/net/ReplyParser.h"
#include "fuzz/FuzzChecks.h"
#include "platform/core/UserDefaults.h"
#include "shell/ShellApi.h"

#include <QJsonDocument>

using fuzzcheck::keptServerTimeIsSane;

namespace json = foundation::net::replyJson;

namespace {

// Qt's reader keeps a lone surrogate escape ("\ud800") as it is; ours reads it as U+FFFD,
// since such a text cannot be shown or stored. Qt's values are brought to that before the two
// are compared.
QVariant withoutLoneSurrogates(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString: {
        QString s = v.toString();
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                s[i] = QChar::ReplacementCharacter;
        }
        return s;
    }
    case QMetaType::QVariantList: {
        QVariantList list = v.toList();
        for (QVariant &item : list)
            item = withoutLoneSurrogates(item);
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap in = v.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            map.insert(withoutLoneSurrogates(it.key()).toString(), withoutLoneSurrogates(*it));
        return map;
    }
    default:
        return v;
    }
}

}  // namespace

QString fuzzcheck::reply(const QByteArray &in)
{
    QVariant kept;
    const bool read = json::parse(in, &kept, json::Nulls::Keep);
    QVariant asText;
    if (json::parse(in, &asText, json::Nulls::AsEmptyText) != read)
        return QStringLiteral("the two null modes disagree on whether the text is JSON");

    QJsonParseError error;
    const QJsonDocument qt = QJsonDocument::fromJson(in, &error);
    if (read && error.error == QJsonParseError::NoError &&
        withoutLoneSurrogates(qt.toVariant()) != kept)
        return QStringLiteral("the reply reader and Qt's JSON reader read different values");

    foundation::net::ReplyEnvelope model;
    QVariantMap envelope;
    const bool isEnvelope = foundation::net::parseEnvelope(in, &model, &envelope);
    if (isEnvelope != (read && kept.typeId() == QMetaType::QVariantMap))
        return QStringLiteral("an envelope is not exactly a JSON object");
    if (isEnvelope) {
        (void)model.codeText();
        (void)model.isSuccess();
    }
    auto &defaults = platform::UserDefaults::standard();
    const foundation::net::ApiResult result = foundation::net::readReply(in);
    if (!keptServerTimeIsSane(defaults.objectForKey(QStringLiteral("currentTime")),
                              foundation::net::kMaxServerTimeLength))
        return QStringLiteral("a call kept a reply's time as it came");
    (void)foundation::net::parseReplyData(
        in, [](const QVariantList &) {}, [](const QString &) {});
    if (!keptServerTimeIsSane(defaults.objectForKey(QStringLiteral("currentTime")),
                              foundation::net::kMaxServerTimeLength))
        return QStringLiteral("the parser kept a reply's time as it came");

    // The readers that take the reply's bytes to Qt's JSON reader themselves.
    namespace shellApi = shell::shellApi;
    (void)shellApi::readAnswer(in);
    if (const auto orders = shellApi::pulledOrders(in)) {
        for (const shellApi::PulledOrder &order : *orders) {
            (void)shellApi::orderId(order.record);
            (void)shellApi::studentMobile(order.record);
        }
    }
    (void)shellApi::planSwitch(in);
    (void)shellApi::deviceRegistered(in);
    (void)shellApi::analyticsAnswer(in);
    (void)shellApi::bodyMessage(QString::fromUtf8(in));
    (void)certification::api::readRegistration(result);
    return {};
}
