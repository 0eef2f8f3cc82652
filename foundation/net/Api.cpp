#include "foundation/net/Api.h"

#include "foundation/net/ReplyParser.h"
#include "foundation/ui/LeadingNumber.h"
#include "platform/core/UserDefaults.h"

#include <QPointer>
#include <QTimer>

namespace foundation::net {

QVariantMap ApiResult::firstRecord() const
{
    return list.isEmpty() ? QVariantMap() : list.first().toMap();
}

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
    result.code = code.typeId() == QMetaType::QString ? text::leadingInt(code.toString())
                                                      : code.toInt();
    if (parsed.contains(QStringLiteral("msg")))
        result.msg = parsed.value(QStringLiteral("msg")).toString();
    result.data = parsed.value(QStringLiteral("data"));
    if (result.data.typeId() == QMetaType::QVariantList)
        result.list = result.data.toList();
    else if (result.data.isValid())
        result.list = {result.data};

    // The server's clock travels with every reply; the screens that show "time ago" read it.
    auto &defaults = platform::UserDefaults::standard();
    const QString timeKey = QStringLiteral("time");
    if (parsed.contains(timeKey))
        defaults.setObject(parsed.value(timeKey), QStringLiteral("currentTime"));
    else
        defaults.removeObjectForKey(QStringLiteral("currentTime"));
    return result;
}

// ---- the call ------------------------------------------------------------------------------

struct ApiCall::State : QObject
{
    ApiCallback done;
    std::unique_ptr<ApiRequest> request;
    bool pending = true;
    bool asking = false;  // inside post(): a cached answer must wait for the next turn

    void finish(const ApiResult &result)
    {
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
        if (!pending)
            return;
        pending = false;
        ApiCallback callback = std::move(done);
        done = nullptr;
        if (callback)
            callback(result);
    }

    void abandon()
    {
        pending = false;
        done = nullptr;
        if (request)
            request->cancelRequest();
    }
};

ApiCall::ApiCall() = default;

ApiCall::ApiCall(State *state) : m_state(state) {}

ApiCall::~ApiCall() { release(); }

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

    if (options.operationTransport) {
        state->request = std::make_unique<ApiRequest>();
        state->request->addRequestWithUrlString(
            url, body,
            [guard](const ApiReply &, const QByteArray &bytes) {
                if (guard)
                    guard->finish(readReply(bytes));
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
        state->request = std::make_unique<ApiRequest>(
            state,
            [guard](const ApiReply &reply) {
                if (!guard)
                    return;
                ApiResult result = readReply(reply.responseData());
                result.fromCache = reply.isFromCache();
                guard->finish(result);
            },
            failed);
        state->request->addRequestWithUrlString(
            url, body, options.useCache, options.refreshCache,
            options.name.isEmpty() ? QString() : options.name);
    }
    if (guard)
        guard->asking = false;
    return ApiCall(state);
}

ApiCall answer(ApiResult result, ApiCallback done)
{
    auto *state = new ApiCall::State;
    state->done = std::move(done);
    QPointer<ApiCall::State> guard = state;
    QTimer::singleShot(0, state, [guard, result] {
        if (guard)
            guard->deliver(result);
    });
    return ApiCall(state);
}

}  // namespace foundation::net
