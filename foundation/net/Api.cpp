/*
 * Turns server replies into ApiResult and runs every call through one ApiCall::State. post(),
 * upload() and answer() create the State, give the transport callbacks that reach it only through
 * a QPointer, and return the handle that owns it. An answer goes to State::finish(), which moves
 * it to the next event-loop turn while post() is still running. deliver() then calls the screen's
 * callback once, followed by any whenOver() action. A dropped session ends the call through
 * dropped() without a callback, while cancel() or the handle's end clears both callbacks and stops
 * the transport before the State is deleted later.
 */
#include "foundation/net/Api.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/net/Network.h"
#include "foundation/net/ReplyParser.h"
#include "foundation/net/Session.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/Reachability.h"
#include "platform/core/UserDefaults.h"

#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace foundation::net {

// Empty when "data" was missing; an element that is not an object converts to an empty map.
QVariantMap ApiResult::firstRecord() const
{
    return list.isEmpty() ? QVariantMap() : list.first().toMap();
}

// Only an answered envelope's msg counts, so a transport failure, a non-JSON body or an empty msg
// all give the fallback.
QString ApiResult::message(const QString &fallback) const
{
    if (answered() && !msg.isEmpty())
        return msg;
    return fallback;
}

QVariantMap envelope(const QVariant &data, const QString &objId)
{
    return {{QStringLiteral("data"), data}, {QStringLiteral("objId"), objId}};
}

ApiResult readReply(const QByteArray &body)
{
    ApiResult result;
    result.body = body;
    QVariantMap parsed;
    if (!parseEnvelope(body, nullptr, &parsed)) {
        result.outcome = ApiResult::Outcome::NotAnEnvelope;
        return result;
    }
    result.outcome = ApiResult::Outcome::Answered;
    result.envelope = parsed;
    const QVariant code = parsed.value(QStringLiteral("code"));
    // A code sent as text goes through text::leadingInt and anything else through toInt, so a
    // missing code reads 0 and never equals kSuccess.
    result.code = code.typeId() == QMetaType::QString ? text::leadingInt(code.toString())
                                                      : code.toInt();
    if (parsed.contains(QStringLiteral("msg")))
        result.msg = parsed.value(QStringLiteral("msg")).toString();
    result.data = parsed.value(QStringLiteral("data"));
    // A list stays a list, any other present value becomes a one-element list, and a missing
    // "data" leaves the list empty: {"data": {...}} gives firstRecord() that one object.
    if (result.data.typeId() == QMetaType::QVariantList)
        result.list = result.data.toList();
    else if (result.data.isValid())
        result.list = {result.data};

    // The server's clock travels with every reply; the screens that show "time ago" read it.
    rememberServerTime(parsed);
    return result;
}

// ---- the call ------------------------------------------------------------------------------

struct ApiCall::State : QObject
{
    ApiCallback done;
    std::function<void()> over;
    std::unique_ptr<ApiRequest> request;
    QPointer<QNetworkReply> upload;
    bool pending = true;
    bool asking = false;  // inside post(): a cached answer must wait for the next turn

    void finish(const ApiResult &result)
    {
        // While post() is still setting up, an answer given synchronously (from the reply cache,
        // say) is queued on the State itself, so it cannot run after the State is gone.
        if (asking) {
            QPointer<State> self = this;
            QTimer::singleShot(0, this, [self, result] {
                if (self)
                    self->deliver(result);
            });
            return;
        }
        deliver(result);
    }

    void deliver(const ApiResult &result)
    {
        // pending lets delivery happen at most once, whatever the transport reports afterwards.
        if (!pending)
            return;
        pending = false;
        // The callback is moved out before it runs, so it can replace or release its own handle,
        // which clears done, without destroying the function still running.
        ApiCallback callback = std::move(done);
        done = nullptr;
        if (callback)
            callback(result);
        // Unless the callback let the call go.
        runOver();
    }

    // What was asked belonged to a sign-in session that has ended: nothing answers, and the
    // call is over.
    void dropped()
    {
        if (!pending)
            return;
        pending = false;
        done = nullptr;
        runOver();
    }

    void runOver()
    {
        // exchange clears `over` before calling it, so it runs at most once even if it re-enters.
        if (std::function<void()> last = std::exchange(over, nullptr))
            last();
    }

    void abandon()
    {
        // Unlike dropped(), `over` is cleared too, so no whenOver action runs after a cancel.
        pending = false;
        done = nullptr;
        over = nullptr;
        if (request)
            request->cancelRequest();
        if (upload) {
            // Disconnecting first keeps the finished signal that abort() raises from reaching the
            // State's handler.
            upload->disconnect(this);
            upload->abort();
        }
    }
};

ApiCall::ApiCall() = default;

ApiCall::ApiCall(State *state) : m_state(state) {}

ApiCall::~ApiCall() { release(); }

