#pragma once

// The instant-messaging client the screens talk to: the account (register, sign in and out),
// the chat manager (conversations, sending, receipts, attachments, robots, groups, chat rooms)
// and the call manager (call signalling). Every operation may be called from any thread;
// delegates and completions always run on the main thread.
//
// The implementation keeps its store in SQLite under the app's root (one database per signed-in
// account) and exchanges traffic with the marketplace stand-in over a WebSocket whose address is
// the setting "im/server".

#include "platform/im/ImTypes.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class QWidget;

namespace im {

class ImStore;

// Whether messages can arrive: connected once the relay took the sign-in; connecting while a
// sign-in (or a new sign-in after a lost connection) is on its way; disconnected otherwise.
enum class ConnectionState { Disconnected, Connecting, Connected };

// Receives chat events on the main thread. Every method is optional. A delegate that is
// destroyed removes itself from every client, so no event reaches a dead object.
class ChatManagerDelegate
{
public:
    virtual ~ChatManagerDelegate();

    virtual void didReceiveMessage(const MessagePtr &) {}
    virtual void didReceiveCmdMessage(const MessagePtr &) {}
    virtual void willReceiveOfflineMessages() {}
    virtual void didReceiveOfflineMessages(const QList<MessagePtr> &) {}
    virtual void didFinishedReceiveOfflineMessages(const QList<MessagePtr> &) {}
    // The outcome of every send: no error means delivered.
    virtual void didSendMessage(const MessagePtr &, const OptionalError &) {}
    // A send that failed (also reported through didSendMessage).
    virtual void didFailToSendMessage(const QString & /*messageId*/, const QString & /*chatter*/,
                                      const OptionalError &)
    {
    }
    virtual void didReceiveHasReadResponse(const ReceiptMessage &) {}
    virtual void didMessageAttachmentsStatusChanged(const MessagePtr &, const OptionalError &) {}
    virtual void didFetchingMessageAttachments(const MessagePtr &, double /*progress*/) {}
    virtual void didUnreadMessagesCountChanged() {}
    // Something stored of the conversations changed: a message came, went out, was read,
    // changed or removed, a conversation's dictionary changed, a conversation was listed or
    // removed, the account's store was opened or closed. One call for the changes of a turn of
    // the event loop, whoever made them; conversationChangesSince() says which they were.
    virtual void didChangeConversations() {}
    virtual void didUpdateGroupList(const QList<Group> &, const OptionalError &) {}
    virtual void didLoginFromOtherDevice() {}
    // The relay no longer knows the account (it refused the sign-in after a lost connection):
    // the stored conversations stay, and a sign-in with a new password brings it back.
    virtual void didRemovedFromServer() {}
    virtual void didConnectionStateChanged(ConnectionState) {}
    virtual void didChatroomMemberJoined(const Chatroom &, const QString & /*username*/) {}
    virtual void didChatroomMemberLeft(const Chatroom &, const QString & /*username*/) {}
    virtual void didBeRemovedFromChatroom(const Chatroom &) {}
    virtual void didLeaveGroup(const Group &, const OptionalError &) {}
    virtual void groupDidUpdateInfo(const Group &, const OptionalError &) {}
};

class CallManagerDelegate
{
public:
    virtual ~CallManagerDelegate();
    virtual void callSessionStatusChanged(const CallSessionPtr &, CallReason,
                                          const OptionalError &)
    {
    }
};

// One conversation, by chatter and kind. Reads and writes go to the store of the account that
// was signed in when the conversation was made; after that account signed out they answer
// nothing.
class Conversation final
{
public:
    Conversation(std::shared_ptr<ImStore> store, QString chatter, ConversationType type,
                 std::function<void()> unreadChanged);

    QString chatter() const { return m_chatter; }
    ConversationType conversationType() const { return m_type; }

