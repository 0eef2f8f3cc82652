#pragma once

#include "foundation/net/ApiRequest.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

// The reply parser. A target's success action hands it the
// finished request once for every request name it serves; only the call whose name matches acts.
// Success is a reply "code" of 2001: the success callback gets the data array. Any other code
// calls the failure callback with the reply's "msg" (a null text when the reply had none).
// An empty reply, one that is not JSON or not a JSON object calls neither callback.
// Every JSON null in the reply, at any depth, arrives as "".
namespace foundation::net {

class ReplyEnvelope;

using ParseSuccess = std::function<void(const QVariantList &dataModelArray)>;
using ParseFailed = std::function<void(const QString &msg)>;

// Acts only when `name` is the request's name.
void parseReply(const ApiReply &request, const QString &name, const ParseSuccess &success,
                const ParseFailed &failed);
// Acts on any request.
void parseReply(const ApiReply &request, const ParseSuccess &success, const ParseFailed &failed);

// The envelope of reply bytes (nulls turned into "", an empty "data" dropped) into `model`
// and, when given, the whole cleaned envelope into `envelope`. Stores nothing; false when the
// bytes are empty or not a JSON object. (The login manager parses its replies with this.)
bool parseEnvelope(const QByteArray &reply, ReplyEnvelope *model, QVariantMap *envelope = nullptr);

// The parsing itself, on reply bytes: false when they are empty or not a JSON object.
// Stores "currentTime" as a parsed reply does.
bool parseReplyData(const QByteArray &reply, const ParseSuccess &success,
                    const ParseFailed &failed);

}  // namespace foundation::net
