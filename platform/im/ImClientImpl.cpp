/*
 * Runs the instant-messaging client over a WebSocket to a relay. It signs in and out, reconnects
 * with a growing delay, sends messages through an ordered outbox that uploads attachments over
 * HTTP before each message frame, files incoming and offline messages into a per-account ImStore
 * and acknowledges them through an AckQueue, and downloads attachments. Public calls mostly hand
 * their work to the object's thread through post(), which drops anything queued before the last
 * forgetEverything() by comparing epochs. Incoming frames are queued and handled one per
 * event-loop turn, and only while they belong to the current socket. Account state read from other
 * threads (names, token, store, cached conversations) sits behind m_stateMutex, and delegates sit
 * behind m_delegateMutex and are called on the main thread only.
 */
#include "platform/im/ImClientImpl.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/SharedState.h"
#include "platform/core/WholeFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QThreadPool>

namespace im {

namespace {

// Runs from openSocket until the relay's login answer, so it covers both opening the connection
// and the sign-in itself; on expiry finishLogin fails the pending sign-in with ErrorServerTimeout.
constexpr int kLoginTimeoutMs = 15000;
// The longest frame the relay takes: a longer one closes the connection.
constexpr qsizetype kMaxFrameBytes = 1024 * 1024;
// How long a sign-out waits for the relay's "logout" frame before finishLogout ends it anyway.
constexpr int kLogoutTimeoutMs = 3000;
// Cap for scheduleReconnect: from a reset to 500 ms the waits run 500, 1000, 2000, 4000, 8000,
// 16000 ms and then stay at 16000.
constexpr int kMaxReconnectDelayMs = 16000;
// Longest side, in pixels, that prepareOutgoing scales an image's thumbnail down to; a smaller
// image is kept at its own size.
constexpr int kThumbnailSide = 200;

// How long a message that went out waits for the relay's answer before the relay is asked
// whether it is there at all (a ping), and how long that question waits. Settings, so that a
// test waits less.
int answerWaitMs()
{
    // Looked up at each use, so a changed setting applies to the next timer started, not to ones
    // already running.
    return platform::Config::boundedInteger(QStringLiteral("im/answerWaitMs"), 15000, 10, 600000);
}
int pongWaitMs()
{
    return platform::Config::boundedInteger(QStringLiteral("im/pongWaitMs"), 5000, 10, 600000);
}

// Guards g_clients, the set of every constructed and not yet destroyed ClientImpl, so that
// forgetting a delegate reaches clients made by Client::create as well as the shared one.
QMutex g_clientsMutex;
QSet<ClientImpl *> g_clients;

// Key of m_conversations: the type's number, a colon, then the chatter, e.g. type 1 and "u1" give
// "1:u1"; the same chatter under two types gets two entries.
QString conversationId(const QString &chatter, ConversationType type)
{
    return QString::number(int(type)) + QLatin1Char(':') + chatter;
}

Error makeError(int code, const QString &description)
{
    return Error{code, description};
}

// No error when the value is missing or not an object, so a frame without "error" counts as
// success; an object without fields gives code 0 and an empty description.
OptionalError errorFromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    return makeError(o.value("code").toInt(), o.value("description").toString());
}

// The suffix a stored attachment gets: from the kind, or for a plain file a short
// alphanumeric suffix of its display name. Never anything a peer could use to leave the folder.
// The picture a video message carries: a dark frame with a play mark, 16:9.
QImage videoPoster()
{
    // Width is the thumbnail side and height 9/16 of it with integer division: 200 x 112.
    QImage image(kThumbnailSide, kThumbnailSide * 9 / 16, QImage::Format_RGB32);
    image.fill(QColor(0x2b, 0x2f, 0x33));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    const QPointF c(image.width() / 2.0, image.height() / 2.0);
    // The play mark points right: two corners 12 px left of the centre and 16 px above and below
    // it, the tip 16 px right of it.
    const QPointF triangle[3] = {c + QPointF(-12, -16), c + QPointF(-12, 16), c + QPointF(16, 0)};
    p.drawPolygon(triangle, 3);
    return image;
}

// Gives the ending appended to the message id by attachmentPath, so each kind of file of one
// message gets its own name.
QString attachmentSuffix(const MessageBody &body, bool thumbnail)
{
    // A thumbnail is stored as JPEG whatever the body type, so an image message gets "<id>.jpg"
    // beside "<id>_thumb.jpg".
    if (thumbnail)
        return QStringLiteral("_thumb.jpg");
    switch (body.type) {
    case MessageBodyType::Image:
        return QStringLiteral(".jpg");
    case MessageBodyType::Voice:
        return QStringLiteral(".amr");
    case MessageBodyType::Video:
        return QStringLiteral(".mp4");
    default: {
        // Only 1 to 8 ASCII letters or digits pass: "report.pdf" keeps ".pdf", while
        // "clip.longsuffix" or a name without a dot gives no suffix at all.
        static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
        const QString suffix = QFileInfo(body.displayName).suffix();
        return safe.match(suffix).hasMatch() ? QLatin1Char('.') + suffix : QString();
    }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

namespace {
// Set once Client::shared has built the shared client, so the registered reset reaches it without
// creating one.
std::atomic<ClientImpl *> g_shared{nullptr};
// The reset clears the whole session of the shared client; the bool is held only so that the
// registration runs when this file's statics are initialised.
const bool g_sharedReset = platform::sharedState::registerReset(
    platform::sharedState::Layer::Platform, [] {
        if (ClientImpl *client = g_shared.load())
            client->forgetEverything();
    });
}  // namespace

Client &Client::shared()
{
    // Built on first use and never deleted; moved to the application's thread so its timers,
    // socket and queued calls run there and not on whichever thread asked first. Without an
    // application object it stays on the calling thread.
    static ClientImpl *instance = [] {
        auto *c = new ClientImpl(QString());
        if (auto *app = QCoreApplication::instance())
            c->moveToThread(app->thread());
        g_shared.store(c);
        return c;
    }();
    return *instance;
}

// Unlike shared(), the caller owns this client; with an empty storeRoot accountFolder falls back
// to the app-data folder.
std::unique_ptr<Client> Client::create(const QString &storeRoot)
{
    auto client = std::make_unique<ClientImpl>(storeRoot);
    if (auto *app = QCoreApplication::instance())
        client->moveToThread(app->thread());
    return client;
}

ClientImpl::ClientImpl(const QString &storeRoot)
    : m_storeRoot(storeRoot)
{
    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setSingleShot(true);
    // Acts only while still signed in and without a socket; it reuses the kept credentials with no
    // completion and isReconnect true, so finishLogin treats a failure as a background one and
    // retries or reports removal.
    connect(m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (!m_loggedIn || m_socket)
            return;
        QMutexLocker lock(&m_stateMutex);
        m_pendingLogin = PendingLogin{m_username, m_password, nullptr, true};
        lock.unlock();
        openSocket();
    });
    m_loginTimer = new QTimer(this);
    m_loginTimer->setSingleShot(true);
    connect(m_loginTimer, &QTimer::timeout, this, [this] {
        // finishLogin does nothing when no sign-in is pending, so a timeout racing the relay's
        // answer is harmless.
        finishLogin(makeError(ErrorServerTimeout, QStringLiteral("Connection timed out")), {});
    });
    m_logoutTimer = new QTimer(this);
    m_logoutTimer->setSingleShot(true);
    // A sign-out the relay never confirms still ends after kLogoutTimeoutMs.
    connect(m_logoutTimer, &QTimer::timeout, this, [this] { finishLogout(); });
    // Without a connection an acknowledgement is lost, and the relay sends those messages again
    // at the next sign-in: the store keeps each sender's id once, and the key of each message
    // the relay has not confirmed forgetting (acknowledged again at each sign-in), so that one
    // the teacher removed meanwhile is not stored anew.
    m_acks = new AckQueue([this] { return store(); },
                          [this](const QList<MessageKey> &keys) {
                              // Each key goes out as a two-element array, e.g.
                              // {"op":"ack","ids":[["u1","m7"]]}; the queue learns from
                              // sendFrame's result, which is false while no socket is connected.
                              QJsonArray pairs;
                              for (const MessageKey &key : keys)
                                  pairs.append(QJsonArray{key.from, key.id});
                              return sendFrame({{"op", "ack"}, {"ids", pairs}});
                          },
                          this);
    m_pongTimer = new QTimer(this);
    m_pongTimer->setSingleShot(true);
    // Started only by answerOverdue after a ping; its expiry means the relay stayed silent and the
    // connection is given up.
    connect(m_pongTimer, &QTimer::timeout, this, [this] { relaySilent(); });
    m_statsClock.start();
    // Registered so that forgetChatDelegate and forgetCallDelegate reach this client too.
    QMutexLocker lock(&g_clientsMutex);
    g_clients.insert(this);
}

ClientImpl::~ClientImpl()
{
    {
        // Removed from the registry first, so a delegate being forgotten on another thread no
        // longer reaches a client under destruction.
        QMutexLocker lock(&g_clientsMutex);
        g_clients.remove(this);
    }
    if (m_socket) {
        // Signals are cut before abort, so the disconnected handler does not run for a client
        // being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
    dropStore();
}

void ClientImpl::forgetEverything()
{
    // Raising the epoch turns every callback already queued through post() into a no-op, so
    // nothing of the old session runs after the reset.
    ++m_epoch;
    m_reconnectTimer->stop();
    m_loginTimer->stop();
    m_logoutTimer->stop();
    if (m_socket) {
        // The socket leaves m_socket and loses its signals before abort, so onDisconnected is
        // never reached and no reconnect is scheduled; it is deleted later rather than at once.
        QWebSocket *socket = std::exchange(m_socket, nullptr);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_pendingLogin.reset();
    m_pendingLogout.reset();
    // Pending sends lose their timers and entries without failing their messages: no delegate
    // hears of them.
    for (const PendingSend &send : std::as_const(m_pendingSends)) {
        if (send.timer)
            send.timer->deleteLater();
    }
    m_pendingSends.clear();
    m_overdue.clear();
    m_pongTimer->stop();
    m_acks->stop();
    m_closeToldOf.clear();
    m_outbox.clear();
    m_outboxBusy = false;
    m_roomRequests.clear();
    for (const QPointer<QTimer> &timer : std::as_const(m_callTimers)) {
        if (timer)
            timer->deleteLater();
    }
    m_callTimers.clear();
    m_calls.clear();
    // The next session's first reconnect waits 500 ms again.
    m_reconnectDelayMs = 500;
    m_loggedIn = false;
    m_connectionState = ConnectionState::Disconnected;
    // Credentials, the store and the cached conversations are cleared under m_stateMutex because
    // other threads read them through account(), store() and conversations().
    QMutexLocker lock(&m_stateMutex);
    m_appKey.clear();
    m_username.clear();
    m_password.clear();
    m_token.clear();
    dropStoreLocked();
    m_conversations.clear();
    m_pushOptions = PushOptions();
}

void ClientImpl::applicationWillTerminate()
{
    // The process ends next, and nothing deletes the shared client: its store would be left as
    // an ended process leaves it, the last messages and read marks only in the log beside it.
    // The connection goes without a word to the relay (a quit waits on no network: the relay
    // keeps what it has not heard acknowledged and offers it at the next sign-in), and the store
    // is closed, its log taken into the file. Whoever still holds a conversation of it reads and
    // writes nothing more, as after a sign-out.
    const std::shared_ptr<ImStore> s = store();
    forgetEverything();
    if (s)
        s->close();
}

void ClientImpl::forgetChatDelegate(ChatManagerDelegate *delegate)
{
    // A delegate is removed from every live client, under g_clientsMutex so no client joins or
    // leaves the set meanwhile.
    QMutexLocker lock(&g_clientsMutex);
    for (ClientImpl *c : std::as_const(g_clients))
        c->removeDelegate(delegate);
}

void ClientImpl::forgetCallDelegate(CallManagerDelegate *delegate)
{
    QMutexLocker lock(&g_clientsMutex);
    for (ClientImpl *c : std::as_const(g_clients))
        c->removeDelegate(delegate);
}

void ClientImpl::post(std::function<void()> fn)
{
    // Always queued, even from the object's own thread, so the work runs on a later turn; the
    // epoch captured now is compared then, and work posted before forgetEverything is dropped.
    QMetaObject::invokeMethod(
        this,
        [this, epoch = m_epoch.load(), fn = std::move(fn)] {
            if (epoch == m_epoch.load())
                fn();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// Delegates

void ClientImpl::addDelegate(ChatManagerDelegate *delegate)
{
    QMutexLocker lock(&m_delegateMutex);
    // Null and duplicate delegates are ignored, so a delegate is called once per event.
    if (delegate && !m_chatDelegates.contains(delegate))
        m_chatDelegates.append(delegate);
}

void ClientImpl::removeDelegate(ChatManagerDelegate *delegate)
{
    QMutexLocker lock(&m_delegateMutex);
    m_chatDelegates.removeAll(delegate);
}

void ClientImpl::addDelegate(CallManagerDelegate *delegate)
{
    QMutexLocker lock(&m_delegateMutex);
    if (delegate && !m_callDelegates.contains(delegate))
        m_callDelegates.append(delegate);
}

void ClientImpl::removeDelegate(CallManagerDelegate *delegate)
{
    QMutexLocker lock(&m_delegateMutex);
    m_callDelegates.removeAll(delegate);
}

namespace {
// Calls every delegate registered now, skipping one that an earlier call removed.
template <typename D>
void callEach(QMutex &mutex, const QList<D *> &registered, const std::function<void(D *)> &fn)
{
    Q_ASSERT(platform::isMainThread());
    QList<D *> list;
    {
        // The list is copied so that a callback may add or remove delegates without disturbing the
        // loop; one added meanwhile is first called at the next event.
        QMutexLocker lock(&mutex);
        list = registered;
    }
    for (D *d : list) {
        {
            // The mutex is held only for the lookup, never while fn runs, so a callback may itself
            // call addDelegate or removeDelegate.
            QMutexLocker lock(&mutex);
            if (!registered.contains(d))
                continue;
        }
        fn(d);
    }
}
}  // namespace

void ClientImpl::forEachChatDelegate(const std::function<void(ChatManagerDelegate *)> &fn)
{
    callEach(m_delegateMutex, m_chatDelegates, fn);
}

void ClientImpl::forEachCallDelegate(const std::function<void(CallManagerDelegate *)> &fn)
{
    callEach(m_delegateMutex, m_callDelegates, fn);
}

void ClientImpl::notifyUnreadChanged()
{
    // Deferred through post, so a caller in the middle of a store change does not run delegates
    // directly, and dropped if the session is reset first.
    post([this] { forEachChatDelegate([](auto *d) { d->didUnreadMessagesCountChanged(); }); });
}

// ---------------------------------------------------------------------------------------------
// Account

void ClientImpl::registerSDKWithAppKey(const QString &appKey, const QString &apnsCertName)
{
    Q_UNUSED(apnsCertName);
    QMutexLocker lock(&m_stateMutex);
    // The key is sent only with the next login frame, in onConnected.
    m_appKey = appKey;
}

bool ClientImpl::isLoggedIn() const
{
    return m_loggedIn;
}

QVariantMap ClientImpl::loginInfo() const
{
    QMutexLocker lock(&m_stateMutex);
    // Empty while not signed in, even when an account's store is open to show its conversations.
    if (!m_loggedIn)
        return {};
    return {{QStringLiteral("username"), m_username}};
}

void ClientImpl::updatePushOptions(const PushOptions &options)
{
    QMutexLocker lock(&m_stateMutex);
    m_pushOptions = options;
}

PushOptions ClientImpl::pushOptions() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_pushOptions;
}

std::shared_ptr<ImStore> ClientImpl::store() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_store;
}

QString ClientImpl::account() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_username;
}

QString ClientImpl::accountFolder(const QString &account) const
{
    // Account names come from the server; hex keeps any of them a plain folder name.
    // The shared client follows the app's root, read when an account's folder is needed.
    const QString root =
        m_storeRoot.isEmpty() ? platform::AppPaths::appData() + QStringLiteral("/im") : m_storeRoot;
    return platform::AppPaths::ensureDir(root + QLatin1Char('/') +
                                         QString::fromLatin1(account.toUtf8().toHex()));
}

QString ClientImpl::attachmentPath(const Message &message, bool thumbnail) const
{
    const QString acct = account();
    const MessageBody *body = message.firstBody();
    // An empty path means there is no file name to use: no account, no first body, or an id
    // Message::isValidMessageId refuses; callers must check for it.
    if (acct.isEmpty() || !body || !Message::isValidMessageId(message.messageId))
        return {};
    const QString dir = platform::AppPaths::ensureDir(accountFolder(acct) + "/files");
    // E.g. "<account folder>/files/<id>.jpg" for an image, "<id>_thumb.jpg" for its thumbnail.
    return dir + QLatin1Char('/') + message.messageId + attachmentSuffix(*body, thumbnail);
}

QUrl ClientImpl::serverUrl() const
{
    // The "im/server" setting, defaulting to a relay on the local machine.
    return QUrl(platform::Config::string(QStringLiteral("im/server"),
                                         QStringLiteral("ws://127.0.0.1:8686/im")));
}

QUrl ClientImpl::httpUrl(const QString &path) const
{
    QUrl url = serverUrl();
    url.setScheme(url.scheme() == QLatin1String("wss") ? QStringLiteral("https")
                                                       : QStringLiteral("http"));
    url.setPath(path);
    url.setQuery(QString());
    return url;
}

bool ClientImpl::isOurFileUrl(const QUrl &url) const
{
    const QUrl base = httpUrl(QStringLiteral("/im/files/"));
    return url.isValid() && url.scheme() == base.scheme() && url.host() == base.host() &&
           url.port() == base.port() && url.path().startsWith(base.path());
}

void ClientImpl::loginWithUsername(const QString &username, const QString &password,
                                   LoginCompletion completion)
{
    // Runs on the object's thread, and so does the completion, in every branch.
    post([this, username, password, completion] {
        if (username.isEmpty()) {
            if (completion)
                completion({}, makeError(ErrorInvalidUsername, QStringLiteral("Empty username")));
            return;
        }
        if (m_pendingLogout)
            finishLogout();  // a sign-in after a sign-out starts from a closed connection
        // Already signed in and connected as this user: the completion gets the current info and
        // no new connection is made.
        if (m_loggedIn && m_socket && m_socket->state() == QAbstractSocket::ConnectedState &&
            account() == username) {
            if (completion)
                completion(loginInfo(), std::nullopt);
            return;
        }
        if (m_pendingLogin && m_pendingLogin->completion) {
            // A newer sign-in supersedes one still under way.
            auto previous = m_pendingLogin->completion;
            m_pendingLogin.reset();
            previous({}, makeError(ErrorServerNotReachable, QStringLiteral("Superseded")));
        }
        // Switching to another user signs the old one out and drops its store.
        if (m_loggedIn && account() != username)
            signedOut(false);
        // closeSocket clears m_socket before closing, so the old socket's handlers see a different
        // m_socket and neither finish this new sign-in nor start a reconnect.
        closeSocket();
        m_reconnectTimer->stop();
        // Cleared so that a close met by this attempt is logged even if it repeats the last one.
        m_closeToldOf.clear();
        // isReconnect false: finishLogin reports a failure to the completion and schedules no
        // retry.
        m_pendingLogin = PendingLogin{username, password, completion, false};
        // The account's stored conversations show while the relay is asked, whatever it answers.
        bool opened = false;
        if (useStoreOf(username, &opened) && opened)
            notifyUnreadChanged();
        openSocket();
    });
}

void ClientImpl::openStoreOfAccount(const QString &username)
{
    bool opened = false;
    // Runs synchronously on the main thread; the store is opened only when nobody is signed in or
    // signing in, so it never replaces the store of a session.
    platform::runOnMainSync([&] {
        if (username.isEmpty() || m_loggedIn || m_pendingLogin)
            return;
        useStoreOf(username, &opened);
    });
    // The unread notification is posted only when a different store was really opened.
    if (opened)
        notifyUnreadChanged();
}

bool ClientImpl::useStoreOf(const QString &username, bool *opened)
{
    if (opened)
        *opened = false;
    // Already the open store of this account: true at once, with opened left false.
    if (auto s = store(); s && s->isOpen() && s->account() == username)
        return true;
    auto newStore = std::make_shared<ImStore>();
    const QString path = accountFolder(username) + QStringLiteral("/messages.sqlite");
    // On failure the previous store stays in place and false is returned.
    if (!newStore->open(path, username))
        return false;
    // The listener may run on any thread, often under the store's lock; conversationsChanged only
    // queues one later call.
    newStore->setChangeListener([this] { conversationsChanged(); });
    {
        QMutexLocker lock(&m_stateMutex);
        dropStoreLocked();
        m_store = newStore;
        // The generation lets forgetConversationsOfReplacedStore notice when the store later puts
        // a fresh file in place of a damaged one.
        m_storeGeneration = newStore->generation();
        // Cached conversations belonged to the previous store.
        m_conversations.clear();
        m_username = username;
    }
    conversationsChanged();
    if (opened)
        *opened = true;
    return true;
}

void ClientImpl::dropStore()
{
    QMutexLocker lock(&m_stateMutex);
    dropStoreLocked();
}

void ClientImpl::dropStoreLocked()
{
    // A conversation held elsewhere may keep the store and write to it: nothing of it is told
    // as a change of the account's conversations any more.
    if (m_store)
        m_store->setChangeListener(nullptr);
    m_store.reset();
}

void ClientImpl::conversationsChanged()
{
    // Any thread, the store's lock often held: one call of the delegates, later, for whatever
    // changed until it runs.
    if (m_conversationsChangeQueued.exchange(true))
        return;
    // Queued directly rather than through post, so an epoch change does not drop it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the delegates run, so a change made during their calls queues another
            // round.
            m_conversationsChangeQueued = false;
            forEachChatDelegate([](auto *d) { d->didChangeConversations(); });
        },
        Qt::QueuedConnection);
}

ConversationChanges ClientImpl::conversationChangesSince(const ConversationsMark &mark)
{
    if (auto s = store())
        return s->changesSince(mark);
    // No account's store: no conversation.
    ConversationChanges none;
    // everything = true tells the caller to reload the whole list, which now has nothing in it.
    none.everything = true;
    return none;
}

void ClientImpl::setConnectionState(ConnectionState state)
{
    // exchange returns the former state, so delegates hear real changes only: Disconnected twice
    // in a row gives one call.
    if (m_connectionState.exchange(state) == state)
        return;
    forEachChatDelegate([state](auto *d) { d->didConnectionStateChanged(state); });
}

void ClientImpl::logoffWithUnbindDeviceToken(bool unbindDeviceToken, LoginCompletion completion)
{
    Q_UNUSED(unbindDeviceToken);
    post([this, completion] {
        if (!m_loggedIn) {
            // Not signed in, but perhaps on the way or showing the stored conversations: the
            // sign-in under way is dropped and the store closed, so nothing of the account
            // stays open after its sign-out.
            if (m_pendingLogin) {
                // Copied and reset before its completion runs, so a sign-in started from that
                // completion meets no stale pending login.
                const PendingLogin pending = *m_pendingLogin;
                m_pendingLogin.reset();
                m_loginTimer->stop();
                closeSocket();
                if (pending.completion)
                    pending.completion({}, makeError(ErrorNotLogin, QStringLiteral("Signed out")));
            }
            // A store opened only to show conversations is dropped too.
            if (store())
                signedOut(false);
            // The caller always hears ErrorNotLogin here, even when a sign-in under way was
            // cancelled for it.
            if (completion)
                completion({}, makeError(ErrorNotLogin, QStringLiteral("Not logged in")));
            return;
        }
        // Captured while the username is still set, so the completion reports which account left.
        const QVariantMap info = loginInfo();
        if (m_pendingLogout) {
            // A sign-out is already on its way; this one ends with it.
            auto previous = m_pendingLogout->completion;
            // The completions are chained, so both callers hear the one outcome, the earlier
            // first.
            m_pendingLogout->completion = [previous, completion](const QVariantMap &i,
                                                                 const OptionalError &e) {
                if (previous)
                    previous(i, e);
                if (completion)
                    completion(i, e);
            };
            return;
        }
        m_pendingLogout = PendingLogout{info, completion};
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
            // Wait for the relay to take the account offline: until then it would still hand
            // messages to this connection, and they would be lost instead of kept for later.
            sendFrame({{"op", "logout"}});
            m_logoutTimer->start(kLogoutTimeoutMs);
            return;
        }
        // Without a connected socket nobody can confirm, so the sign-out ends at once.
        finishLogout();
    });
}

// Reached from the relay's "logout" frame, the logout timer, a disconnect or a new sign-in; the
// first does the work and the others find no pending sign-out.
void ClientImpl::finishLogout()
{
    m_logoutTimer->stop();
    if (!m_pendingLogout)
        return;
    const PendingLogout pending = *m_pendingLogout;
    m_pendingLogout.reset();
    signedOut(false);
    closeSocket();
    // The completion gets the info captured when the sign-out was asked, never an error.
    if (pending.completion)
        pending.completion(pending.info, std::nullopt);
}

void ClientImpl::openSocket()
{
    // Each handler captures its socket and compares it with m_socket, so a socket replaced by
    // closeSocket, relaySilent or a new sign-in delivers nothing more to this client.
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    QWebSocket *socket = m_socket;
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        if (socket == m_socket)
            onConnected();
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        // Frames already received but not yet handled are handled before the disconnect, in order,
        // so a login answer or message that arrived just before the close is not lost.
        if (socket == m_socket)
            handleTakenFrames();
        // A frame handled may have ended the connection itself (a sign-in elsewhere).
        if (socket == m_socket) {
            noteClose(*socket);
            onDisconnected();
        }
        // Every socket, current or replaced, is deleted after its disconnected signal.
        socket->deleteLater();
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) {
        if (socket == m_socket)
            takeFrame(socket, text);
    });
    connect(socket, &QWebSocket::pong, this, [this, socket] {
        if (socket == m_socket)
            relayAnswered();
    });
    // The login timer covers both the opening of the socket and the relay's login answer.
    m_loginTimer->start(kLoginTimeoutMs);
    setConnectionState(ConnectionState::Connecting);
    socket->open(serverUrl());
}

