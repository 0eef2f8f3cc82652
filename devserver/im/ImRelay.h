#pragma once

// The instant-messaging side of the marketplace stand-in. Clients connect over a WebSocket and
// sign in with the account name and password that the marketplace's sign-in reply handed out;
// the relay then carries chat and command messages between accounts, read receipts, chat-room
// membership and call signalling, and signs an account's older connection out when it signs in a
// second time.
//
// A chat or command message leaves the relay only when its receiver has it: the relay keeps each
// one until a connection of the receiver acknowledges it ({"op": "ack", "ids": [...]}, sent by the
// client once the message is in its store; answered {"op": "acked", "ids": [...]} with the
// [sender, id] pairs it named once the relay's forgetting them is durable), and at every sign-in
// sends again, in "offline" frames, whatever is still kept. A message is one sender's id: a sender that sends an id again
// (a resend after an answer that never came) is answered "sent" again, and nothing is delivered
// twice; another sender's message of the same id is another message. What the relay cannot keep
// (see the bounds below) it refuses, with an error in its answer; a sender beyond a fair rate is
// refused too, and a connection that sends faster than the relay gets through waits its turn.
// Attachments travel over HTTP ("/im/files"); tests and the demo post messages through the
// admin routes ("/im/admin/…") or the C++ calls below:
//
//   POST /im/admin/messages {"from": "s20011", "to": "t10001", "text": "老师好"}
//   POST /im/admin/messages {"from": "s20011", "to": "t10001", "image": true}   // a picture
//   POST /im/admin/messages {"from": "s20011", "to": "t10001", "voice": 3}      // 3 s of voice
//   POST /im/admin/readAck  {"from": "s20011", "to": "t10001", "id": "<message id>"}
//   GET  /im/admin/messages?from=t10001                                          // what went
//   POST /im/admin/accounts {"username": "s20011", "password": "pw"}    // an account signs in
//   POST /im/admin/accounts {"username": "t10001", "remove": true}      // forgotten, connection
//                                                                        // closed (a restart)
//
// Calls with an account that is not connected (the demo's students) are played through the
// admin routes: such an account rings the teacher, and answers, rejects or ends a call.
//
//   POST /im/admin/calls {"action": "ring", "from": "s20011", "to": "t10001", "type": 0}
//   POST /im/admin/calls {"action": "answer", "account": "s20011"}   // or "callId"
//   POST /im/admin/calls {"action": "reject", "account": "s20011"}
//   POST /im/admin/calls {"action": "end", "account": "s20011"}
//   GET  /im/admin/calls                                                          // the calls
//
// Robots: accounts that every client is told are robots when it signs in (and again whenever
// the list changes). A robot with a menu answers each chat message sent to it with that menu
// (a robot menu message: "em_robot_message" and "msgtype"."choice" {"title", "list"} in its
// extension), or with its canned answer to the text when it has one; "greet" has it send its
// menu to that account at once, and "greets": true to every account at its first sign-in
// when the relay plays the demo conversations.
//
//   POST /im/admin/robots {"username": "robot_zhiyu", "nickname": "知屿小助手",
//                          "menu": {"title": "请选择", "list": ["如何提现"]},
//                          "answers": {"如何提现": "…"}, "greet": "t10001"}
//   GET  /im/admin/robots                                                         // the robots
//
// An account that has rung through the admin routes, or that a demo conversation comes from,
// can also be called while it is not connected: its phone "rings" until an admin route (or the
// caller's time-out) ends it.
//
// The relay belongs to no thread: its connections run on the stand-in's server thread, its
// state is locked, and every public call may come from any thread.

#include "devserver/im/DeliveryStore.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWebSocket;

namespace devserver {

class DevServer;

class ImRelay final
{
public:
    ImRelay();
    ~ImRelay();
    ImRelay(const ImRelay &) = delete;
    ImRelay &operator=(const ImRelay &) = delete;

    // Accounts. Only registered accounts sign in, each with its password: the stand-in
    // registers every teacher it knows (with the messaging account its sign-in reply hands
    // out) as the teacher is added, and tests register the students they play. Permissive (tests
    // and benchmarks that sign in made-up accounts ask for it, or a process with
    // KW_DEVSERVER_ANY_IM_ACCOUNT=1): an account not registered signs in too, with any password;
    // a registered one still needs its own.
    // The relay keeps of a password only its digest (secretDigest(), SecretHash.h);
    // registerAccountDigest() registers an account with the digest alone (the stand-in's state
    // file keeps no more than that).
    void registerAccount(const QString &username, const QString &password);
    void registerAccountDigest(const QString &username, const QString &digest);
    // The account signs in no more, and its connection is closed (as a relay that restarted
    // without it would have it).
    void removeAccount(const QString &username);
    // The account's password signs it in no more, in permissive mode too, until registerAccount()
    // gives it a new one; a connection signed in with it is closed (a sign-out at the marketplace).
    void revokePassword(const QString &username);
    void setPermissive(bool permissive);

