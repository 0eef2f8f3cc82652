#pragma once

#include "foundation/model/SignedInUser.h"
#include "foundation/net/ApiRequest.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace im {
class Client;
}

namespace foundation::model {

class MessagingSignInRetry;

// Who is signed in. Signs the teacher in to the marketplace (by account and password, or by a
// token), keeps the user record in memory and in the user-defaults store, answers look-ups of
// the user's fields, signs out, and signs the instant-messaging client in and out alongside.
//
// Everything runs on the main thread. Each sign-in and sign-out request gets its own name
// ("loginRequest_N", "logoutRequest_N") under which its callbacks wait for its reply.
//
// Notifications (no object, no user information), in this order after a sign-in reply:
// "LOGIN_USERDATA_UPDATE", then — only when signed out before — "LOGIN_SUCCESS_NOTIFICATION";
// "LOGIN_FAILED_NOTIFICATION" for a refused or failed sign-in; "LOGOFF_SUCCESS_NOTIFICATION" at
// the end of every local sign-out, "LOGOFF_FAILED_NOTIFICATION" for a sign-out that reached
// no server (a sign-out the server answers, whatever it answers, ends the session here);
// "UpdateNewPushMessage" once the instant-messaging sign-in or sign-out has completed. A failed
// messaging sign-in is tried again (MessagingSignInRetry); while the start-up's token sign-in
// waits, the stored teacher's conversations are open for the messages tab to show.
//
// Stored keys: "userInfo" (the user record, without "token" and "chatPassword", which are kept
// by platform::SecretStore), "isLogin", "passDict" (only "isRememberPass": the
// password itself is never stored), "lastuseraccount", "<user_id>firstLogin".
class SessionManager final : public QObject
{
    Q_OBJECT
public:
    using SuccessBlock = std::function<void()>;
    using FailedBlock = std::function<void(const QString &message)>;

    static SessionManager &shared();

    // --- Sign-in: each sends one request and returns; callbacks run later on the main thread.
    // A yes whose record carries no usable token signs nobody in by password; a token sign-in
    // goes on with the token it sent when the record leaves it out or gives a text that cannot
    // be one (empty, blank, or holding a blank, separator, control or format character). Such a
    // token is never sent either: a sign-in with it is refused here, as one with none. A yes is
    // merged into the record kept when it names the same user id, and replaces it otherwise.
    void loginWithUsername(const QString &username, const QString &password,
                           bool isRememberPassword, SuccessBlock success, FailedBlock failed);
    void loginWithToken(const QString &token, SuccessBlock success, FailedBlock failed);
    // Token sign-in with the stored token.
    void loginWithSuccess(SuccessBlock success, FailedBlock failed);
    // The same without callbacks: refreshes the user record.
    void login();
    // Start-up: a token sign-in when the last password sign-in asked to remember the password,
    // otherwise a local sign-out (and neither callback). When the server says the session is
    // over (3000, or 5001 for a refused account), or there is no token, the teacher is signed
    // out locally before `failed` runs; any other answer (a busy server, an HTTP error, a code
    // of no meaning, an unreadable reply, a transport failure) leaves the teacher signed in with
    // the token kept. A start whose user defaults were found damaged tries the token that the
    // secret store still holds (recoverRememberedSignIn). A desktop keyring that is locked
    // keeps the teacher signed in too: the token sign-in, and every request of the teacher,
    // waits until it gives the token (asked again after kFirstRenewalDelayMs, twice as long each
    // time up to kMaxKeyringDelayMs). A start that signs nobody in ends at the server a token
    // that the store still holds.
    void autoLoginWithSuccess(SuccessBlock success, FailedBlock failed);
    // After the account moved to a new phone number: the stored record carries `phone` at once
    // (and the sign-in screen offers it next), then a token sign-in brings the server's record.
    // Only a refusal of the session (3000, 5001, no token) signs the teacher out, before
    // `failed` runs; any other answer (a busy server, an HTTP error, no network) keeps the
    // teacher signed in, and the sign-in is tried again later (MessagingSignInRetry).
    void phoneNumberChanged(const QString &phone, SuccessBlock success, FailedBlock failed);
    // When the user defaults were kept aside at this start and the secret store holds a token:
    // stores the remember choice and an empty user record, so that the token sign-in decides.
    void recoverRememberedSignIn();

