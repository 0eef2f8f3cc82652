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

// Replies of at least this size are parsed off the main thread.
inline constexpr qsizetype kLargeReplyBytes = 256 * 1024;
// As parseReply with a name, for replies that may be large (the reference lists): a reply of
// kLargeReplyBytes or more is parsed on a worker thread, so the main thread never stalls on it,
// and "currentTime" and the callbacks follow later on the main thread, only while `context`
// lives. A smaller reply is parsed at once, as parseReply does.
void parseReplyOffMainThread(const ApiReply &request, const QString &name, QObject *context,
                             ParseSuccess success, ParseFailed failed);

// The envelope of reply bytes (nulls turned into "", an empty "data" dropped) into `model`
// and, when given, the whole cleaned envelope into `envelope`. Stores nothing; false when the
// bytes are empty or not a JSON object. (The login manager parses its replies with this.)
bool parseEnvelope(const QByteArray &reply, ReplyEnvelope *model, QVariantMap *envelope = nullptr);

// Stores the envelope's "time" under "currentTime", as every parsed reply does: a time the
// marketplace writes (a finite number, or a text of at most kMaxServerTimeLength units). An
// envelope without a "time", or with one of another type or size, removes what was stored: the
// file that holds it is read at every launch and written on every change, so a reply cannot make
// it grow.
inline constexpr qsizetype kMaxServerTimeLength = 32;
void rememberServerTime(const QVariantMap &envelope);

// The parsing itself, on reply bytes: false when they are empty or not a JSON object.
// Stores "currentTime" as a parsed reply does.
bool parseReplyData(const QByteArray &reply, const ParseSuccess &success,
                    const ParseFailed &failed);

}  // namespace foundation::net