    // Bounds, so that no client can make the stand-in stall or grow without end:
    // a frame (or a message of frames) longer than this closes its connection with 1009;
    static constexpr qint64 kMaxFrameBytes = 1024 * 1024;
    // an account name longer than this signs nobody in;
    static constexpr int kMaxAccountLength = 256;
    // the messages kept until their receivers acknowledge them, and the read receipts kept for
    // receivers that are not connected: within the bounds of DeliveryStore (so many messages and
    // bytes for one receiver, so many bytes waiting from one sender, so many bytes for all
    // together); what does not fit is refused, and what was kept stays;
    static constexpr int kMaxOfflinePerAccount = DeliveryStore::kMaxMessagesPerAccount;
    void setMaxOfflinePerAccount(int count);  // a test's smaller bounds
    void setMaxOfflineBytes(qint64 perAccount, qint64 perSender, qint64 all);
    static constexpr qint64 kMaxOfflineBytes = DeliveryStore::kMaxBytes;
    // the ids already accepted from senders (so that a resend is not delivered again): the
    // newest so many of each sender, and of all;
    static constexpr int kMaxAcceptedIds = DeliveryStore::kMaxAccepted;
    // a connection sends at most so many messages at once, and so many a second after that;
    static constexpr int kSendBurst = 5'000;
    static constexpr int kSendsPerSecond = 200;
    // the frames of connections go in turns of so long, and what comes in beyond a turn waits
    // for the next one, so that one connection's flood never holds HTTP and the others;
    static constexpr int kTurnMs = 20;
    // and a connection with more than so much waiting is closed with 1008;
    static constexpr qint64 kMaxWaitingBytes = 16 * 1024 * 1024;
    // kept messages go to a client that signs in so many to a frame;
    static constexpr int kOfflineFrameMessages = 200;
    // and the record of relayed messages (relayedMessages()) keeps the newest so many.
    static constexpr int kMaxRelayedKept = 2000;
    static constexpr qint64 kMaxRelayedBytes = 32 * 1024 * 1024;
    // What the offline messages hold now, counted as the bound counts it.
    qint64 offlineBytes() const;
    // The accounts that have messages or receipts kept.
    int keptAccountCount() const;

    // Takes over a WebSocket connection whose upgrade request asked for "/im"; other paths are
    // closed. Call it on the socket's thread.
    void acceptSocket(QWebSocket *socket);

    struct HttpRequest {
        QByteArray method;        // "GET", "POST"
        QUrl url;                 // path and query
        QByteArray authorization; // the "Authorization" header
        QByteArray host;          // the "Host" header, for the addresses of uploaded files
        QByteArray body;
    };
    struct HttpReply {
        int status = 404;
        QByteArray body;
        QByteArray contentType = "application/json";
    };
    // Answers "/im/files" and "/im/admin/…"; false when the path is not the relay's.
    static bool isRelayPath(const QString &path);
    HttpReply handleHttp(const HttpRequest &request);

    // Admin: delivers a message as `from` (default the system account "57") to `to`, or keeps
    // it until `to` signs in. The message is the wire form: "to", optional "from", "id",
    // "chatType", "bodies" (or "text" for one text body, "action" for a command), "ext".
    // Answers the message id, or an empty text when the message is refused (no "to", or more
    // than the relay can keep).
    QString postMessage(const QJsonObject &message);
    // Every message the relay accepted, oldest first; only those sent by `from` when given.
    QJsonArray relayedMessages(const QString &from = {}) const;
    bool isOnline(const QString &username) const;
    // What is kept for the account: the messages not yet acknowledged by any of its
    // connections, and the read receipts waiting for its sign-in.
    int offlineCount(const QString &username) const;

    // Accounts whose calls the admin routes play (see above).
    void addAdminCallAccount(const QString &username);
    // The demo's conversations: messages (wire form, with "minutesAgo" for their time) that
    // each account receives once, at its first sign-in.
    void setDemoMessages(std::function<QJsonArray()> source);

