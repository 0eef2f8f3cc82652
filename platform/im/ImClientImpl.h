#pragma once

// The client's implementation: store access on the caller's thread, network on the main
// thread (one WebSocket to the stand-in and its HTTP file routes), delegates on the main thread.

#include "platform/core/NetworkAccess.h"
#include "platform/im/AckQueue.h"
#include "platform/im/ImClient.h"
#include "platform/im/ImStore.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <atomic>

namespace im {

class ClientImpl final : public QObject, public Client, public ChatManager, public CallManager
{
    Q_OBJECT
public:
    explicit ClientImpl(const QString &storeRoot);
    ~ClientImpl() override;

    // Client
    void registerSDKWithAppKey(const QString &appKey, const QString &apnsCertName) override;
    void loginWithUsername(const QString &username, const QString &password,
                           LoginCompletion completion) override;
    void logoffWithUnbindDeviceToken(bool unbindDeviceToken, LoginCompletion completion) override;
    bool isLoggedIn() const override;
    ConnectionState connectionState() const override { return m_connectionState; }
    void openStoreOfAccount(const QString &username) override;
    QVariantMap loginInfo() const override;
    void updatePushOptions(const PushOptions &options) override;
    PushOptions pushOptions() const override;
    ChatManager &chatManager() override { return *this; }
    CallManager &callManager() override { return *this; }
    QString attachmentPath(const Message &message, bool thumbnail) const override;

    // ChatManager
    void addDelegate(ChatManagerDelegate *delegate) override;
    void removeDelegate(ChatManagerDelegate *delegate) override;
    ConversationPtr conversationForChatter(const QString &chatter, ConversationType type,
                                           bool createIfNotExist) override;
    QList<ConversationPtr> conversations() override;
    QList<ConversationPtr> loadAllConversationsFromDatabase(bool append2Chat) override;
    bool removeConversationsByChatters(const QStringList &chatters, bool deleteMessages,
                                       bool updateConversationList) override;
    int unreadMessagesCount() override;
    ConversationChanges conversationChangesSince(const ConversationsMark &mark) override;
    MessagePtr sendAsync(const MessagePtr &message, ProgressCallback progress) override;
    MessagePtr resendAsync(const MessagePtr &message, ProgressCallback progress) override;
    bool insertWithoutSending(const MessagePtr &message) override;
    void sendReadAck(const MessagePtr &message) override;
    bool updateMessageExt(const MessagePtr &message) override;
    void fetchAttachment(const MessagePtr &message, ProgressCallback progress,
                         MessageCompletion completion) override;
    void fetchThumbnail(const MessagePtr &message, ProgressCallback progress,
                        MessageCompletion completion) override;
    QList<Robot> robotList() override;
    QList<Group> groupList() override;
    void joinChatroom(const QString &chatroomId, ChatroomCompletion completion) override;
    void leaveChatroom(const QString &chatroomId, ChatroomCompletion completion) override;

    // CallManager
    void addDelegate(CallManagerDelegate *delegate) override;
    void removeDelegate(CallManagerDelegate *delegate) override;
    CallSessionPtr startVoiceCall(const QString &chatter, int timeoutSeconds,
                                  OptionalError *error) override;
    CallSessionPtr startVideoCall(const QString &chatter, int timeoutSeconds,
                                  OptionalError *error) override;
    OptionalError answerCall(const QString &sessionId) override;
    OptionalError endCall(const QString &sessionId, CallReason reason) override;
    OptionalError markCallSession(const QString &sessionId, bool isSilence) override;
    void processPreviewData(const char *data, int width, int height) override;
    CallStatistics statistics(const QString &sessionId) override;
    QWidget *createRemoteVideoView(const QString &sessionId, QWidget *parent) override;

    // Drops the connection, the signed-in account, its store and everything waiting (work already
    // posted included), without a word to anyone: the state of a fresh process (the shared
    // client on a new root). Delegates stay registered.
    void forgetEverything();
    // The quit: as forgetEverything(), and the store closed (its log taken into the file).
    void applicationWillTerminate() override;

    // Every live client, so a dying delegate can leave them all.
    static void forgetChatDelegate(ChatManagerDelegate *delegate);
    static void forgetCallDelegate(CallManagerDelegate *delegate);

