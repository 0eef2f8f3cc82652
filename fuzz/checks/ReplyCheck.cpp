// Server replies: the strict JSON reader, the envelope and the typed result every screen gets.
// The reader must agree with Qt's wherever both read a text.

#include "fuzz/FuzzChecks.h"
#include "foundation/net/Api.h"
#include "foundation/net/ReplyEnvelope.h"
#include "foundation/net/ReplyJson.h"
#include "foundation/net/ReplyParser.h"

#include <QJsonDocument>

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
    if (read && error.error == QJsonParseError::NoError && withoutLoneSurrogates(qt.toVariant()) != kept)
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
    (void)foundation::net::readReply(in);
    return {};
}