void ClientImpl::closeSocket()
{
    if (!m_socket)
        return;
    QWebSocket *socket = m_socket;
    m_socket = nullptr;
    socket->close();
}

void ClientImpl::onConnected()
{
    // The socket opened after its sign-in was cancelled: it is closed at once.
    if (!m_pendingLogin) {
        closeSocket();
        return;
    }
    QString appKey;
    {
        QMutexLocker lock(&m_stateMutex);
        appKey = m_appKey;
    }
    // The password goes out with each login frame, including reconnects, which take it from
    // m_password.
    sendFrame({{"op", "login"},
               {"username", m_pendingLogin->username},
               {"password", m_pendingLogin->password},
               {"appKey", appKey}});
}

void ClientImpl::noteClose(const QWebSocket &socket)
{
    const QWebSocketProtocol::CloseCode code = socket.closeCode();
    const QString reason = socket.closeReason();
    // A normal close without reason, such as closeSocket's, is not logged.
    if (code == QWebSocketProtocol::CloseCodeNormal && reason.isEmpty())
        return;
    // Told once for a run of the same close, however often the reconnections meet it.
    const QString close = QString::number(int(code)) + QLatin1Char(' ') + reason;
    if (close == m_closeToldOf)
        return;
    m_closeToldOf = close;
    qCWarning(lcIm).noquote() << "the relay closed the connection:" << close;
}