    MessagePtr latestMessage() const;
    MessagePtr latestMessageFromOthers() const;
    // The newest message whose sender is `sender`, or none (an indexed query, for any size of
    // history).
    MessagePtr latestMessageFrom(const QString &sender) const;
    // The newest message that carries an extension dictionary, or none.
    MessagePtr latestMessageWithExt() const;
    // Whether any stored message of the conversation is addressed to `receiver`.
    bool hasMessageTo(const QString &receiver) const;
    int unreadMessagesCount() const;
    bool markAllMessagesAsRead(bool isRead = true);
    bool markMessageWithIdAsRead(const QString &messageId);
    // At most `count` messages older than `beforeTimestamp` (ms), oldest first.
    QList<MessagePtr> loadNumbersOfMessages(int count, qint64 beforeTimestamp) const;
    // The newest `count` messages, oldest first, whatever their time (a sender's clock may run
    // ahead of this device's).
    QList<MessagePtr> loadNewestMessages(int count) const;
    // At most `count` messages stored before `message` (earlier, or of its time and stored
    // before it), oldest first: the page above the first one held.
    QList<MessagePtr> loadNumbersOfMessagesBefore(int count, const Message &message) const;
    // At most `count` messages stored after `message` (later, or of its time and stored after
    // it), oldest first: the way back down a history paged through.
    QList<MessagePtr> loadNumbersOfMessagesAfter(int count, const Message &message) const;
    QList<MessagePtr> loadAllMessages() const;
    bool removeMessageWithId(const QString &messageId);
    void removeAllMessages();
    // The conversation's own extension dictionary (absent until one is set).
    std::optional<QVariantMap> ext() const;
    void setExt(const QVariantMap &ext);

private:
    std::shared_ptr<ImStore> m_store;
    QString m_chatter;
    ConversationType m_type;
    std::function<void()> m_unreadChanged;
};
using ConversationPtr = std::shared_ptr<Conversation>;

using LoginCompletion = std::function<void(const QVariantMap &loginInfo, const OptionalError &)>;
using MessageCompletion = std::function<void(const MessagePtr &, const OptionalError &)>;
using ProgressCallback = std::function<void(double progress)>;
using ChatroomCompletion = std::function<void(const Chatroom &, const OptionalError &)>;

class ChatManager
{
public:
    virtual ~ChatManager() = default;

    virtual void addDelegate(ChatManagerDelegate *delegate) = 0;  // never twice
    virtual void removeDelegate(ChatManagerDelegate *delegate) = 0;

    virtual ConversationPtr conversationForChatter(const QString &chatter, ConversationType type,
                                                   bool createIfNotExist = true) = 0;
    virtual QList<ConversationPtr> conversations() = 0;
    virtual QList<ConversationPtr> loadAllConversationsFromDatabase(bool append2Chat) = 0;
    virtual bool removeConversationsByChatters(const QStringList &chatters, bool deleteMessages,
                                               bool updateConversationList) = 0;
    virtual int unreadMessagesCount() = 0;
    // The conversations changed since `mark` (every listed one, the first time or after the
    // store changed), whatever changed them; a view of the conversations kept across its
    // showings asks this instead of reading every conversation again.
    virtual ConversationChanges conversationChangesSince(const ConversationsMark &mark) = 0;

    // Hands the message over for sending and answers it at once; the outcome arrives through
    // didSendMessage. The message joins its conversation's stored messages straight away.
    virtual MessagePtr sendAsync(const MessagePtr &message,
                                 ProgressCallback progress = nullptr) = 0;
    virtual MessagePtr resendAsync(const MessagePtr &message,
                                   ProgressCallback progress = nullptr) = 0;
    // Stores a message without sending it (call records).
    virtual bool insertWithoutSending(const MessagePtr &message) = 0;
    virtual void sendReadAck(const MessagePtr &message) = 0;
    // Saves the message's extension dictionary (or its absence) to the store.
    virtual bool updateMessageExt(const MessagePtr &message) = 0;