    static constexpr int kFirstRenewalDelayMs = 2000;
    static constexpr int kMaxRenewalDelayMs = 5 * 60 * 1000;
    // A locked keyring is asked again no less often than this: a teacher who unlocks it sees
    // the sign-in come back soon (each ask may bring up the desktop's unlock prompt).
    static constexpr int kMaxKeyringDelayMs = 60 * 1000;

    // --- Sign-out. Asks the server to end the session; once it has answered (whatever the
    // answer) the teacher is signed out here and `success` runs. Only a request that reached
    // no server fails ("网络连接失败") and leaves the teacher signed in.
    void logOffWithSuccessBlock(SuccessBlock success, FailedBlock failed);
    void logOff();
    // The local sign-out alone, without a server request.
    void logOffCompleted();
    // Forgets the stored and in-memory user without touching "isLogin" or instant messaging.
    void clearLoginInfo();

    // --- The user.
    // The field as text ("" when there is none): the top level of the user record first, then
    // its "teacherDetail".
    QString userInfoValueForKey(const QString &key) const;
    std::shared_ptr<SignedInUser> userInfoModel();
    QVariantMap userInfoDict() const { return m_userInfoDict; }
    // Sets one top-level key of the user record, in memory and in the stored "userInfo" (which
    // is made when there is none), so that both keep saying the same.
    void setUserInfoValue(const QString &key, const QVariant &value);

    // Whether a teacher is signed in ("isLogin" of the user defaults), and whether the stored
    // flag says the account is a teacher's ("isteacher").
    static bool checkLoginStatus();
    static bool isTeacher();

    bool isRememberPassword() const { return m_isRememberPassword; }
    // The start-up's token sign-in has not been answered yet, or waits for a locked keyring
    // (its answer decides whether the stored teacher is still signed in).
    bool isAutoLoginPending() const { return !m_autoLoginName.isEmpty() || m_waitingForKeyring; }
    // A teacher is signed in whose token a locked keyring holds back: the requests wait for it.
    bool tokenHeldBack();
    QString userAccount() const { return m_userAccount; }
    qint64 requestMarkNumber() const { return m_requestMarkNumber; }

    net::ApiRequest *loginRequest();
    net::ApiRequest *logOffRequest();
    net::ApiRequest *firstLoginBackRequest();

    // --- Steps of the operations above.
    void postLoginRequestWithUsername(const QString &username, const QString &password);
    void postLoginRequestWithToken(const QString &token);
    void postLoginWithToken(const QString &token);
    void postLogOffRequest();
    void postFirstLoginRequest();
    void loginCompletedWithUserInfoDict(const QVariantMap &userInfo);
    void saveLoginInfo(const QVariantMap &userInfo);
    void changeLoginStatus(bool isLogin);
    void imLogin();
    void imLogOff();
    void loginRequestFinished(const net::ApiReply &request);
    void loginRequestFailed(const net::ApiReply &request);
    // The manager's own reply parser: acts on every request whose name begins with `name` and
    // leaves "currentTime" alone; otherwise as the shared parser (nulls become "", an empty
    // reply or one that is not a JSON object calls neither callback, 2001 is success).
    static void parseReply(const net::ApiReply &request, const QString &name,
                           const std::function<void(const QVariantList &)> &success,
                           const std::function<void(const QString &)> &failed);

    // The salt put in front of login and pay passwords (setting "password/salt").
    static QString passwordSalt();
    // MD5 of salt + password as 32 lower-case hex digits, as the server expects "pwd".
    static QString saltedPasswordHash(const QString &password);

    // Forgets everything held in memory (the user, the callbacks waiting for replies, the
    // request numbering) and cancels the requests in flight: the state of a fresh run on a new
    // root. Nothing is sent and nothing is posted.
    void reset();

    // The instant-messaging client signed in and out alongside (default: im::Client::shared()).
    void setImClient(im::Client *client) { m_imClient = client; }
    // Tries a failed messaging sign-in again while the teacher stays signed in.
    MessagingSignInRetry &messagingRetry();
    // Whoever keeps something of the signed-in teacher apart (the in-app web pages' cookies,
    // the outside account of an outside sign-in) registers how to drop it; every local sign-out
    // runs these.
    static void addSignOutClearer(std::function<void()> clearer);