void ClientImpl::onDisconnected()
{
    // The socket itself is deleted by its disconnected handler; only the pointer is cleared here.
    m_socket = nullptr;
    setConnectionState(ConnectionState::Disconnected);
    // Order matters: a sign-out under way ends first, then a sign-in under way fails, and only a
    // signed-in session counts as lost and reconnects.
    if (m_pendingLogout) {
        finishLogout();
        return;
    }
    if (m_pendingLogin) {
        finishLogin(makeError(ErrorServerNotReachable, QStringLiteral("Server not reachable")),
                    {});
        return;
    }
    if (m_loggedIn)
        connectionLost();
}

// The pending sends keep their entries but lose their timers, so no ping is asked for them until
// the next sign-in re-queues them.
void ClientImpl::connectionLost()
{
    m_pongTimer->stop();
    m_overdue.clear();
    m_acks->stop();
    // Whatever was on its way stays so: the relay may have it, and the next connection sends it
    // again and hears its answer.
    for (PendingSend &send : m_pendingSends) {
        if (send.timer)
            send.timer->deleteLater();
        send.timer = nullptr;
    }
    // values() returns a copy, so dropCall may change m_calls during the loop.
    for (const CallSessionPtr &call : m_calls.values()) {
        call->status = CallStatus::Disconnected;
        reportCall(call, CallReason::Failure,
                   makeError(ErrorServerNotReachable, QStringLiteral("Connection lost")));
        dropCall(call->sessionId);
    }
    scheduleReconnect();
}