// The moved-from handle is left empty, so its destructor releases nothing.
ApiCall::ApiCall(ApiCall &&other) noexcept : m_state(std::exchange(other.m_state, nullptr)) {}

ApiCall &ApiCall::operator=(ApiCall &&other) noexcept
{
    if (this != &other) {
        release();
        m_state = std::exchange(other.m_state, nullptr);
    }
    return *this;
}

bool ApiCall::isPending() const { return m_state && m_state->pending; }

void ApiCall::whenOver(std::function<void()> over)
{
    if (m_state)
        m_state->over = std::move(over);
}

void ApiCall::cancel()
{
    if (m_state)
        m_state->abandon();
}

void ApiCall::release()
{
    if (!m_state)
        return;
    m_state->abandon();
    // Later, not now: the handle may be replaced from inside this call's own callback.
    m_state->deleteLater();
    m_state = nullptr;
}

ApiCall post(const QString &url, const QVariantMap &body, ApiCallback done, CallOptions options)
{
    auto *state = new ApiCall::State;
    state->done = std::move(done);
    // asking stays true while the transport is set up, so an answer given inside
    // addRequestWithUrlString still reaches the callback only on a later turn.
    state->asking = true;
    QPointer<ApiCall::State> guard = state;

    auto failed = [guard](const ApiReply &reply) {
        if (!guard)
            return;
        ApiResult result;
        result.outcome = ApiResult::Outcome::TransportFailed;
        result.error = {reply.errorCode(), reply.errorString()};
        result.body = reply.responseData();
        guard->finish(result);
    };

    // Both transports share this: a reply dropped for an ended session ends the call with no
    // callback.
    const auto dropped = [guard](const ApiReply &) {
        if (guard)
            guard->dropped();
    };
    // The operation transport has its own success and failure callbacks; its failure result keeps
    // the default TransportFailed outcome, and neither path sets fromCache.
    if (options.operationTransport) {
        state->request = std::make_unique<ApiRequest>();
        state->request->setDroppedAction(dropped);
        state->request->setOutlivesSession(options.outlivesSession);
        state->request->addRequestWithUrlString(
            url, body,
            [guard](const ApiReply &reply, const QByteArray &bytes) {
                if (!guard)
                    return;
                ApiResult result = readReply(bytes);
                result.httpStatus = reply.responseStatusCode();
                guard->finish(result);
            },
            [guard](const ApiReply &reply, const ApiError &error) {
                if (!guard)
                    return;
                ApiResult result;
                result.error = error;
                result.body = reply.responseData();
                guard->finish(result);
            });
    } else {
        // The callbacks hold only the QPointer, so a reply that comes after release() finds the
        // guard null and does nothing.
        state->request = std::make_unique<ApiRequest>(
            state,
            [guard](const ApiReply &reply) {
                if (!guard)
                    return;
                ApiResult result = readReply(reply.responseData());
                result.fromCache = reply.isFromCache();
                result.httpStatus = reply.responseStatusCode();
                guard->finish(result);
            },
            failed);
        state->request->setDroppedAction(dropped);
        state->request->setOutlivesSession(options.outlivesSession);
        state->request->addRequestWithUrlString(
            url, body, options.useCache, options.refreshCache,
            options.name.isEmpty() ? QString() : options.name);
    }
    if (guard)
        guard->asking = false;
    return ApiCall(state);
}

// ---- uploads -------------------------------------------------------------------------------

UploadPart UploadPart::field(const QString &name, const QString &text)
{
    UploadPart part;
    part.name = name;
    part.value = text.toUtf8();
    return part;
}

UploadPart UploadPart::file(const QString &name, const QString &fileName,
                            const QString &contentType, const QByteArray &bytes)
{
    UploadPart part;
    part.name = name;
    part.fileName = fileName;
    part.contentType = contentType;
    part.value = bytes;
    return part;
}

// Status 200 with code 2001 succeeds; status 500 with code 2001, or status 0 after a transport
// failure, does not.
bool uploadSucceeded(const ApiResult &result)
{
    // An error page or a proxy's answer is no stored picture, whatever its body holds.
    const bool okStatus = result.httpStatus >= 200 && result.httpStatus < 300;
    return okStatus && result.succeeded();
}

