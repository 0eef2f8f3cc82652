/*
 * Turns a raw JSON reply into a response model. parseEnvelope decodes the top-level object with
 * nulls as empty text, drops an empty "data" container and copies every remaining key into the
 * model. parseReplyData then mirrors "time" into user defaults and calls the success or failure
 * callback according to the model. The request overloads feed a request's body into this path, one
 * of them only when names match.
 */
#include "foundation/net/KWBasicMethodParser.h"

#include "foundation/net/KWResposeModel.h"
#include "foundation/net/ReplyJson.h"
#include "platform/core/UserDefaults.h"


namespace KWBasicMethod {

namespace {

bool isEmptyContainer(const QVariant &v)
{
    // Only lists and maps count as empty; an empty text or zero under "data" is kept.
    if (v.typeId() == QMetaType::QVariantList)
        return v.toList().isEmpty();
    if (v.typeId() == QMetaType::QVariantMap)
        return v.toMap().isEmpty();
    return false;
}

}  // namespace

bool parseEnvelope(const QByteArray &reply, KWResposeModel *model, QVariantMap *envelopeOut)
{
    if (reply.isEmpty())
        return false;
    // Parsed first, then every null (at any depth) is "": text that merely contains ":null"
    // stays as it was.
    QVariant parsed;
    if (!ReplyJson::parse(reply, &parsed, ReplyJson::Nulls::AsEmptyText)
        || parsed.typeId() != QMetaType::QVariantMap)
        return false;
    QVariantMap envelope = parsed.toMap();

    const QString dataKey = QStringLiteral("data");
    // Example: {"data":{}} reaches the model with no "data" key at all.
    if (envelope.contains(dataKey) && isEmptyContainer(envelope.value(dataKey)))
        envelope.remove(dataKey);

    if (model) {
        for (auto it = envelope.cbegin(); it != envelope.cend(); ++it)
            model->setValue(it.value(), it.key());
    }
    if (envelopeOut)
        *envelopeOut = envelope;
    return true;
}

bool parseReplyData(const QByteArray &reply, const ParseSuccess &success, const ParseFailed &failed)
{
    KWResposeModel model;
    QVariantMap envelope;
    if (!parseEnvelope(reply, &model, &envelope))
        return false;

    auto &defaults = platform::UserDefaults::standard();
    const QString timeKey = QStringLiteral("time");
    // A reply without "time" removes the stored currentTime, so a value from an earlier reply does
    // not linger.
    if (envelope.contains(timeKey))
        defaults.setObject(envelope.value(timeKey), QStringLiteral("currentTime"));
    else
        defaults.removeObjectForKey(QStringLiteral("currentTime"));

    if (model.isSuccess()) {
        if (success)
            success(model.dataModelArray);
    } else if (failed) {
        failed(model.msg);
    }
    return true;
}

void parseResposeModelWithRequest(const KWHttpRequest &request, const QString &name,
                                  const ParseSuccess &success, const ParseFailed &failed)
{
    if (request.responseData().isEmpty())
        return;
    // A null name never matches, even a null `name`; an empty body returns before any parsing.
    if (request.name().isNull() || request.name() != name)
        return;
    parseReplyData(request.responseData(), success, failed);
}

void parseResposeModelWithRequest(const KWHttpRequest &request, const ParseSuccess &success,
                                  const ParseFailed &failed)
{
    parseReplyData(request.responseData(), success, failed);
}

}  // namespace KWBasicMethod