void ClientImpl::scheduleReconnect()
{
    // The current delay is used, then doubled for the next attempt up to kMaxReconnectDelayMs.
    m_reconnectTimer->start(m_reconnectDelayMs);
    m_reconnectDelayMs = std::min(m_reconnectDelayMs * 2, kMaxReconnectDelayMs);
}

// Called for the relay's login answer, the login timeout or a disconnect before an answer; only
// the first finds a pending sign-in.
void ClientImpl::finishLogin(const OptionalError &error, const QString &token)
{
    m_loginTimer->stop();
    if (!m_pendingLogin)
        return;
    PendingLogin login = *m_pendingLogin;
    m_pendingLogin.reset();
    if (error) {
        qCInfo(lcIm) << "sign-in failed:" << error->code << error->description;
        closeSocket();
        setConnectionState(ConnectionState::Disconnected);
        // Only a background reconnect retries; a sign-in a caller asked for only reports to its
        // completion.
        if (login.isReconnect) {
            if (error->code == ErrorAuthenticationFailure) {
                // The relay no longer knows the account (restarted, or it was removed): the
                // stored conversations stay; a sign-in with a new password brings it back.
                signedOut(true);
                forEachChatDelegate([](auto *d) { d->didRemovedFromServer(); });
            } else {
                scheduleReconnect();
            }
        }
        if (login.completion)
            login.completion({}, error);
        return;
    }
    // A successful sign-in resets the delay, so the next lost connection retries after 500 ms.
    m_reconnectDelayMs = 500;
    // The relay accepted the sign-in, but without a store the connection is closed and no session
    // starts.
    if (!useStoreOf(login.username)) {
        closeSocket();
        setConnectionState(ConnectionState::Disconnected);
        if (login.completion)
            login.completion({}, makeError(ErrorMessageInvalid,
                                           QStringLiteral("Cannot open the message store")));
        return;
    }
    {
        QMutexLocker lock(&m_stateMutex);
        m_username = login.username;
        m_password = login.password;
        m_token = token;
    }
    // Set only after the store and credentials are in place, so posted work and timers that check
    // it find them.
    m_loggedIn = true;
    qCInfo(lcIm) << "signed in as" << login.username;
    setConnectionState(ConnectionState::Connected);
    // What an earlier connection or run acknowledged without hearing the relay confirm it (a
    // sign-out, a lost connection or an ended process came first) is acknowledged again.
    m_acks->start();
    // Messages still owed an answer, in memory or in the store, go out again on the new
    // connection.
    sendUnansweredAgain();
    if (login.completion)
        login.completion(loginInfo(), std::nullopt);
}

// keepStore true clears only the password and token, leaving the username and store so the
// conversations still show; false also drops the store, the cache and the username and tells
// delegates the list changed.
void ClientImpl::signedOut(bool keepStore)
{
    m_loggedIn = false;
    m_reconnectTimer->stop();
    m_pongTimer->stop();
    m_overdue.clear();
    m_acks->stop();
    // A message that never went out failed; one that did stays delivering in the store until
    // the account's next sign-in sends it again and hears the relay's answer.
    const auto pending = m_pendingSends.keys();
    for (const QString &id : pending) {
        // written false means the frame never reached a socket, so the message fails now; a
        // written one loses its entry and timer but stays Delivering in the store.
        if (!m_pendingSends.value(id).written) {
            completeSend(id, makeError(ErrorNotLogin, QStringLiteral("Not logged in")));
        } else if (const QPointer<QTimer> timer = m_pendingSends.take(id).timer) {
            timer->deleteLater();
        }
    }
    for (const CallSessionPtr &call : m_calls.values()) {
        call->status = CallStatus::Disconnected;
        reportCall(call, CallReason::Failure,
                   makeError(ErrorNotLogin, QStringLiteral("Not logged in")));
        dropCall(call->sessionId);
    }
    setConnectionState(ConnectionState::Disconnected);
    {
        QMutexLocker lock(&m_stateMutex);
        m_password.clear();
        m_token.clear();
        if (keepStore)
            return;
        dropStoreLocked();
        m_conversations.clear();
        m_username.clear();
    }
    conversationsChanged();
}