ApiCall upload(const QString &url, const QList<UploadPart> &parts, ApiCallback done)
{
    auto *state = new ApiCall::State;
    state->done = std::move(done);
    QPointer<ApiCall::State> guard = state;
    const QString address = ApiRequest::replaceAddressUrl(url);
    const quint64 sentIn = session::current();

    QStringList logged;
    for (const UploadPart &part : parts) {
        // Secret-named text fields log as ***, other text fields log with phone numbers masked,
        // and files log only their name and size, as in avatar=<a.png, 2048 bytes>.
        const bool secret = platform::isSecretKey(part.name);
        logged.append(part.fileName.isEmpty()
                          ? QStringLiteral("%1=%2").arg(
                                part.name, secret ? QStringLiteral("***")
                                                  : platform::maskPhoneNumbers(
                                                        QString::fromUtf8(part.value)))
                          : QStringLiteral("%1=<%2, %3 bytes>")
                                .arg(part.name, part.fileName)
                                .arg(part.value.size()));
    }
    qCDebug(lcNet).noquote() << QStringLiteral("UPLOAD URL:%1 PARTS:%2")
                                    .arg(address, logged.join(QStringLiteral(", ")));

    // Forced offline gives a -1009 failure on a later turn, so even this call answers only after
    // it has returned.
    if (platform::Reachability::isForcedOffline()) {
        QTimer::singleShot(0, state, [guard] {
            if (!guard)
                return;
            ApiResult result;
            result.error = {-1009, QStringLiteral("The Internet connection appears to be offline.")};
            guard->finish(result);
        });
        return ApiCall(state);
    }

    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const UploadPart &part : parts) {
        QHttpPart http;
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(part.name);
        // Only file parts carry a filename and a content type; a text field sends just its
        // disposition.
        if (!part.fileName.isEmpty()) {
            disposition += QStringLiteral("; filename=\"%1\"").arg(part.fileName);
            http.setHeader(QNetworkRequest::ContentTypeHeader, part.contentType);
        }
        http.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        http.setBody(part.value);
        multipart->append(http);
    }
    QNetworkRequest request{QUrl(address)};
    // The limit is read through Config::boundedInteger, with kUploadTimeoutMs as the default and
    // bounds of 1 ms and ten minutes, and it serves both as the transfer time-out and as the
    // overall deadline.
    const int limitMs = platform::Config::boundedInteger(QStringLiteral("net/uploadTimeoutMs"),
                                                         kUploadTimeoutMs, 1, 10 * 60 * 1000);
    request.setTransferTimeout(limitMs);
    QNetworkReply *reply = network::manager().post(request, multipart);
    // Parenting the multipart to the reply keeps its body alive for the whole transfer and deletes
    // it with the reply.
    multipart->setParent(reply);
    state->upload = reply;
    // The transfer time-out restarts with every byte that moves, and a request may wait for a
    // connection before it even starts: a server that takes the picture and never answers (or
    // never takes it) would hold the screen for minutes. The whole upload has one time limit.
    auto timedOut = std::make_shared<bool>(false);
    // The timer is a child of the reply, so it dies with it, and the shared flag lets the finished
    // handler tell this abort apart from a cancel.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        qCWarning(lcNet) << "an upload had no answer within its time: given up";
        reply->abort();
    });
    deadline->start(limitMs);
    // The State is the connection's context, so the handler is gone once the State is deleted or
    // abandon() disconnects the reply; the reply is scheduled for deletion first on every path.
    QObject::connect(reply, &QNetworkReply::finished, state, [guard, reply, timedOut, sentIn] {
        reply->deleteLater();
        if (!guard)
            return;
        // sentIn was captured when the upload started, and a session change since then ends the
        // call without an answer.
        if (sentIn != session::current()) {
            qCDebug(lcNet) << "an upload answered after its session ended: dropped";
            guard->dropped();
            return;
        }
        // Checked before the error, because the deadline's abort also leaves
        // OperationCanceledError, which would otherwise report -999.
        if (*timedOut) {
            ApiResult result;
            result.error = {-1001, QStringLiteral("The request timed out.")};
            guard->finish(result);
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Any HTTP status means the server answered, so even an error page goes through readReply;
        // only an error with no status is a transport failure.
        if (reply->error() == QNetworkReply::NoError || status.isValid()) {
            ApiResult result = readReply(reply->readAll());
            result.httpStatus = status.toInt();
            // A success envelope under an error status tells of a success that did not
            // happen: the teacher is told the caller's own words instead of its "msg".
            if (result.httpStatus / 100 != 2 && result.code == ApiResult::kSuccess)
                result.msg = QString();
            guard->finish(result);
            return;
        }
        ApiResult result;
        // A cancel that was not the deadline's reports -999, and every other network error reports
        // -1.
        result.error = {reply->error() == QNetworkReply::OperationCanceledError ? -999 : -1,
                        reply->errorString()};
        guard->finish(result);
    });
    return ApiCall(state);
}

ApiCall answer(ApiResult result, ApiCallback done)
{
    auto *state = new ApiCall::State;
    state->done = std::move(done);
    QPointer<ApiCall::State> guard = state;
    // Goes straight to deliver() on the next turn; a cancel before then sets pending false, so
    // deliver() drops the result.
    QTimer::singleShot(0, state, [guard, result] {
        if (guard)
            guard->deliver(result);
    });
    return ApiCall(state);
}

}  // namespace foundation::net