    // What the relay keeps for accounts, as JSON, for a stand-in that starts again where it
    // stopped: {"kept": {account: [frame, ...]}, "accepted": [[sender, id], ...]} (oldest
    // first), "demoDelivered" (who has had the demo conversations), "callable" (whose calls
    // the admin routes play) and "n" (the last journal record it holds). restoreKept() puts
    // such a record back in place of its own (what is kept within the bounds above; what it
    // cannot read is left out). `atTheSameMoment` runs while nothing can change it.
    QJsonObject kept(const std::function<void()> &atTheSameMoment = {}) const;
    void restoreKept(const QJsonObject &kept);

    // Durability. From setJournal() on, every change to what kept() holds goes to `append` as
    // one line of JSON, numbered, in order; `commit` makes what was appended durable, and is
    // done before anyone is told that a message was accepted (an answer "sent", an admin
    // post's reply): answers wait for it in batches. A commit that fails turns those answers
    // into errors. A line `append` refuses (false: nothing of it written) is handed to it again,
    // before any later line, until it takes it; until then every commit fails. replay() plays
    // such a line again on a restart, after restoreKept(): lines it holds already (numbered up
    // to kept()'s "n") are passed over. Both run with the relay locked, on whatever thread
    // changes it.
    struct Journal {
        std::function<bool(const QByteArray &line)> append;
        std::function<bool()> commit;
    };
    void setJournal(Journal journal);
    bool replay(const QByteArray &line);

    void setForbiddenWords(const QStringList &words);
    // [{"username", "nickname", optional "menu", "answers", "greets"}]
    void setRobots(const QJsonArray &robots);
    // Adds a robot or replaces the one of that name (letter case ignored), tells every connected
    // client the new list and answers whether the record was good (a username is needed).
    bool addRobot(const QJsonObject &robot);
    void setGroups(const QJsonArray &groups);   // [{"id","subject","isPublic"}]
    void removeFromChatroom(const QString &room, const QString &username);

    // Hostile (a seed other than 0): before some frames a malformed one (not JSON, wrong types,
    // a message with an empty "to", a binary frame), some messages twice, some after the next.
    void setHostile(quint64 seed);

private:

    struct Session {
        QString account;
        QString token;
    };
    struct Call {
        QString id;
        QString caller;
        QString callee;
        bool connected = false;
    };

    // A frame now, or after those of the connection that wait (see kTurnMs).
    void onText(QWebSocket *socket, const QString &text);
    void handleText(QWebSocket *socket, const QString &text);
    void startTurnLocked();
    void nextTurn();
    // Calls `step` on the connections' thread at its next round.
    void postToCommitter(void (ImRelay::*step)());
    void onClosed(QWebSocket *socket);
    void login(QWebSocket *socket, const QJsonObject &frame);
    void send(QWebSocket *socket, const QJsonObject &frame);
    void readAck(QWebSocket *socket, const QJsonObject &frame);
    // The connection's account has the messages of "ids": they are kept no longer.
    void acknowledge(QWebSocket *socket, const QJsonObject &frame);
    // Whether the account may send one more message now (its fair rate).
    bool withinRateLocked(const QString &account);
    // The answer "sent": at once when nothing was accepted or no journal is kept, else after
    // the next commit.
    void answerSentLocked(QWebSocket *socket, const QString &id, const QJsonObject &error = {});
    // An answer to a frame that `changed` what the relay keeps: after the next commit when a
    // journal is kept (with an error when the commit fails), else at once.
    void answerLocked(QWebSocket *socket, const QJsonObject &frame, bool changed);
    void commitAnswers();
    bool commitLocked();
    void journalLocked(const QByteArray &record);
    // Hands the journal the lines it has not taken yet; false when it refuses one.
    bool appendUnjournaledLocked();
    void noteRefusalLocked(const QString &what);
    void closeConnectionLocked(const QString &account, const QString &reason);
    // Everything kept for `account`, to its new connection.
    void sendKeptLocked(QWebSocket *socket, const QString &account);
    void room(QWebSocket *socket, const QJsonObject &frame, bool join);
    void call(QWebSocket *socket, const QJsonObject &frame);
    void endCallsOf(const QString &account);
    HttpReply adminCall(const QJsonObject &request);
    HttpReply adminRobots(const QByteArray &method, const QJsonObject &request);
    // The robot record of an account (letter case ignored), empty when it is no robot.
    QJsonObject robotLocked(const QString &account) const;
    // A robot's answer to `text` from `to`: its canned answer, else its menu; nothing without a
    // menu.
    void robotAnswerLocked(const QJsonObject &robot, const QString &to, const QString &text);
    void postRobotMenuLocked(const QJsonObject &robot, const QString &to);
    // The robots as the clients get them: username and nickname only.
    QJsonArray robotListLocked() const;
    void queueDemoLocked(const QString &account);
    void markCallableLocked(const QString &account);

