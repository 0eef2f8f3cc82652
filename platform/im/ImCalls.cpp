// Call signalling of the client: start, ring, answer and end travel through the stand-in;
// media never leaves the machine (the remote view draws a test pattern, local frames only feed
// the statistics).

#include "platform/im/ImClientImpl.h"
#include "platform/im/RemoteVideoView.h"

#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"

#include <QUuid>

namespace im {

namespace {
Error callError(int code, const QString &text)
{
    return Error{code, text};
}
}  // namespace

CallSessionPtr ClientImpl::startVoiceCall(const QString &chatter, int timeoutSeconds,
                                          OptionalError *error)
{
    return startCall(chatter, CallType::Voice, timeoutSeconds, error);
}

CallSessionPtr ClientImpl::startVideoCall(const QString &chatter, int timeoutSeconds,
                                          OptionalError *error)
{
    return startCall(chatter, CallType::Video, timeoutSeconds, error);
}

CallSessionPtr ClientImpl::startCall(const QString &chatter, CallType type, int timeoutSeconds,
                                     OptionalError *error)
{
    // The whole check-and-create runs synchronously on the main thread. On failure the session
    // stays null and only `failure` is set; it is copied to `error` when a pointer was given.
    CallSessionPtr session;
    OptionalError failure;
    platform::runOnMainSync([&] {
        if (!m_loggedIn || !m_socket) {
            failure = callError(ErrorNotLogin, QStringLiteral("Not logged in"));
            return;
        }
        if (chatter.isEmpty() || chatter == account()) {
            failure = callError(ErrorInvalidUsername, QStringLiteral("Invalid callee"));
            return;
        }
        // Only one call at a time: any session held, incoming or outgoing, makes the client busy.
        if (!m_calls.isEmpty()) {
            failure = callError(ErrorCallBusy, QStringLiteral("Another call is going on"));
            return;
        }
        session = std::make_shared<CallSession>();
        // A fresh random id in 32 hex digits without braces. It is the key of both `m_calls` and
        // `m_callTimers`.
        session->sessionId = QUuid::createUuid().toString(QUuid::Id128);
        session->remoteUsername = chatter;
        session->type = type;
        session->status = CallStatus::Connecting;
        session->isIncoming = false;
        m_calls.insert(session->sessionId, session);
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        const QString id = session->sessionId;
        // The timeout captures the id, not the session, and looks it up when it fires. A call
        // already dropped or connected gets no NoResponse end.
        connect(timer, &QTimer::timeout, this, [this, id] {
            const CallSessionPtr s = m_calls.value(id);
            if (!s || s->status == CallStatus::Connected)
                return;
            sendFrame({{"op", "call"}, {"action", "end"}, {"callId", id},
                       {"reason", int(CallReason::NoResponse)}});
            s->status = CallStatus::Disconnected;
            dropCall(id);
            reportCall(s, CallReason::NoResponse, std::nullopt);
        });
        // The timeout is at least one second: 0 or a negative value gives 1000 ms, and 30 gives
        // 30000 ms.
        timer->start(std::max(1, timeoutSeconds) * 1000);
        m_callTimers.insert(id, timer);
        {
            // The statistics are also written by processPreviewData under the same mutex, so they
            // are reset under it for the new call.
            QMutexLocker lock(&m_statsMutex);
            m_stats = {};
            m_statsBytes = 0;
            m_statsFrames = 0;
            m_statsClock.restart();
        }
        sendFrame({{"op", "call"}, {"action", "start"}, {"callId", id}, {"to", chatter},
                   {"type", int(type)}});
    });
    if (error)
        *error = failure;
    return session;
}

OptionalError ClientImpl::withCall(const QString &sessionId,
                                  const std::function<OptionalError(const CallSessionPtr &)> &fn)
{
    OptionalError result;
    // `fn` runs inside the synchronous main-thread call, so lambdas that capture the caller's
    // arguments by reference stay valid. An unknown id gives ErrorCallNotFound without calling
    // `fn`.
    platform::runOnMainSync([&] {
        const CallSessionPtr s = m_calls.value(sessionId);
        result = s ? fn(s) : callError(ErrorCallNotFound, QStringLiteral("No such call"));
    });
    return result;
}

OptionalError ClientImpl::answerCall(const QString &sessionId)
{
    return withCall(sessionId, [&](const CallSessionPtr &s) -> OptionalError {
        // Only an incoming call still in Accepted, the state that a ring frame sets, can be
        // answered. Answering moves it to Answering, which rules out a second answer.
        if (!s->isIncoming || s->status != CallStatus::Accepted)
            return callError(ErrorCallNotFound, QStringLiteral("No such ringing call"));
        s->status = CallStatus::Answering;
        sendFrame({{"op", "call"}, {"action", "answer"}, {"callId", sessionId}});
        return std::nullopt;
    });
}

OptionalError ClientImpl::endCall(const QString &sessionId, CallReason reason)
{
    return withCall(sessionId, [&](const CallSessionPtr &s) -> OptionalError {
        sendFrame({{"op", "call"}, {"action", "end"}, {"callId", sessionId},
                   {"reason", int(reason)}});
        s->status = CallStatus::Disconnected;
        dropCall(sessionId);
        // The ending side hears of the disconnection like the other side does, a moment later.
        post([this, s, reason] { reportCall(s, reason, std::nullopt); });
        return std::nullopt;
    });
}

OptionalError ClientImpl::markCallSession(const QString &sessionId, bool isSilence)
{
    return withCall(sessionId, [&](const CallSessionPtr &s) -> OptionalError {
        s->isSilenced = isSilence;
        return std::nullopt;
    });
}

void ClientImpl::processPreviewData(const char *data, int width, int height)
{
    if (!data || width <= 0 || height <= 0)
        return;
    QMutexLocker lock(&m_statsMutex);
    m_stats.videoWidth = width;
    m_stats.videoHeight = height;
    ++m_statsFrames;
    // Planar YUV 4:2:0 takes 1.5 bytes per pixel: 640×480 adds 460800 bytes.
    m_statsBytes += qint64(width) * height * 3 / 2;
    const qint64 elapsed = m_statsClock.elapsed();
    // Rates are taken over windows of at least one second. For example, 30 frames of 640×480 in
    // 1000 ms give a framerate of 30 and a bitrate of 13824000 × 8 / 1000 = 110592 kbit/s; the
    // counters then start over.
    if (elapsed >= 1000) {
        m_stats.videoFramerate = int(m_statsFrames * 1000 / elapsed);
        m_stats.localBitrate = int(m_statsBytes * 8 / elapsed);  // kbit/s
        m_statsFrames = 0;
        m_statsBytes = 0;
        m_statsClock.restart();
    }
}

CallStatistics ClientImpl::statistics(const QString &sessionId)
{
    // One set of statistics serves whatever call is going on, since at most one call is held.
    Q_UNUSED(sessionId);
    QMutexLocker lock(&m_statsMutex);
    return m_stats;
}

QWidget *ClientImpl::createRemoteVideoView(const QString &sessionId, QWidget *parent)
{
    Q_UNUSED(sessionId);
    return new RemoteVideoView(parent);
}

void ClientImpl::reportCall(const CallSessionPtr &session, CallReason reason,
                            const OptionalError &error)
{
    forEachCallDelegate(
        [&](CallManagerDelegate *d) { d->callSessionStatusChanged(session, reason, error); });
}

void ClientImpl::dropCall(const QString &sessionId)
{
    // The timer is deleted later rather than at once, because dropCall is also reached from that
    // timer's own timeout.
    m_calls.remove(sessionId);
    if (auto timer = m_callTimers.take(sessionId))
        timer->deleteLater();
}

void ClientImpl::handleCallFrame(const QJsonObject &frame)
{
    const QString action = frame.value("action").toString();
    const QString id = frame.value("callId").toString();
    if (action == QLatin1String("ring")) {
        // A ring while another call is held, or a ring without an id, is answered with an end
        // frame of reason Busy, and no session is made.
        if (!m_calls.isEmpty() || id.isEmpty()) {
            sendFrame({{"op", "call"}, {"action", "end"}, {"callId", id},
                       {"reason", int(CallReason::Busy)}});
            return;
        }
        auto s = std::make_shared<CallSession>();
        s->sessionId = id;
        s->remoteUsername = frame.value("from").toString();
        // A type of 1 means video; any other value means voice.
        s->type = frame.value("type").toInt() == 1 ? CallType::Video : CallType::Voice;
        s->status = CallStatus::Accepted;
        s->isIncoming = true;
        m_calls.insert(id, s);
        reportCall(s, CallReason::Null, std::nullopt);
        return;
    }
    const CallSessionPtr s = m_calls.value(id);
    // Frames for an unknown or already dropped call id are ignored.
    if (!s)
        return;
    if (action == QLatin1String("ringing")) {
        s->status = CallStatus::Ringing;
        reportCall(s, CallReason::Null, std::nullopt);
    } else if (action == QLatin1String("connected")) {
        s->status = CallStatus::Connected;
        s->connectType = CallConnectType::Relay;
        // Connecting stops the no-answer timer, so the call can last beyond `timeoutSeconds`.
        if (auto timer = m_callTimers.take(id))
            timer->deleteLater();
        reportCall(s, CallReason::Null, std::nullopt);
    } else if (action == QLatin1String("end")) {
        const int reason = frame.value("reason").toInt();
        OptionalError error;
        if (frame.value("error").isObject()) {
            const QJsonObject e = frame.value("error").toObject();
            error = Error{e.value("code").toInt(), e.value("description").toString()};
        }
        s->status = CallStatus::Disconnected;
        dropCall(id);
        // Reasons 0 to 6 pass through as CallReason; any other value is reported as Failure,
        // together with the frame's error object when one is present.
        reportCall(s, reason >= 0 && reason <= 6 ? CallReason(reason) : CallReason::Failure,
                   error);
    }
}

}  // namespace im
