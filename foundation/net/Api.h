#pragma once

// The one way a screen talks to the marketplace:
//
//   m_save = net::post("~/api/teacher/update", body, [this](const net::ApiResult &r) {
//       if (r.succeeded()) ... else hud::showError(r.message(QStringLiteral("保存失败")));
//   });
//   ...
//   if (m_save.isPending()) return;   // a second tap while the first is in flight
//
// The call answers exactly once, always later than the call that asked (a cached answer
// included), on the main thread, unless the handle was cancelled or destroyed first, or the
// sign-in session it was asked in has ended before the answer came (net::session): then it is
// over without an answer, whichever transport it went by. A screen
// keeps its handles as members, so its calls die with it. Replies are read once here; each
// subsystem's …Api file turns `ApiResult` into its own plain records, and no screen reads a JSON
// key itself.

#include "foundation/net/ApiRequest.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace foundation::net {

// What one call came back with.
struct ApiResult
{
    enum class Outcome {
        Answered,         // a JSON object came back (whatever its "code")
        NotAnEnvelope,    // the exchange completed but the body is empty or not a JSON object
        TransportFailed,  // no exchange: offline, time-out, refused connection
    };

    Outcome outcome = Outcome::TransportFailed;
    int code = 0;        // the reply's "code" read as a number; 0 when it has none
    QString msg;         // the reply's "msg"; null when it has none
    QVariant data;       // the reply's "data" as it came (every JSON null is ""), invalid if none
    QVariantList list;   // "data" as a list: a list as it is, anything else its one element
    QVariantMap envelope;
    ApiError error;      // what went wrong in transport (TransportFailed)
    bool fromCache = false;
    int httpStatus = 0;  // the exchange's HTTP status; 0 when none came (transport, cache)
    QByteArray body;     // the reply bytes as they came

    bool answered() const { return outcome == Outcome::Answered; }
    bool succeeded() const { return answered() && code == kSuccess; }
    // The first element of the list as a record; empty when there is none.
    QVariantMap firstRecord() const;
    // What to tell the teacher when the call did not succeed: the reply's "msg" when the server
    // gave one, else `fallback`.
    QString message(const QString &fallback) const;

    static constexpr int kSuccess = 2001;
};

struct CallOptions
{
    // Answer from the reply cache when a stored answer exists (and store fresh answers).
    bool useCache = false;
    // With useCache: ask the server anyway and store its answer.
    bool refreshCache = false;
    // The request's name in the logs and the recorded user information.
    QString name;
    // The operation-based transport: no cache, a longer time-out, and a missing connection
    // cancels the other operations of the same call. The main screen's recommendation prompts
    // go this way: they carry their own success and failure callbacks.
    bool operationTransport = false;
    // The request is no teacher's (a reference list, a switch of the whole marketplace): its
    // answer comes whatever happens to the sign-in session meanwhile. Any other call that
    // was asked in a session that has ended since never answers (net::session).
    bool outlivesSession = false;
};

using ApiCallback = std::function<void(const ApiResult &)>;

// A call in flight, or finished. Move-only; destroying it cancels the call.
struct UploadPart;

class ApiCall
{
public:
    ApiCall();
    ~ApiCall();
    ApiCall(ApiCall &&other) noexcept;
    ApiCall &operator=(ApiCall &&other) noexcept;
    ApiCall(const ApiCall &) = delete;
    ApiCall &operator=(const ApiCall &) = delete;

    bool isPending() const;
    // No answer arrives after this.
    void cancel();
    // Runs `over` once the call is over by itself: after its answer's callback, or when it ends
    // without an answer because the sign-in session it was asked in has ended; not after
    // cancel() or the handle's end. Whoever keeps calls past the screen that asked lets each go
    // here. Set it before the event loop runs again (no call is over before).
    void whenOver(std::function<void()> over);

    struct State;

private:
    friend ApiCall post(const QString &, const QVariantMap &, ApiCallback, CallOptions);
    friend ApiCall upload(const QString &, const QList<UploadPart> &, ApiCallback);
    friend ApiCall answer(ApiResult, ApiCallback);
    explicit ApiCall(State *state);
    void release();
    State *m_state = nullptr;
};

// Posts `body` (the request envelope: "data", "objId" and whatever the request needs; the
// transport adds the common keys) to `url` (a server marker and a path, "~/api/...").
[[nodiscard]] ApiCall post(const QString &url, const QVariantMap &body, ApiCallback done,
                           CallOptions options = {});

// A call that answers `result` on a later turn of the event loop, as a finished exchange would
// (never, when cancelled or destroyed first): canned answers for previews of a screen.
[[nodiscard]] ApiCall answer(ApiResult result, ApiCallback done);

// The envelope most requests send: {"data": data, "objId": objId}.
QVariantMap envelope(const QVariant &data, const QString &objId);

// Reads reply bytes the way every call does (for the places that get bytes by other means).
ApiResult readReply(const QByteArray &body);

// One part of a multipart/form-data upload: a text field, or a file with its name and type.
struct UploadPart
{
    QString name;
    QByteArray value;
    QString fileName;     // empty for a text field
    QString contentType;  // for a file: "image/png", "image/jpeg"

    // A field whose name is a secret's (platform::isSecretKey: "token") is kept out of the log.
    static UploadPart field(const QString &name, const QString &text);
    static UploadPart file(const QString &name, const QString &fileName,
                           const QString &contentType, const QByteArray &bytes);
};

// Posts `parts` in their order as multipart/form-data to `url` (a server marker and a path).
// The answer arrives like a call's, whatever the HTTP status: judge it with uploadSucceeded().
// An upload that has no answer within kUploadTimeoutMs of its start (setting
// "net/uploadTimeoutMs") is given up and fails as a transport failure (-1001, timed out).
inline constexpr int kUploadTimeoutMs = 60000;
[[nodiscard]] ApiCall upload(const QString &url, const QList<UploadPart> &parts,
                             ApiCallback done);
// An upload succeeded only when a 2xx reply says so: a JSON envelope whose "code" is 2001.
// Anything else (an error page, an empty or unreadable body, a refusal, a dropped connection)
// is a failure; result.message() then gives the refusal's "msg" when there is one.
bool uploadSucceeded(const ApiResult &result);

}  // namespace foundation::net
