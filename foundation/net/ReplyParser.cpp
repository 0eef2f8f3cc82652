/*
 * Turns reply bytes into an envelope and passes its outcome to callbacks. parseEnvelope parses
 * with nulls as "", requires a top-level object, drops an empty "data" and fills the model.
 * deliver stores the reply's "time" through rememberServerTime, then calls success or failure. The
 * parseReply overloads and parseReplyOffMainThread filter by request name first, and the latter
 * parses large replies on a worker thread and delivers on the main thread.
 */
#include "foundation/net/ReplyParser.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/net/ReplyEnvelope.h"
#include "foundation/net/ReplyJson.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/UserDefaults.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace foundation::net {

namespace {

// Only an empty list or map counts. A null data arrives as "", which is no container, so
// "data":null still yields the one-element list [""].
bool isEmptyContainer(const QVariant &v)
{
    if (v.typeId() == QMetaType::QVariantList)
        return v.toList().isEmpty();
    if (v.typeId() == QMetaType::QVariantMap)
        return v.toMap().isEmpty();
    return false;
}

}  // namespace

bool parseEnvelope(const QByteArray &reply, ReplyEnvelope *model, QVariantMap *envelopeOut)
{
    if (reply.isEmpty())
        return false;
    // Parsed first, then every null (at any depth) is "": text that merely contains ":null"
    // stays as it was.
    QVariant parsed;
    if (!foundation::net::replyJson::parse(reply, &parsed,
                                           foundation::net::replyJson::Nulls::AsEmptyText) ||
        parsed.typeId() != QMetaType::QVariantMap)
        return false;
    QVariantMap envelope = parsed.toMap();

    const QString dataKey = QStringLiteral("data");
    // Without this step, "data":{} would reach setValue and become a list holding one empty map.
    // Removed, dataModelArray stays empty.
    if (envelope.contains(dataKey) && isEmptyContainer(envelope.value(dataKey)))
        envelope.remove(dataKey);

    if (model) {
        // setValue ignores keys it does not know, such as "time".
        for (auto it = envelope.cbegin(); it != envelope.cend(); ++it)
            model->setValue(it.value(), it.key());
    }
    if (envelopeOut)
        *envelopeOut = envelope;
    return true;
}

void rememberServerTime(const QVariantMap &envelope)
{
    auto &defaults = platform::UserDefaults::standard();
    const QVariant time = envelope.value(QStringLiteral("time"));
    bool usable = false;
    switch (time.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        usable = true;
        break;
    case QMetaType::Double:
        // A double that overflowed to infinity is not kept.
        usable = std::isfinite(time.toDouble());
        break;
    case QMetaType::QString:  // a null arrives as ""
        usable = time.toString().size() <= kMaxServerTimeLength;
        break;
    default:
        break;
    }
    if (usable) {
        defaults.setObject(time, foundation::defaultsKeys::kServerTime);
        return;
    }
    // A missing "time" removes the stored value silently. A present but unusable one, such as a
    // bool or a list, is logged first.
    if (time.isValid())
        qCDebug(lcNet) << "a reply's time of type" << time.typeName() << "is not kept";
    defaults.removeObjectForKey(foundation::defaultsKeys::kServerTime);
}

// What a parsed reply does: the reply's "time" into the store, then one of the callbacks.
static void deliver(const ReplyEnvelope &model, const QVariantMap &envelope, const ParseSuccess &success,
             const ParseFailed &failed)
{
    rememberServerTime(envelope);

    if (model.isSuccess()) {
        if (success)
            success(model.dataModelArray);
    } else if (failed) {
        failed(model.msg);
    }
}

bool parseReplyData(const QByteArray &reply, const ParseSuccess &success, const ParseFailed &failed)
{
    ReplyEnvelope model;
    QVariantMap envelope;
    if (!parseEnvelope(reply, &model, &envelope))
        return false;
    deliver(model, envelope, success, failed);
    return true;
}

void parseReplyOffMainThread(const ApiReply &request, const QString &name, QObject *context,
                             ParseSuccess success, ParseFailed failed)
{
    const QByteArray bytes = request.responseData();
    // A request that is not this caller's returns before any work, as in the parseReply with a
    // name.
    if (bytes.isEmpty() || request.name().isNull() || request.name() != name)
        return;
    // A smaller reply is parsed and delivered before this function returns.
    if (bytes.size() < kLargeReplyBytes) {
        parseReplyData(bytes, success, failed);
        return;
    }
    QPointer<QObject> guard(context);
    // The worker only reads the bytes and builds the values; the store and the callbacks are
    // the main thread's.
    (void)QtConcurrent::run([bytes, guard, success = std::move(success),
                             failed = std::move(failed)] {
        // Held by shared_ptr so the main-thread closure takes the parsed result without copying
        // the map.
        auto model = std::make_shared<ReplyEnvelope>();
        auto envelope = std::make_shared<QVariantMap>();
        // A failed parse calls nothing, as in the synchronous path.
        if (!parseEnvelope(bytes, model.get(), envelope.get()))
            return;
        platform::runOnMain([guard, model, envelope, success, failed] {
            // guard turns null once context is destroyed, so neither the time nor the callbacks
            // are applied for a receiver that is gone.
            if (guard)
                deliver(*model, *envelope, success, failed);
        });
    });
}

void parseReply(const ApiReply &request, const QString &name, const ParseSuccess &success,
                const ParseFailed &failed)
{
    if (request.responseData().isEmpty())
        return;
    if (request.name().isNull() || request.name() != name)
        return;
    parseReplyData(request.responseData(), success, failed);
}

void parseReply(const ApiReply &request, const ParseSuccess &success, const ParseFailed &failed)
{
    // No name check here. An empty reply stops in parseEnvelope and calls nothing.
    parseReplyData(request.responseData(), success, failed);
}

}  // namespace foundation::net