    // Handles `text` as a frame from the relay, as if it had come on the connection (the fuzz
    // target feeds the frame dispatcher this way, without a socket in between).
    void receiveFrame(const QString &text) { onFrame(text); }

private:
    struct PendingLogin {
        QString username;
        QString password;
        LoginCompletion completion;
        bool isReconnect = false;
    };
    struct PendingLogout {
        QVariantMap info;
        LoginCompletion completion;
    };
    struct PendingSend {
        MessagePtr message;
        QPointer<QTimer> timer;  // the wait for the relay's answer
        // It went out on a connection: whether the relay has it is known only from its answer.
        bool written = false;
    };

    // Runs `fn` on the main thread, later (never inside the caller).
    void post(std::function<void()> fn);
    // Ends a sign-out once the relay has confirmed it (or went away, or took too long).
    void finishLogout();
    void forEachChatDelegate(const std::function<void(ChatManagerDelegate *)> &fn);
    void forEachCallDelegate(const std::function<void(CallManagerDelegate *)> &fn);

    std::shared_ptr<ImStore> store() const;
    QString account() const;
    QString accountFolder(const QString &account) const;
    QUrl serverUrl() const;
    QUrl httpUrl(const QString &path) const;
    bool isOurFileUrl(const QUrl &url) const;
    ConversationPtr makeConversation(const std::shared_ptr<ImStore> &store,
                                     const ConversationKey &key);
    void notifyUnreadChanged();
    // The stored conversations changed (any thread): the delegates are told once, later.
    void conversationsChanged();
    // The account's store is let go (the lock of the state held, or taken).
    void dropStore();
    void dropStoreLocked();

    // Connection (main thread).
    void openSocket();
    void closeSocket();
    void onConnected();
    void onDisconnected();
    // Logs why the relay closed the connection, when it said.
    void noteClose(const QWebSocket &socket);
    void onFrame(const QString &text);
    // A frame taken from the connection is handled on a turn of the event loop of its own, in
    // the order the frames came: a catch-up's pages come many at once, and handled back to back
    // they would hold the main thread for as long as the whole catch-up takes (the window still,
    // the connection's own time limit for the rest of a frame passed, and the connection lost).
    void takeFrame(QWebSocket *socket, const QString &text);
    void handleNextFrame();
    void postFrameTurn();
    // What the connection brought before it closed is handled first, at once and in order.
    void handleTakenFrames();
    // Under m_stateMutex.
    void forgetConversationsOfReplacedStore(const ImStore &s);
    // False when there is no connection to send it on, or the frame is longer than the relay
    // takes.
    bool sendFrame(const QJsonObject &frame);
    bool sendText(const QByteArray &frame);
    void finishLogin(const OptionalError &error, const QString &token);
    void signedOut(bool keepStore);
    void scheduleReconnect();
    // The store of `username`, opened unless it is open already (`opened` says which); false
    // when it cannot be opened.
    bool useStoreOf(const QString &username, bool *opened = nullptr);
    void setConnectionState(ConnectionState state);

    // Messages (main thread).
    void prepareOutgoing(const MessagePtr &message);
    void transmit(const MessagePtr &message);
    void pumpOutbox();
    void outboxStepDone();
    void uploadThenSend(const MessagePtr &message, int bodyIndex, bool thumbnail);
    void completeSend(const QString &messageId, const OptionalError &error);
    // A message sent on its way (again): into the outbox, with its wait for the answer.
    void queueSend(const MessagePtr &message);
    // Messages sent on their way again, oldest first.
    void sendAgainInOrder(QList<MessagePtr> messages);
    // No answer within the wait: whether the relay is there at all is asked (a ping). While
    // the connection is there, an answer may still come; a message is failed only by the
    // relay's answer, or when it never left.
    void answerOverdue(const QString &messageId);
    // The relay answered the ping: what it has not answered goes again, with the same id (the
    // relay delivers an id once, and answers it again).
    void relayAnswered();
    // The relay did not answer the ping either: the connection counts as lost.
    void relaySilent();
    // The connection is gone while signed in: messages on their way stay so, and go again on
    // the next connection; it is made again shortly.
    void connectionLost();
    // After a sign-in: every message still without an answer goes again, with its id; those of
    // an earlier run too (the store keeps them as delivering).
    void sendUnansweredAgain();
    // The relay keeps a message until we say it is in our store (on the disk: AckQueue), or
    // taken without storing it (a command, a malformed message).
    void acknowledgeTaken(const MessageKey &key);
    // The relay's answer to an acknowledgement ({"op": "acked"}): `confirmed` when it forgot the
    // messages, else it could not make that durable and may offer them again.
    void handleAcknowledged(const QJsonArray &pairs, bool confirmed);
    void failMessage(const MessagePtr &message, const Error &error);
    MessagePtr messageFromWire(const QJsonObject &o) const;
    QJsonObject messageToWire(const Message &m) const;
    void handleIncoming(const QJsonObject &wire);
    void handleOffline(const QJsonArray &list);
    void handleReadAck(const QJsonObject &frame);
    void fetch(const MessagePtr &message, bool thumbnail, ProgressCallback progress,
               MessageCompletion completion);