bool ClientImpl::sendFrame(const QJsonObject &frame)
{
    // Compact JSON text, one frame per WebSocket text message.
    return sendText(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

bool ClientImpl::sendText(const QByteArray &frame)
{
    // Nothing is kept for later when no socket is connected; the caller learns it only from false.
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // The relay would close the connection over it, and the next one would meet it again.
    if (frame.size() > kMaxFrameBytes) {
        qCWarning(lcIm) << "a frame longer than the relay takes is not sent:" << frame.size()
                        << "bytes";
        return false;
    }
    // The size limit was checked on the UTF-8 bytes, which is what goes over the wire.
    m_socket->sendTextMessage(QString::fromUtf8(frame));
    return true;
}

void ClientImpl::takeFrame(QWebSocket *socket, const QString &text)
{
    // Frames of an older socket still waiting are thrown away when the first frame of a new socket
    // arrives.
    if (m_framesOf != socket) {
        m_frames.clear();
        m_framesOf = socket;
    }
    m_frames.append(text);
    postFrameTurn();
}

void ClientImpl::postFrameTurn()
{
    // At most one turn is queued at a time; the flag is cleared when that turn runs.
    if (std::exchange(m_frameTurnPosted, true))
        return;
    // Posted during the handling of posted events, it waits for the next turn: the socket's
    // reads and the timers come between two frames.
    QMetaObject::invokeMethod(this, [this] { handleNextFrame(); }, Qt::QueuedConnection);
}

void ClientImpl::handleNextFrame()
{
    // Cleared first, so that the postFrameTurn below can queue the next turn.
    m_frameTurnPosted = false;
    if (m_frames.isEmpty())
        return;
    if (!m_socket || m_framesOf != m_socket) {
        // The connection they came on was let go: the relay offers again what was not
        // acknowledged, and answers again what was sent on it.
        m_frames.clear();
        return;
    }
    const QString text = m_frames.takeFirst();
    // One frame per turn: the next turn is queued before this frame is handled, keeping the order
    // while letting other events in between.
    if (!m_frames.isEmpty())
        postFrameTurn();
    onFrame(text);
}

void ClientImpl::handleTakenFrames()
{
    // Drains at once, stopping if a frame handled drops or replaces m_socket; whatever is left is
    // discarded.
    while (!m_frames.isEmpty() && m_socket && m_framesOf == m_socket)
        onFrame(m_frames.takeFirst());
    m_frames.clear();
}

void ClientImpl::onFrame(const QString &text)
{
    // Text that is not a JSON object yields an empty object and an empty op, which ends in the
    // unknown-frame branch.
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString op = frame.value("op").toString();
    if (op == QLatin1String("login")) {
        finishLogin(errorFromJson(frame.value("error")), frame.value("token").toString());
    } else if (op == QLatin1String("message")) {
        handleIncoming(frame.value("message").toObject());
    } else if (op == QLatin1String("offline")) {
        handleOffline(frame.value("messages").toArray());
    } else if (op == QLatin1String("acked")) {
        // An error: the relay could not make its forgetting durable, and may offer them again.
        handleAcknowledged(frame.value("ids").toArray(), !frame.contains(QLatin1String("error")));
    } else if (op == QLatin1String("sent")) {
        // One "sent" answers one message id: an error object fails it, none marks it delivered.
        completeSend(frame.value("id").toString(), errorFromJson(frame.value("error")));
    } else if (op == QLatin1String("readAck")) {
        handleReadAck(frame);
    } else if (op == QLatin1String("logout")) {
        finishLogout();
    } else if (op == QLatin1String("kicked")) {
        qCInfo(lcIm) << "signed in on another device";
        closeSocket();
        // signedOut(true) keeps the account and store while delegates hear of the other device;
        // signedOut(false) afterwards drops them.
        signedOut(true);
        forEachChatDelegate([](auto *d) { d->didLoginFromOtherDevice(); });
        signedOut(false);
    } else if (op == QLatin1String("robots")) {
        // The lists are kept as compact JSON under store values, which robotList and groupList
        // parse back.
        if (auto s = store())
            s->setValue(QStringLiteral("robots"),
                        QJsonDocument(frame.value("list").toArray()).toJson(QJsonDocument::Compact));
    } else if (op == QLatin1String("groups")) {
        if (auto s = store())
            s->setValue(QStringLiteral("groups"),
                        QJsonDocument(frame.value("list").toArray()).toJson(QJsonDocument::Compact));
        const QList<Group> groups = groupList();
        forEachChatDelegate([&](auto *d) { d->didUpdateGroupList(groups, std::nullopt); });
    } else if (op == QLatin1String("room")) {
        const int req = frame.value("req").toInt();
        const Chatroom room{frame.value("room").toString(), frame.value("subject").toString()};
        // take removes the completion, so a repeated answer for the same req, or one for an
        // unknown req, reaches nobody.
        if (auto completion = m_roomRequests.take(req))
            completion(room, errorFromJson(frame.value("error")));
    } else if (op == QLatin1String("roomMember")) {
        const Chatroom room{frame.value("room").toString(), frame.value("subject").toString()};
        const QString who = frame.value("username").toString();
        if (frame.value("joined").toBool())
            forEachChatDelegate([&](auto *d) { d->didChatroomMemberJoined(room, who); });
        else
            forEachChatDelegate([&](auto *d) { d->didChatroomMemberLeft(room, who); });
    } else if (op == QLatin1String("roomRemoved")) {
        const Chatroom room{frame.value("room").toString(), frame.value("subject").toString()};
        forEachChatDelegate([&](auto *d) { d->didBeRemovedFromChatroom(room); });
    } else if (op == QLatin1String("call")) {
        handleCallFrame(frame);
    } else {
        qCDebug(lcIm) << "unknown frame" << op;
    }
}

// ---------------------------------------------------------------------------------------------
// Conversations

ConversationPtr ClientImpl::makeConversation(const std::shared_ptr<ImStore> &s,
                                             const ConversationKey &key)
{
    // The conversation reports unread changes through notifyUnreadChanged, so delegates hear of
    // them on a later turn.
    return std::make_shared<Conversation>(s, key.chatter, key.type,
                                          [this] { notifyUnreadChanged(); });
}

ConversationPtr ClientImpl::conversationForChatter(const QString &chatter, ConversationType type,
                                                   bool createIfNotExist)
{
    if (chatter.isEmpty())
        return {};
    auto s = store();
    if (!s)
        return {};
    const QString id = conversationId(chatter, type);
    {
        QMutexLocker lock(&m_stateMutex);
        // Dropped from the cache when the store has replaced its file since the last look.
        forgetConversationsOfReplacedStore(*s);
        if (auto it = m_conversations.constFind(id); it != m_conversations.cend())
            return it.value();
    }
    // The store is asked outside m_stateMutex; only the cache lookup and insert hold it.
    if (!s->hasConversation({chatter, type})) {
        if (!createIfNotExist)
            return {};
        s->ensureConversation({chatter, type});
    }
    ConversationPtr c = makeConversation(s, {chatter, type});
    QMutexLocker lock(&m_stateMutex);
    // The store was swapped meanwhile (another account, or a sign-out): the object is returned but
    // not cached for the new store.
    if (m_store != s)
        return c;
    // insert replaces an entry another thread added for the same id meanwhile, and returns this
    // one.
    return *m_conversations.insert(id, c);
}

QList<ConversationPtr> ClientImpl::conversations()
{
    QMutexLocker lock(&m_stateMutex);
    if (m_store)
        forgetConversationsOfReplacedStore(*m_store);
    return m_conversations.values();
}

void ClientImpl::forgetConversationsOfReplacedStore(const ImStore &s)
{
    // A damaged store was kept aside and a fresh one took its place: the conversations of the
    // old one are gone, as at a sign-in that found the damage.
    if (s.generation() != m_storeGeneration) {
        m_storeGeneration = s.generation();
        m_conversations.clear();
    }
}

QList<ConversationPtr> ClientImpl::loadAllConversationsFromDatabase(bool append2Chat)
{
    Q_UNUSED(append2Chat);
    auto s = store();
    if (!s)
        return {};
    QList<ConversationPtr> out;
    // A conversation object is made and cached for every stored conversation; append2Chat has no
    // effect.
    for (const ConversationKey &key : s->conversations()) {
        // A row without a chatter (written before such messages were refused) is no
        // conversation: it is left out, never kept as a null.
        if (ConversationPtr c = conversationForChatter(key.chatter, key.type, true))
            out.append(c);
    }
    return out;
}

bool ClientImpl::removeConversationsByChatters(const QStringList &chatters, bool deleteMessages,
                                               bool updateConversationList)
{
    Q_UNUSED(updateConversationList);
    auto s = store();
    if (!s)
        return false;
    bool unreadGone = false;
    for (const QString &chatter : chatters) {
        // Each chatter is tried under types 0, 1 and 2, so a name used for a chat and a group
        // loses both.
        for (int t = 0; t <= 2; ++t) {
            const ConversationKey key{chatter, ConversationType(t)};
            if (!s->hasConversation(key))
                continue;
            // Only unread messages that vanish with deleted messages trigger an unread
            // notification.
            unreadGone |= deleteMessages && s->unreadCount(key) > 0;
            s->removeConversation(key, deleteMessages);
            QMutexLocker lock(&m_stateMutex);
            m_conversations.remove(conversationId(chatter, key.type));
        }
    }
    if (unreadGone)
        notifyUnreadChanged();
    // True even when none of the chatters had a conversation; false only without a store.
    return true;
}

int ClientImpl::unreadMessagesCount()
{
    // One aggregate query: the badge asks on every refresh, and a conversation object per
    // chatter with a query each grows with the number of conversations.
    auto s = store();
    // Zero without an account's store.
    return s ? s->totalUnreadCount() : 0;
}

QList<Robot> ClientImpl::robotList()
{
    QList<Robot> out;
    if (auto s = store()) {
        // A missing or unparseable value gives an empty array, hence an empty list.
        for (const QJsonValue &v : QJsonDocument::fromJson(s->value("robots")).array()) {
            const QJsonObject o = v.toObject();
            out.append({o.value("username").toString(), o.value("nickname").toString()});
        }
    }
    return out;
}

QList<Group> ClientImpl::groupList()
{
    QList<Group> out;
    if (auto s = store()) {
        for (const QJsonValue &v : QJsonDocument::fromJson(s->value("groups")).array()) {
            const QJsonObject o = v.toObject();
            out.append({o.value("id").toString(), o.value("subject").toString(),
                        o.value("isPublic").toBool()});
        }
    }
    return out;
}

void ClientImpl::joinChatroom(const QString &chatroomId, ChatroomCompletion completion)
{
    roomRequest(QStringLiteral("joinRoom"), chatroomId, std::move(completion));
}

void ClientImpl::leaveChatroom(const QString &chatroomId, ChatroomCompletion completion)
{
    roomRequest(QStringLiteral("leaveRoom"), chatroomId, std::move(completion));
}

void ClientImpl::roomRequest(const QString &op, const QString &chatroomId,
                             ChatroomCompletion completion)
{
    // Answered by a "room" frame carrying the same req; the completion is called from onFrame.
    post([this, op, chatroomId, completion] {
        if (!m_loggedIn || !m_socket) {
            if (completion)
                completion({chatroomId, {}}, makeError(ErrorNotLogin, "Not logged in"));
            return;
        }
        // Request numbers count up per client, so answers to overlapping requests are told apart.
        const int req = m_nextRequest++;
        if (completion)
            m_roomRequests.insert(req, completion);
        sendFrame({{"op", op}, {"room", chatroomId}, {"req", req}});
    });
}

// ---------------------------------------------------------------------------------------------
// Messages

QJsonObject ClientImpl::messageToWire(const Message &m) const
{
    QJsonArray bodies;
    for (const MessageBody &b : m.messageBodies)
        bodies.append(b.toJson(false));
    // The millisecond timestamp goes as a JSON double, exact for integers up to 2^53; ext is added
    // only when the message has one.
    QJsonObject o{{"id", m.messageId},
                  {"from", m.from},
                  {"to", m.to},
                  {"chatType", int(m.messageType)},
                  {"ts", double(m.timestamp)},
                  {"encrypted", m.requireEncryption},
                  {"bodies", bodies}};
    if (m.ext)
        o["ext"] = QJsonObject::fromVariantMap(*m.ext);
    return o;
}

MessagePtr ClientImpl::messageFromWire(const QJsonObject &o) const
{
    return im::messageFromWire(o);
}

namespace {

// A picture kept for a message, written all or nothing: a file cut short by a full disk would
// be sent as the picture.
bool writeJpeg(const QString &path, const QImage &image, int quality)
{
    // Encoded into memory first, so a failed encode writes no file; writeWholeFile then writes all
    // of it or nothing.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    return writer.write(image) && platform::writeWholeFile(path, bytes);
}

}  // namespace

// Changes the message in place: a valid id, the current account as sender, a chatter, a timestamp,
// read and Delivering, then a copy of each attachment under attachmentPath.
void ClientImpl::prepareOutgoing(const MessagePtr &m)
{
    if (!Message::isValidMessageId(m->messageId))
        m->messageId = Message::newMessageId();
    m->from = account();
    if (m->conversationChatter.isEmpty())
        m->conversationChatter = m->to;
    if (m->timestamp <= 0)
        m->timestamp = QDateTime::currentMSecsSinceEpoch();
    m->isRead = true;
    m->deliveryState = MessageDeliveryState::Delivering;
    for (MessageBody &b : m->messageBodies) {
        if (!b.hasAttachment())
            continue;
        // Outgoing files are kept under the message id, so the attachment outlives the
        // recording or the picked file it came from.
        const QString target = attachmentPath(*m, false);
        if (target.isEmpty())
            continue;
        if (b.type == MessageBodyType::Image && !b.image.isNull()) {
            // compressionQuality is a fraction: 0.6 gives quality 60, 1.5 is held at 100. The
            // image in memory is released even if the write failed.
            if (writeJpeg(target, b.image, qBound(0, int(b.compressionQuality * 100), 100)))
                b.localPath = target;
            b.size = b.image.size();
            b.image = QImage();
        } else if (!b.localPath.isEmpty() && b.localPath != target) {
            // QFile::copy does not overwrite an existing file, so the target is removed first; on
            // a failed copy localPath still names the original file.
            QFile::remove(target);
            if (QFile::copy(b.localPath, target))
                b.localPath = target;
        }
        // The length of whatever file localPath names, 0 if there is none.
        b.fileLength = QFileInfo(b.localPath).size();
        b.attachmentDownloadStatus = AttachmentDownloadStatus::Successed;
        if (b.type == MessageBodyType::Image) {
            QImage image(b.localPath);
            if (!image.isNull()) {
                b.size = image.size();
                // E.g. 800 x 600 becomes 200 x 150; 150 x 100 is kept as it is.
                const QImage thumb = image.width() > kThumbnailSide || image.height() > kThumbnailSide
                                         ? image.scaled(kThumbnailSide, kThumbnailSide,
                                                        Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation)
                                         : image;
                const QString thumbPath = attachmentPath(*m, true);
                if (writeJpeg(thumbPath, thumb, 70)) {
                    b.thumbnailLocalPath = thumbPath;
                    b.thumbnailSize = thumb.size();
                    b.thumbnailDownloadStatus = AttachmentDownloadStatus::Successed;
                }
            }
        } else if (b.type == MessageBodyType::Video && b.thumbnailLocalPath.isEmpty()) {
            // No decoder here: the video's picture is a poster of its own size, which both
            // sides show until the movie is played.
            const QImage poster = videoPoster();
            const QString thumbPath = attachmentPath(*m, true);
            if (writeJpeg(thumbPath, poster, 80)) {
                b.thumbnailLocalPath = thumbPath;
                b.thumbnailSize = poster.size();
                b.thumbnailDownloadStatus = AttachmentDownloadStatus::Successed;
                if (b.size.isEmpty())
                    b.size = poster.size();
            }
        }
    }
}

// Returns the same pointer at once. The message is stored before it goes out, so it shows as
// Delivering; every failure is reported to delegates on a later turn.
MessagePtr ClientImpl::sendAsync(const MessagePtr &message, ProgressCallback progress)
{
    Q_UNUSED(progress);
    if (!message)
        return message;
    auto s = store();
    if (!s || !m_loggedIn) {
        // Given an id so that the failure report names a valid message.
        if (!Message::isValidMessageId(message->messageId))
            message->messageId = Message::newMessageId();
        post([this, message] {
            failMessage(message, makeError(ErrorNotLogin, QStringLiteral("Not logged in")));
        });
        return message;
    }
    prepareOutgoing(message);
    s->insertMessage(*message);
    post([this, message] { transmit(message); });
    return message;
}

// No prepareOutgoing: the id, sender and attachment paths stay as they were, and a message missing
// from the store is inserted.
MessagePtr ClientImpl::resendAsync(const MessagePtr &message, ProgressCallback progress)
{
    Q_UNUSED(progress);
    if (!message)
        return message;
    auto s = store();
    if (!s || !m_loggedIn) {
        post([this, message] {
            failMessage(message, makeError(ErrorNotLogin, QStringLiteral("Not logged in")));
        });
        return message;
    }
    message->deliveryState = MessageDeliveryState::Delivering;
    if (!s->updateMessage(*message))
        s->insertMessage(*message);
    post([this, message] { transmit(message); });
    return message;
}

void ClientImpl::transmit(const MessagePtr &message)
{
    // Checked again on the object's turn, as the state may have changed since sendAsync.
    if (!m_loggedIn) {
        failMessage(message, makeError(ErrorNotLogin, QStringLiteral("Not logged in")));
        return;
    }
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        failMessage(message, makeError(ErrorServerNotReachable, QStringLiteral("Not connected")));
        return;
    }
    queueSend(message);
}

void ClientImpl::queueSend(const MessagePtr &message)
{
    // The answer timer runs from queueing, so time spent uploading attachments counts towards
    // answerWaitMs.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    const QString id = message->messageId;
    connect(timer, &QTimer::timeout, this, [this, id] { answerOverdue(id); });
    timer->start(answerWaitMs());
    // A second send of the same id replaces its entry and timer, and its place in the outbox moves
    // to the end.
    if (auto old = m_pendingSends.take(id); old.timer)
        old.timer->deleteLater();
    // written starts false and turns true once a frame reaches a connected socket.
    m_pendingSends.insert(id, {message, timer, false});
    m_overdue.remove(id);
    m_outbox.removeIf([&](const MessagePtr &m) { return m->messageId == id; });
    m_outbox.append(message);
    pumpOutbox();
}

void ClientImpl::sendAgainInOrder(QList<MessagePtr> messages)
{
    // In the order they were written, as the relay would have had them.
    std::stable_sort(messages.begin(), messages.end(), [](const MessagePtr &a, const MessagePtr &b) {
        // stable_sort keeps the given order among messages with equal timestamps.
        return a->timestamp < b->timestamp;
    });
    for (const MessagePtr &m : std::as_const(messages))
        queueSend(m);
}

void ClientImpl::answerOverdue(const QString &messageId)
{
    if (!m_pendingSends.contains(messageId))
        return;
    // Marked overdue even when no ping goes out, so the ping answer in progress or the next
    // sign-in covers it.
    m_overdue.insert(messageId);
    if (m_pendingLogin || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState ||
        m_pongTimer->isActive())
        return;  // a sign-in under way, or a question already out, takes care of it
    // One ping for all messages overdue at once; the relay's pong reaches relayAnswered.
    m_socket->ping();
    m_pongTimer->start(pongWaitMs());
}

void ClientImpl::relayAnswered()
{
    // A pong that comes when no question is out is ignored.
    if (!m_pongTimer->isActive())
        return;
    m_pongTimer->stop();
    QList<MessagePtr> again;
    for (const QString &id : std::exchange(m_overdue, {})) {
        const auto it = m_pendingSends.find(id);
        if (it == m_pendingSends.end())
            continue;
        // The relay is there but did not answer: a written message is queued again with a fresh
        // timer; one still uploading only gets its timer restarted.
        if (it->written)
            again.append(it->message);
        else if (it->timer)
            it->timer->start(answerWaitMs());  // still uploading its attachments
    }
    sendAgainInOrder(std::move(again));
}

void ClientImpl::relaySilent()
{
    // A sign-in under way has its own timer and is left alone.
    if (!m_socket || m_pendingLogin)
        return;
    qCInfo(lcIm) << "the relay answers nothing: connecting again";
    // Signals are cut before abort, so onDisconnected does not run; connectionLost is called
    // directly instead.
    QWebSocket *socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (m_loggedIn)
        connectionLost();
}

void ClientImpl::sendUnansweredAgain()
{
    QList<MessagePtr> again;
    // Pending sends in memory, then the store's messages awaiting an answer that are not among
    // them, each once, all queued again in timestamp order.
    for (const PendingSend &send : std::as_const(m_pendingSends))
        again.append(send.message);
    if (auto s = store()) {
        for (const MessagePtr &m : s->messagesAwaitingAnswer(account())) {
            if (!m_pendingSends.contains(m->messageId))
                again.append(m);
        }
    }
    sendAgainInOrder(std::move(again));
}

// Messages leave in the order they were handed over: a text sent after a picture does not
// overtake it while the picture uploads.
void ClientImpl::pumpOutbox()
{
    // Guards against re-entry: uploadThenSend may finish at once and call outboxStepDone, whose
    // nested pumpOutbox returns here, and the outer loop goes on because m_outboxBusy was cleared.
    if (m_outboxPumping)
        return;
    m_outboxPumping = true;
    while (!m_outboxBusy && !m_outbox.isEmpty()) {
        const MessagePtr next = m_outbox.takeFirst();
        // A message completed or failed meanwhile has no pending entry and is skipped.
        if (!m_pendingSends.contains(next->messageId))
            continue;
        m_outboxBusy = true;
        uploadThenSend(next, 0, true);
    }
    m_outboxPumping = false;
}

void ClientImpl::outboxStepDone()
{
    m_outboxBusy = false;
    pumpOutbox();  // inside the loop above this only frees the way
}

// Uploads every attachment that has no server copy yet (thumbnail first), then sends the
// message frame.
void ClientImpl::uploadThenSend(const MessagePtr &message, int bodyIndex, bool thumbnail)
{
    // The message was completed, failed or reset meanwhile: the outbox moves on.
    if (!m_pendingSends.contains(message->messageId)) {
        outboxStepDone();
        return;
    }
    // For each body the thumbnail is checked first, then the main file; moving to the next body
    // sets thumbnail back to true. E.g. an image with neither copy uploaded: the thumbnail goes
    // first, its reply resumes with thumbnail false and uploads the main file, and that reply
    // resumes at the same body, finds both uploaded and moves on.
    for (; bodyIndex < message->messageBodies.size(); ++bodyIndex, thumbnail = true) {
        MessageBody &b = message->messageBodies[bodyIndex];
        if (!b.hasAttachment())
            continue;
        if (thumbnail && b.hasThumbnail() && b.thumbnailRemotePath.isEmpty() &&
            !b.thumbnailLocalPath.isEmpty())
            break;
        thumbnail = false;
        if (b.remotePath.isEmpty() && !b.localPath.isEmpty())
            break;
    }
    if (bodyIndex >= message->messageBodies.size()) {
        // The store keeps the remote paths before the frame goes out.
        if (auto s = store())
            s->updateMessage(*message);
        const QByteArray frame =
            QJsonDocument(QJsonObject{{"op", "send"}, {"message", messageToWire(*message)}})
                .toJson(QJsonDocument::Compact);
        // An oversize message fails with ErrorMessageInvalid here instead of only being refused by
        // sendText.
        if (frame.size() > kMaxFrameBytes) {
            completeSend(message->messageId, makeError(ErrorMessageInvalid,
                                                       QStringLiteral("Message too long to send")));
            outboxStepDone();
            return;
        }
        const bool written = sendText(frame);
        if (const auto it = m_pendingSends.find(message->messageId); it != m_pendingSends.end())
            it->written |= written;
        outboxStepDone();
        return;
    }
    const MessageBody &b = message->messageBodies[bodyIndex];
    const QString path = thumbnail ? b.thumbnailLocalPath : b.localPath;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        completeSend(message->messageId,
                     makeError(ErrorAttachmentNotFound, QStringLiteral("Attachment not found")));
        outboxStepDone();
        return;
    }
    QNetworkRequest req(httpUrl(QStringLiteral("/im/files")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    {
        QMutexLocker lock(&m_stateMutex);
        // Each upload carries the token received at sign-in.
        req.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    }
    // The whole file is read into memory for the request.
    QNetworkReply *reply = m_nam->post(req, file.readAll());
    connect(reply, &QNetworkReply::finished, this, [this, reply, message, bodyIndex, thumbnail] {
        reply->deleteLater();
        const QJsonObject o = QJsonDocument::fromJson(reply->readAll()).object();
        const QString url = o.value("url").toString();
        // Success is judged only by a non-empty "url" in the JSON answer; any other reply,
        // whatever its status, fails the message.
        if (url.isEmpty()) {
            completeSend(message->messageId,
                         makeError(ErrorAttachmentUploadFailure,
                                   QStringLiteral("Attachment upload failed")));
            outboxStepDone();
            return;
        }
        MessageBody &body = message->messageBodies[bodyIndex];
        if (thumbnail)
            body.thumbnailRemotePath = url;
        else
            body.remotePath = url;
        // Resumes at the same body with thumbnail toggled, as traced above.
        uploadThenSend(message, bodyIndex, !thumbnail);
    });
}

void ClientImpl::completeSend(const QString &messageId, const OptionalError &error)
{
    // An id with no pending entry (already completed, or never sent from here) does nothing.
    auto pending = m_pendingSends.take(messageId);
    if (!pending.message)
        return;
    m_overdue.remove(messageId);
    if (pending.timer)
        pending.timer->deleteLater();
    if (error) {
        failMessage(pending.message, *error);
        return;
    }
    // Delivered is stored before delegates hear of it.
    pending.message->deliveryState = MessageDeliveryState::Delivered;
    if (auto s = store())
        s->updateMessage(*pending.message);
    const MessagePtr m = pending.message;
    forEachChatDelegate([&](auto *d) { d->didSendMessage(m, std::nullopt); });
}

void ClientImpl::failMessage(const MessagePtr &message, const Error &error)
{
    message->deliveryState = MessageDeliveryState::Failure;
    if (auto s = store())
        s->updateMessage(*message);
    qCInfo(lcIm) << "message" << message->messageId << "failed:" << error.code
                 << error.description;
    // Delegates hear the failure twice: as a send result carrying the error, and as a failure by
    // id and chatter.
    forEachChatDelegate([&](auto *d) { d->didSendMessage(message, error); });
    forEachChatDelegate([&](auto *d) {
        d->didFailToSendMessage(message->messageId, message->conversationChatter, error);
    });
}

bool ClientImpl::insertWithoutSending(const MessagePtr &message)
{
    auto s = store();
    if (!message || !s)
        return false;
    if (!Message::isValidMessageId(message->messageId))
        message->messageId = Message::newMessageId();
    if (message->from.isEmpty())
        message->from = account();
    if (message->conversationChatter.isEmpty())
        message->conversationChatter = message->from == account() ? message->to : message->from;
    if (message->timestamp <= 0)
        message->timestamp = QDateTime::currentMSecsSinceEpoch();
    const bool inserted = s->insertMessage(*message);
    // The conversation is made only when the store really inserted the message.
    if (inserted)
        conversationForChatter(message->conversationChatter, message->messageType, true);
    if (inserted && !message->isRead)
        notifyUnreadChanged();
    return inserted;
}

void ClientImpl::sendReadAck(const MessagePtr &message)
{
    // Our own messages and ones already receipted are skipped.
    if (!message || message->isReadAcked || message->from == account())
        return;
    // Marked and stored at once; the frame goes out on the object's turn, under the id the message
    // has on the wire.
    message->isReadAcked = true;
    if (auto s = store())
        s->markReadAcked(message->messageId);
    const QJsonObject frame{{"op", "readAck"}, {"id", message->idOnWire()}, {"to", message->from}};
    post([this, frame] { sendFrame(frame); });
}

void ClientImpl::handleReadAck(const QJsonObject &frame)
{
    const QString id = frame.value("id").toString();
    auto s = store();
    if (!s)
        return;
    // A receipt counts only for our message, from the party it went to.
    const MessagePtr m = s->messageFromSender(account(), id);
    if (!m || m->to != frame.value("from").toString())
        return;
    s->markReadAcked(m->messageId);
    ReceiptMessage receipt{m->messageId, m->conversationChatter, frame.value("from").toString(),
                           wholeNumber(frame.value("ts"))};
    forEachChatDelegate([&](auto *d) { d->didReceiveHasReadResponse(receipt); });
}

bool ClientImpl::updateMessageExt(const MessagePtr &message)
{
    auto s = store();
    return message && s && s->updateExt(message->messageId, message->ext);
}

void ClientImpl::acknowledgeTaken(const MessageKey &key)
{
    m_acks->addTaken(key);
}

void ClientImpl::handleAcknowledged(const QJsonArray &pairs, bool confirmed)
{
    QList<MessageKey> keys;
    for (const QJsonValue &v : pairs) {
        const QJsonArray pair = v.toArray();
        // Malformed pairs are skipped, e.g. ["u1"] or [1, "m7"].
        if (pair.size() == 2 && pair.at(0).isString() && pair.at(1).isString())
            keys.append({pair.at(0).toString(), pair.at(1).toString()});
    }
    m_acks->answered(keys, confirmed);
}

namespace {
MessageKey keyOf(const QJsonObject &wire)
{
    return {wire.value("from").toString(), wire.value("id").toString()};
}
}  // namespace

void ClientImpl::handleIncoming(const QJsonObject &wire)
{
    auto s = store();
    const MessagePtr m = messageFromWire(wire);
    if (!m) {
        qCWarning(lcIm) << "dropped a malformed message";
        // Taken, so that the relay does not offer it again and again.
        if (s)
            acknowledgeTaken(keyOf(wire));
        return;
    }
    const MessageBody *body = m->firstBody();
    // Command messages are never stored: delegates hear of them, then they are acknowledged.
    if (body && body->type == MessageBodyType::Command) {
        forEachChatDelegate([&](auto *d) { d->didReceiveCmdMessage(m); });
        if (s)
            acknowledgeTaken({m->from, m->messageId});
        return;
    }
    // Without a store nothing is acknowledged, so the relay keeps the message and offers it again.
    if (!s)
        return;
    const ImStore::Filed filed = s->insertIncoming(*m);
    // Already stored (sent again after a lost acknowledgement), or removed by the teacher since:
    // taken. Not stored at all (the disk refused it): left with the relay, which offers it again.
    if (filed != ImStore::Filed::Failed)
        m_acks->owed();
    if (filed != ImStore::Filed::Stored)
        return;
    // A message of a new party opens its conversation, as the service's own client does.
    conversationForChatter(m->conversationChatter, m->messageType, true);
    // Delegates hear of a message only when it was newly stored.
    forEachChatDelegate([&](auto *d) { d->didReceiveMessage(m); });
    forEachChatDelegate([](auto *d) { d->didUnreadMessagesCountChanged(); });
}

void ClientImpl::handleOffline(const QJsonArray &list)
{
    QList<MessagePtr> chats;
    QList<MessagePtr> commands;
    auto s = store();
    if (!s)
        return;
    // Held already, or removed by the teacher before the relay forgot it: taken again.
    bool takenAgain = false;
    // The whole list is written in one batch, committed by endBatch.
    s->beginBatch();
    for (const QJsonValue &v : list) {
        const MessagePtr m = messageFromWire(v.toObject());
        if (!m) {
            acknowledgeTaken(keyOf(v.toObject()));  // taken, not to come again
            continue;
        }
        const MessageBody *body = m->firstBody();
        if (body && body->type == MessageBodyType::Command)
            commands.append(m);
        else if (const ImStore::Filed filed = s->insertIncoming(*m); filed == ImStore::Filed::Stored)
            chats.append(m);
        else
            takenAgain |= filed != ImStore::Filed::Failed;
    }
    // Not committed (the disk refused it): only what the store holds all the same is taken;
    // the rest stays with the relay, which offers it again at the next sign-in.
    if (!s->endBatch()) {
        const qsizetype offered = chats.size();
        // After a failed commit each stored message is looked up by id again, and only those found
        // stay in the list.
        chats.removeIf([&](const MessagePtr &m) { return !s->messageById(m->messageId); });
        qCWarning(lcIm) << "offline messages not stored, left with the relay:"
                        << offered - chats.size();
    }
    // What the store owes for them is acknowledged from the store, as committed.
    if (!chats.isEmpty() || takenAgain)
        m_acks->owed();
    for (const MessagePtr &m : std::as_const(chats))
        conversationForChatter(m->conversationChatter, m->messageType, true);
    if (chats.isEmpty() && commands.isEmpty())
        return;
    // Delegates hear the offline round only when it held a chat message or a command.
    forEachChatDelegate([](auto *d) { d->willReceiveOfflineMessages(); });
    if (!chats.isEmpty())
        forEachChatDelegate([&](auto *d) { d->didReceiveOfflineMessages(chats); });
    for (const MessagePtr &c : commands) {
        forEachChatDelegate([&](auto *d) { d->didReceiveCmdMessage(c); });
        // Each command is acknowledged after its delegates were called.
        acknowledgeTaken({c->from, c->messageId});
    }
    forEachChatDelegate([&](auto *d) { d->didFinishedReceiveOfflineMessages(chats); });
    if (!chats.isEmpty())
        forEachChatDelegate([](auto *d) { d->didUnreadMessagesCountChanged(); });
}

// ---------------------------------------------------------------------------------------------
// Attachments

void ClientImpl::fetchAttachment(const MessagePtr &message, ProgressCallback progress,
                                 MessageCompletion completion)
{
    post([=, this] { fetch(message, false, progress, completion); });
}

void ClientImpl::fetchThumbnail(const MessagePtr &message, ProgressCallback progress,
                                MessageCompletion completion)
{
    post([=, this] { fetch(message, true, progress, completion); });
}

void ClientImpl::fetch(const MessagePtr &message, bool thumbnail, ProgressCallback progress,
                       MessageCompletion completion)
{
    // A failure marks the first body's download as Failed, stores it, tells delegates, then calls
    // the completion.
    auto fail = [=, this](int code, const QString &text) {
        const Error error = makeError(code, text);
        if (message && !message->messageBodies.isEmpty()) {
            MessageBody &b = message->messageBodies.first();
            (thumbnail ? b.thumbnailDownloadStatus : b.attachmentDownloadStatus) =
                AttachmentDownloadStatus::Failed;
            if (auto s = store())
                s->updateMessage(*message);
            forEachChatDelegate([&](auto *d) { d->didMessageAttachmentsStatusChanged(message, error); });
        }
        if (completion)
            completion(message, error);
    };
    // No attachment to fetch: the completion hears of it, but the message is not marked and
    // delegates are not told.
    if (!message || message->messageBodies.isEmpty() ||
        !message->messageBodies.first().hasAttachment() ||
        (thumbnail && !message->messageBodies.first().hasThumbnail())) {
        if (completion)
            completion(message, makeError(ErrorAttachmentNotFound, "No attachment"));
        return;
    }
    if (!m_loggedIn) {
        fail(ErrorNotLogin, QStringLiteral("Not logged in"));
        return;
    }
    MessageBody &b = message->messageBodies.first();
    // Only the first body's attachment is fetched.
    const QUrl url(thumbnail ? b.thumbnailRemotePath : b.remotePath);
    // Only our own file server is asked: a peer cannot send us to another address.
    if (!isOurFileUrl(url)) {
        fail(ErrorIllegalUri, QStringLiteral("Attachment address refused"));
        return;
    }
    const QString target = attachmentPath(*message, thumbnail);
    if (target.isEmpty()) {
        fail(ErrorMessageInvalid, QStringLiteral("Message id cannot name a file"));
        return;
    }
    (thumbnail ? b.thumbnailDownloadStatus : b.attachmentDownloadStatus) =
        AttachmentDownloadStatus::Downloading;
    if (auto s = store())
        s->updateMessage(*message);
    QNetworkRequest req(url);
    {
        QMutexLocker lock(&m_stateMutex);
        req.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    }
    QNetworkReply *reply = m_nam->get(req);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, message, progress](qint64 received, qint64 total) {
                // An unknown total (0 or less) gives a fraction of 0.
                const double fraction = total > 0 ? double(received) / double(total) : 0.0;
                if (progress)
                    progress(fraction);
                forEachChatDelegate(
                    [&](auto *d) { d->didFetchingMessageAttachments(message, fraction); });
            });
    connect(reply, &QNetworkReply::finished, this, [=, this] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Any status other than 200 fails: 404 as not found, the rest as the server not reachable.
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            fail(status == 404 ? ErrorAttachmentNotFound : ErrorServerNotReachable,
                 QStringLiteral("Attachment download failed"));
            return;
        }
        const QByteArray bytes = reply->readAll();
        // Runs on the main thread once the file is written, or not.
        const auto written = [=, this](bool whole) {
            if (!whole) {
                fail(ErrorAttachmentNotFound, QStringLiteral("Cannot write the attachment"));
                return;
            }
            MessageBody &body = message->messageBodies.first();
            if (thumbnail) {
                body.thumbnailLocalPath = target;
                body.thumbnailDownloadStatus = AttachmentDownloadStatus::Successed;
            } else {
                // The length of the copy kept: a copy found shorter or longer later is damaged.
                body.fileLength = bytes.size();
                body.localPath = target;
                body.attachmentDownloadStatus = AttachmentDownloadStatus::Successed;
            }
            if (auto s = store())
                s->updateMessage(*message);
            forEachChatDelegate(
                [&](auto *d) { d->didMessageAttachmentsStatusChanged(message, std::nullopt); });
            if (completion)
                completion(message, std::nullopt);
        };
        // All or nothing: a copy cut short by a full disk would pass for the attachment. Written
        // beside the main thread, which a flush to the disk would hold (a chat paged through
        // fetches many thumbnails).
        const QPointer<ClientImpl> self(this);
        // The QPointer drops the result when the client was deleted before the write finished.
        QThreadPool::globalInstance()->start([self, target, bytes, written] {
            const bool whole = platform::writeWholeFile(target, bytes);
            platform::runOnMain([self, whole, written] {
                if (self)
                    written(whole);
            });
        });
    });
}

}  // namespace im