    struct Posted {
        QString id;
        DeliveryStore::Refusal refusal = DeliveryStore::Refusal::None;
    };
    // Empty id: no receiver.
    Posted postLocked(const QJsonObject &message);
    // The admin route's conveniences: "image": true adds a picture body, "voice": seconds a
    // voice body, and a body's "data" (Base64) becomes a file the clients fetch.
    QJsonObject withAttachments(QJsonObject message, const QByteArray &host);
    QString storeFileLocked(const QByteArray &bytes, const QByteArray &host);
    // Keeps a relayed message (its compact JSON) in the record the admin route reads, within
    // its bounds.
    void recordRelayedLocked(const QByteArray &message);
    // Accepts a new message: kept for its receiver (and handed to it when it is connected),
    // or to the members of a chat room.
    DeliveryStore::Refusal deliverLocked(const QJsonObject &message);
    // A read receipt: to the receiver's connection, or kept until it signs in.
    void receiptLocked(const QString &to, const QString &from, const QString &id);
    // A frame to the account's connection, when it has one.
    void writeTo(const QString &account, const QJsonObject &frame);
    void write(QWebSocket *socket, const QJsonObject &frame);
    // `text` is the frame `op` already written out.
    void writeText(QWebSocket *socket, const QString &op, const QString &text);
    struct Outgoing {
        QString text;
        QByteArray binary;  // a binary frame when not empty
    };
    QList<Outgoing> hostileFrames(const QString &op, const QString &text, bool *hold);
    void flushHeld(QWebSocket *socket);
    QWebSocket *socketOf(const QString &account) const;

    mutable QRecursiveMutex m_mutex;
    QHash<QString, QString> m_accounts;  // username → the digest of its password
    bool m_permissive = false;

    QHash<QWebSocket *, Session> m_sessions;
    QHash<QString, QWebSocket *> m_online;
    QHash<QString, QString> m_tokens;  // file-transfer token → account
    DeliveryStore m_store;
    // Each sending account's allowance: messages it may send now, as of `at` (ms).
    struct Allowance {
        double messages = 0;
        qint64 at = 0;
    };
    QHash<QString, Allowance> m_allowances;
    QElapsedTimer m_clock;
    Journal m_journal;
    qint64 m_journalSeq = 0;
    // Lines the journal has not taken yet (it refused the first), oldest first.
    QList<QByteArray> m_unjournaled;
    struct Answer {
        QPointer<QWebSocket> socket;
        QJsonObject frame;
    };
    QList<Answer> m_uncommitted;
    struct Waiting {
        QList<QString> frames;
        qint64 bytes = 0;
    };
    QHash<QWebSocket *, Waiting> m_waiting;
    QElapsedTimer m_turn;
    bool m_turnPosted = false;
    // Runs the commits of answers and the turns on the connections' thread.
    QPointer<QObject> m_committer;
    bool m_commitScheduled = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>();
    QElapsedTimer m_lastRefusalNote;
    int m_refusalsUnnoted = 0;
    QList<QByteArray> m_relayed;  // every message relayed, the oldest first, within the bounds
    qint64 m_relayedBytes = 0;
    QHash<QString, QByteArray> m_files;
    QStringList m_forbiddenWords;
    QJsonArray m_robots;
    QJsonArray m_groups;
    QHash<QString, QSet<QString>> m_rooms;
    QHash<QString, Call> m_calls;
    QSet<QString> m_adminCallAccounts;
    std::function<QJsonArray()> m_demoSource;
    QSet<QString> m_demoDelivered;
    quint64 m_hostileSeed = 0;
    qint64 m_hostileCount = 0;
    QHash<QWebSocket *, QList<Outgoing>> m_held;
};

// The relay of a running stand-in (made by its "Im" handler group), and the address the
// client's "im/server" setting takes for it: "ws://127.0.0.1:<port>/im".
ImRelay &imRelay(const DevServer &server);
QString imWebSocketUrl(const DevServer &server);
void installImRelay(DevServer &server);
// Each account receives the demo conversations of the loaded fixtures ("GET
// /im/demo/conversations", devserver/demo/conversations.json) at its first sign-in, and the
// robots of "GET /im/demo/robots" (devserver/demo/robots.json) become the relay's robots. The
// stand-in's executable turns this on; servers made in tests keep a quiet relay unless they ask.
void useDemoConversations(DevServer &server);

}  // namespace devserver