    void roomRequest(const QString &op, const QString &chatroomId, ChatroomCompletion completion);

    // Calls (main thread).
    CallSessionPtr startCall(const QString &chatter, CallType type, int timeoutSeconds,
                             OptionalError *error);
    void handleCallFrame(const QJsonObject &frame);
    void reportCall(const CallSessionPtr &session, CallReason reason, const OptionalError &error);
    void dropCall(const QString &sessionId);
    // Runs `fn` on the main thread with the call `sessionId`, or answers "no such call".
    OptionalError withCall(const QString &sessionId,
                           const std::function<OptionalError(const CallSessionPtr &)> &fn);

    QString m_storeRoot;  // empty: the app's root folder of the moment
    QString m_appKey;
    platform::NetworkAccess m_nam{this};
    QWebSocket *m_socket = nullptr;
    QList<QString> m_frames;          // taken from m_framesOf, not handled yet
    QPointer<QWebSocket> m_framesOf;  // frames of another connection than m_socket are dropped
    bool m_frameTurnPosted = false;
    QTimer *m_reconnectTimer = nullptr;
    int m_reconnectDelayMs = 500;
    QString m_closeToldOf;  // the relay's last close logged, code and reason
    std::optional<PendingLogin> m_pendingLogin;
    QTimer *m_loginTimer = nullptr;
    std::optional<PendingLogout> m_pendingLogout;
    QTimer *m_logoutTimer = nullptr;
    QHash<QString, PendingSend> m_pendingSends;
    QSet<QString> m_overdue;  // pending sends whose answer is overdue, until the ping's answer
    QTimer *m_pongTimer = nullptr;
    AckQueue *m_acks = nullptr;
    QList<MessagePtr> m_outbox;
    bool m_outboxBusy = false;
    bool m_outboxPumping = false;
    QHash<int, ChatroomCompletion> m_roomRequests;
    int m_nextRequest = 1;

    mutable QMutex m_stateMutex;  // guards what other threads read
    QString m_username;
    QString m_password;  // kept in memory only, to sign in again after a lost connection
    QString m_token;     // the stand-in's session token for file transfers
    std::atomic<bool> m_loggedIn{false};
    std::atomic<ConnectionState> m_connectionState{ConnectionState::Disconnected};
    std::shared_ptr<ImStore> m_store;
    std::atomic<bool> m_conversationsChangeQueued{false};
    QHash<QString, ConversationPtr> m_conversations;
    int m_storeGeneration = 0;  // of m_store when m_conversations were made
    // Counts forgetEverything(): work posted before it belongs to what was forgotten and is
    // dropped instead of answering, after the fact, a caller of the fresh state.
    std::atomic<quint64> m_epoch{0};
    PushOptions m_pushOptions;

    QMutex m_delegateMutex;
    QList<ChatManagerDelegate *> m_chatDelegates;
    QList<CallManagerDelegate *> m_callDelegates;

    QHash<QString, CallSessionPtr> m_calls;
    QHash<QString, QPointer<QTimer>> m_callTimers;
    QMutex m_statsMutex;
    CallStatistics m_stats;
    QElapsedTimer m_statsClock;
    qint64 m_statsBytes = 0;
    int m_statsFrames = 0;
};

}  // namespace im