    static constexpr const char *kUserInfoKey = "userInfo";
    static constexpr const char *kIsLoginKey = "isLogin";
    static constexpr const char *kPassDictKey = "passDict";
    static constexpr const char *kRememberKey = "isRememberPass";
    static constexpr const char *kLastAccountKey = "lastuseraccount";
    static constexpr const char *kDeviceIdKey = "currentDeviceIdNumber";
    static constexpr const char *kTouchIdPayKey = "touchIdPay";

private:
    SessionManager();
    ~SessionManager() override;
    void storeBlocks(const QString &name, SuccessBlock success, FailedBlock failed);
    SuccessBlock takeSuccess(const QString &name);
    FailedBlock takeFailed(const QString &name);
    void handleSignInReply(const net::ApiReply &request);
    void handleSignOutReply(const net::ApiReply &request);
    void signInRefused(const QString &name, const QString &message);
    // A reply that answers nothing readable: as a lost exchange, but with `message`.
    void requestUnanswered(const QString &name, const QString &message);
    // The password sign-in `name` did not succeed: the account and password before it return.
    void attemptFailed(const QString &name);
    QVariantMap loginPayload(const QString &account, const QString &pwd) const;
    QVariantMap storedUserInfo() const;
    // The user record a sign-in's answer leaves: the answer merged into the remembered record
    // when both name the same user id (what the answer carries replaces, what it leaves out
    // stays), else the answer alone.
    QVariantMap recordAfterSignIn(const QVariantMap &answer) const;
    // Writes the user record to the user defaults, its sign-in secrets to the secret store.
    void storeUserInfo(QVariantMap dict) const;
    im::Client &imClient();

    std::shared_ptr<SignedInUser> m_userInfoModel;
    net::ApiRequest *m_loginRequest = nullptr;
    net::ApiRequest *m_logOffRequest = nullptr;
    net::ApiRequest *m_firstLoginBackRequest = nullptr;
    QHash<QString, SuccessBlock> m_successBlockDict;
    QHash<QString, FailedBlock> m_failedBlockDict;
    bool m_isRememberPassword = false;
    QString m_password;  // as typed, for this run only; never stored
    QString m_userAccount;
    // The account and password in use before each password sign-in in flight, by request name:
    // a sign-in that fails gives them back, so an account typed wrongly never becomes the one
    // that signed in (stored as the last account by the next token sign-in, or signed out).
    struct Previous
    {
        QString account;
        QString password;
    };
    QHash<QString, Previous> m_beforeAttempt;
    QVariantMap m_userInfoDict;
    qint64 m_requestMarkNumber = 0;
    QString m_autoLoginName;  // the request name of the start-up's token sign-in
    bool m_waitingForKeyring = false;  // the start-up's token sign-in waits for the keyring
    void signInWithRememberedToken(SuccessBlock success, FailedBlock failed);
    // Asks a locked keyring again after `nextDelayMs` (twice as long each time), until it gives
    // the token, then signs in with it; stops when the teacher has signed out or in meanwhile.
    void waitForKeyring(SuccessBlock success, FailedBlock failed, int nextDelayMs);
    // Asks a locked keyring again; once it answers, the requests that waited for the token go.
    bool keyringAnswers();
    void endLeftBehindSession();
    // The token sign-ins after a phone change: like the start-up's, only a refusal ends the
    // session.
    QSet<QString> m_renewalNames;
    // A token sign-in that only a refusal of the session answers with a sign-out; any other
    // failure tries it again after `nextDelayMs`, twice as long each time.
    void renewSignIn(SuccessBlock success, FailedBlock failed, int nextDelayMs);
    // Whether the token sign-in `name` decides the session (the start-up's, a renewal).
    bool decidesSession(const QString &name) const;
    // `name` has been answered: it decides nothing any more.
    void settled(const QString &name);
    im::Client *m_imClient = nullptr;
    std::unique_ptr<MessagingSignInRetry> m_messagingRetry;
};

}  // namespace foundation::model