    virtual void fetchAttachment(const MessagePtr &message, ProgressCallback progress,
                                 MessageCompletion completion) = 0;
    virtual void fetchThumbnail(const MessagePtr &message, ProgressCallback progress,
                                MessageCompletion completion) = 0;

    virtual QList<Robot> robotList() = 0;
    virtual QList<Group> groupList() = 0;
    virtual void joinChatroom(const QString &chatroomId, ChatroomCompletion completion) = 0;
    virtual void leaveChatroom(const QString &chatroomId, ChatroomCompletion completion) = 0;
};

struct CallStatistics {
    int videoWidth = 0;
    int videoHeight = 0;
    int videoTimedelay = 0;
    int videoFramerate = 0;
    int videoLostcnt = 0;
    int localBitrate = 0;
    int remoteBitrate = 0;
};

class CallManager
{
public:
    virtual ~CallManager() = default;

    virtual void addDelegate(CallManagerDelegate *delegate) = 0;
    virtual void removeDelegate(CallManagerDelegate *delegate) = 0;

    // Starts a call; `timeoutSeconds` without an answer ends it (reason NoResponse). Answers
    // the session, or nothing and the error.
    virtual CallSessionPtr startVoiceCall(const QString &chatter, int timeoutSeconds,
                                          OptionalError *error) = 0;
    virtual CallSessionPtr startVideoCall(const QString &chatter, int timeoutSeconds,
                                          OptionalError *error) = 0;
    virtual OptionalError answerCall(const QString &sessionId) = 0;
    virtual OptionalError endCall(const QString &sessionId, CallReason reason) = 0;
    virtual OptionalError markCallSession(const QString &sessionId, bool isSilence) = 0;
    // One local camera frame, planar YUV 4:2:0 (w × h luma, then U, then V).
    virtual void processPreviewData(const char *data, int width, int height) = 0;
    virtual CallStatistics statistics(const QString &sessionId) = 0;
    // A view that shows the other party's video. Media stays local here, so it draws a test
    // pattern while the call is connected.
    virtual QWidget *createRemoteVideoView(const QString &sessionId, QWidget *parent) = 0;
};

class Client
{
public:
    virtual ~Client() = default;

    // The client of this process (made on first use, on the main thread's side).
    static Client &shared();
    // A client of its own with its store under `storeRoot` (tests run two side by side).
    static std::unique_ptr<Client> create(const QString &storeRoot = {});

    virtual void registerSDKWithAppKey(const QString &appKey, const QString &apnsCertName) = 0;
    virtual void loginWithUsername(const QString &username, const QString &password,
                                   LoginCompletion completion) = 0;
    // Error 1002 when nobody is signed in.
    virtual void logoffWithUnbindDeviceToken(bool unbindDeviceToken,
                                             LoginCompletion completion) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual ConnectionState connectionState() const = 0;
    // Opens the stored conversations of `username` while it is not signed in (the start-up,
    // before the marketplace has answered; a relay that refuses the account): they read and
    // change as when signed in, nothing is sent or received. A sign-in of the same account goes
    // on with them; a sign-out, or a sign-in of another account, closes them.
    virtual void openStoreOfAccount(const QString &username) = 0;
    // {"username": …} of the signed-in account; empty when signed out.
    virtual QVariantMap loginInfo() const = 0;
    virtual void updatePushOptions(const PushOptions &options) = 0;
    virtual PushOptions pushOptions() const = 0;

    // Application life-cycle forwards: nothing to do here but at the quit, where the client
    // drops its connection and closes its store.
    virtual void applicationDidFinishLaunching() {}
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillTerminate() {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &) {}
    virtual void didFailToRegisterForRemoteNotifications(const QString &) {}

    virtual ChatManager &chatManager() = 0;
    virtual CallManager &callManager() = 0;

    // Where the attachment of a message is kept: the account's folder, named by message id.
    virtual QString attachmentPath(const Message &message, bool thumbnail) const = 0;
};

}  // namespace im
