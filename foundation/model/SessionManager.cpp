#include "foundation/model/SessionManager.h"

#include "foundation/model/MessagingSignIn.h"

#include "foundation/net/Network.h"

#include "foundation/core/Hashing.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/net/ReplyEnvelope.h"
#include "foundation/net/ReplyParser.h"
#include "foundation/net/Session.h"
#include "platform/core/Config.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberText.h"
#include "platform/core/SecretStore.h"
#include "platform/core/SharedState.h"
#include "platform/core/TextCut.h"
#include "platform/core/UserDefaults.h"
#include "platform/im/ImClient.h"
#include "platform/ui/UiClock.h"

#include <QJsonDocument>
#include <algorithm>
#include <QJsonObject>
#include <QMutex>
#include <QSet>

namespace foundation::model {

using foundation::model::Record;
using net::ApiReply;
using net::ApiRequest;
using net::ReplyEnvelope;

namespace {

const QString kLoginPrefix = QStringLiteral("loginRequest");
const QString kLogoutPrefix = QStringLiteral("logoutRequest");
const QString kFirstLoginName = QStringLiteral("firstlogin");
// The sign-out of a token that an earlier sign-out left in the keyring: its reply is not read.
const QString kLeftBehindSignOutName = QStringLiteral("leftBehindSignOut");
const QString kSignInPath = QStringLiteral("~/videvez/ubus/second/services/signIn");
const QString kSignOutPath = QStringLiteral("~/ubus/services/signOut");
const QString kFirstLoginPath = QStringLiteral("~/ubus/services/msg");
const QString kNetworkFailed = QStringLiteral("网络连接失败");
// What a teacher is told when a sign-in reply says yes but carries no user record.
const QString kNoUserRecord = QStringLiteral("登录失败，请重试");
// What a teacher is told when there is no token to sign in with: nothing is sent then.
const QString kNoToken = QStringLiteral("登录已失效，请重新登录");

platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

void post(QLatin1String name) { platform::NotificationCenter::defaultCenter().post(name); }

QString deviceId()
{
    const QString id = defaults().stringForKey(QLatin1String(SessionManager::kDeviceIdKey));
    return id.isNull() ? QString(QLatin1String("")) : id;
}

// What a sign-out tells the server: whose session on which device, and its token.
QVariantMap signOutBody(const QString &user, const QString &token)
{
    return QVariantMap{
        {QStringLiteral("user"), user.isNull() ? QString(QLatin1String("")) : user},
        {QStringLiteral("yid"), deviceId()},
        {QStringLiteral("token"), token},
    };
}

// A reply code as the marketplace writes one: a number, or a text of digits.
bool isReplyCode(const QVariant &code)
{
    if (code.typeId() == QMetaType::QString) {
        const QString text = code.toString();
        return !text.isEmpty() && text.size() <= 9 &&
               std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    }
    return code.typeId() == QMetaType::LongLong || code.typeId() == QMetaType::Int ||
           code.typeId() == QMetaType::Double;
}

// Whether a token or an account name can hold `c`. The marketplace hands them out as visible
// text that goes back into requests as it came: a blank, a line or paragraph separator, a
// control or an invisible format character, half a surrogate pair or a noncharacter is a
// damaged one, which the next request would only see refused.
bool isTokenCharacter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
        return false;
    default:
        return c != QChar::ReplacementCharacter && !QChar::isNonCharacter(c);
    }
}

// A token or account name as a reply may hand one over: text, of a sane length, made of
// characters such a name can hold (so never blank). `mayBeEmpty`: absent or "" is fine (older
// replies carry no messaging account).
bool isUsableText(const QVariant &value, bool mayBeEmpty = false)
{
    if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return mayBeEmpty;
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    if (text.size() > 1024)
        return false;
    // Whole code points: an unpaired surrogate comes out as the replacement character.
    const QList<uint> points = text.toUcs4();
    return std::all_of(points.begin(), points.end(),
                       [](uint c) { return isTokenCharacter(char32_t(c)); });
}

// Whether a sign-in reply's code says the session is over for good: the session is no longer
// valid (3000, "登录已失效，请重新登录"), or the account itself is refused (5001, the
// marketplace's refusal of an account, "账号或密码错误"). Every other code (a busy server's
// 5000, a code that is not one of the marketplace's, one that is no whole number) says nothing
// about the session.
bool endsSession(const ReplyEnvelope &reply)
{
    const QString code = reply.codeText();
    return code == QLatin1String("3000") || code == QLatin1String("5001");
}

// The longest a field of a reply's user record may be (texts and keys, in UTF-16 units, counted
// through lists and dictionaries): the longest sane field (a self-introduction, a picture list)
// is a few hundred characters. What replies keep in the user defaults stays small.
constexpr qsizetype kMaxRecordFieldUnits = 16 * 1024;

// Whether `value` holds at most `budget` units; counting stops as soon as it is over.
bool fitsWithin(const QVariant &value, qsizetype &budget)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        budget -= value.toString().size();
        break;
    case QMetaType::QByteArray:
        budget -= value.toByteArray().size();
        break;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        for (const QVariant &item : value.toList()) {
            if (--budget < 0 || !fitsWithin(item, budget))
                return false;
        }
        break;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            budget -= it.key().size();
            if (budget < 0 || !fitsWithin(*it, budget))
                return false;
        }
        break;
    }
    default:
        budget -= 8;
        break;
    }
    return budget >= 0;
}

// The keys of a user record that the client reads: the fields of the signed-in user and of its
// teacher record, and the few that screens look up by name. Nothing else of a reply is kept.
const QSet<QString> &knownUserKeys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> k{QStringLiteral("teacherDetail"), QStringLiteral("new_level"),
                        QStringLiteral("hxUseraccount"), QStringLiteral("priMobile"),
                        QStringLiteral("userAccount"), QStringLiteral("subject")};
        for (const Record::Field &f : SignedInUser::staticFieldTable().fields())
            k.insert(f.name);
        return k;
    }();
    return keys;
}
const QSet<QString> &knownTeacherDetailKeys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> k{QStringLiteral("id"), QStringLiteral("newLevel")};
        for (const Record::Field &f : TeacherDetail::staticFieldTable().fields())
            k.insert(f.name);
        return k;
    }();
    return keys;
}

// `record` with only the keys in `known`, each of a sane size; whatever is dropped is logged
// in one line (`dropped` collects the refused keys of nested records too).
QVariantMap boundedRecord(const QVariantMap &record, const QSet<QString> &known,
                          QStringList &unknown, QStringList &tooLong)
{
    QVariantMap out;
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        if (!known.contains(it.key())) {
            unknown.append(it.key().left(64));
            continue;
        }
        if (it.key() == QLatin1String("teacherDetail") &&
            it->typeId() == QMetaType::QVariantMap) {
            out.insert(it.key(), boundedRecord(it->toMap(), knownTeacherDetailKeys(), unknown,
                                               tooLong));
            continue;
        }
        qsizetype budget = kMaxRecordFieldUnits;
        if (!fitsWithin(*it, budget)) {
            tooLong.append(it.key());
            continue;
        }
        out.insert(it.key(), *it);
    }
    return out;
}

// The user record of a sign-in reply as the client keeps it.
QVariantMap keptUserRecord(const QVariantMap &record)
{
    QStringList unknown;
    QStringList tooLong;
    QVariantMap kept = boundedRecord(record, knownUserKeys(), unknown, tooLong);
    if (!tooLong.isEmpty())
        qCWarning(lcStore).noquote()
            << "the sign-in record's fields past any sane length are not kept:"
            << tooLong.join(QStringLiteral(", "));
    if (!unknown.isEmpty())
        qCDebug(lcStore).noquote() << "the sign-in record's unknown keys are not kept:"
                                   << unknown.mid(0, 20).join(QStringLiteral(", "));
    return kept;
}

// The token a sign-in request sent (its "data"'s "token"); empty for a password sign-in.
QString tokenSentBy(const ApiReply &request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.postBody()).object();
    return body.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString();
}

QString textOf(const QVariant &value)
{
    return Record::isNullValue(value) ? QString() : platform::valueText(value);
}

QMutex g_clearersMutex;
QList<std::function<void()>> &signOutClearers()
{
    static QList<std::function<void()>> list;
    return list;
}

}  // namespace

// Every request carries the signed-in teacher's token, from the first request of the launch on
// (device registration goes out before anyone asks the manager for anything).
static void installTokenProvider()
{
    ApiRequest::setTokenProvider(
        [] { return SessionManager::shared().userInfoValueForKey(QStringLiteral("token")); });
    // A signed-in teacher whose token a locked keyring holds back: the requests wait for it.
    ApiRequest::setTokenAwaited([] { return SessionManager::shared().tokenHeldBack(); });
}
static const bool g_tokenProviderInstalled = [] {
    installTokenProvider();
    return true;
}();

SessionManager &SessionManager::shared()
{
    // Never destroyed: requests may still ask for the token while the application shuts down.
    static SessionManager *instance = new SessionManager;
    return *instance;
}

SessionManager::SessionManager() = default;

SessionManager::~SessionManager() = default;

MessagingSignInRetry &SessionManager::messagingRetry()
{
    if (!m_messagingRetry) {
        m_messagingRetry = std::make_unique<MessagingSignInRetry>(MessagingSignInRetry::Actions{
            &SessionManager::checkLoginStatus,
            [this] { imLogin(); },
            // The token sign-in's reply hands out the messaging password and signs messaging
            // in with it; a token sign-in that fails is tried again the same way.
            [this] {
                loginWithToken(userInfoValueForKey(QStringLiteral("token")), {},
                               [this](const QString &) {
                                   messagingRetry().failed(im::ErrorAuthenticationFailure);
                               });
            }});
    }
    return *m_messagingRetry;
}

void SessionManager::reset()
{
    for (ApiRequest **request : {&m_loginRequest, &m_logOffRequest, &m_firstLoginBackRequest}) {
        if (*request) {
            (*request)->cancelRequest();
            (*request)->deleteLater();
            *request = nullptr;
        }
    }
    m_successBlockDict.clear();
    m_failedBlockDict.clear();
    m_userInfoModel.reset();
    m_userInfoDict.clear();
    m_userAccount = QString();
    m_password = QString();
    m_beforeAttempt.clear();
    m_isRememberPassword = false;
    m_requestMarkNumber = 0;
    m_autoLoginName.clear();
    m_waitingForKeyring = false;
    m_renewalNames.clear();
    m_imClient = nullptr;
    m_messagingRetry.reset();
    installTokenProvider();
}

static const bool g_sessionReset = platform::sharedState::registerReset(
    platform::sharedState::Layer::Foundation, [] { SessionManager::shared().reset(); });

QString SessionManager::passwordSalt()
{
    // A placeholder of the marketplace's salt; the real one goes into the config file.
    return platform::Config::string(QStringLiteral("password/salt"), QStringLiteral("KWSALTDEMO"));
}

QString SessionManager::saltedPasswordHash(const QString &password)
{
    return hashing::MD5Hash(passwordSalt() + password).toLower();
}

void SessionManager::addSignOutClearer(std::function<void()> clearer)
{
    QMutexLocker lock(&g_clearersMutex);
    signOutClearers().append(std::move(clearer));
}

im::Client &SessionManager::imClient() { return m_imClient ? *m_imClient : im::Client::shared(); }

// --- Request objects ----------------------------------------------------------------------------

ApiRequest *SessionManager::loginRequest()
{
    if (!m_loginRequest) {
        m_loginRequest = new ApiRequest(this, &SessionManager::loginRequestFinished,
                                        &SessionManager::loginRequestFailed, this);
        m_loginRequest->setWaitsForToken(false);
    }
    return m_loginRequest;
}

ApiRequest *SessionManager::logOffRequest()
{
    if (!m_logOffRequest) {
        m_logOffRequest = new ApiRequest(this, &SessionManager::loginRequestFinished,
                                         &SessionManager::loginRequestFailed, this);
        m_logOffRequest->setWaitsForToken(false);
    }
    return m_logOffRequest;
}

ApiRequest *SessionManager::firstLoginBackRequest()
{
    if (!m_firstLoginBackRequest)
        m_firstLoginBackRequest = new ApiRequest(this, &SessionManager::loginRequestFinished,
                                                 &SessionManager::loginRequestFailed, this);
    return m_firstLoginBackRequest;
}

// --- Callback tables ----------------------------------------------------------------------------

void SessionManager::storeBlocks(const QString &name, SuccessBlock success, FailedBlock failed)
{
    if (success)
        m_successBlockDict.insert(name, std::move(success));
    if (failed)
        m_failedBlockDict.insert(name, std::move(failed));
}

SessionManager::SuccessBlock SessionManager::takeSuccess(const QString &name)
{
    return m_successBlockDict.take(name);
}

SessionManager::FailedBlock SessionManager::takeFailed(const QString &name)
{
    return m_failedBlockDict.take(name);
}

// --- Sign-in ------------------------------------------------------------------------------------

void SessionManager::loginWithUsername(const QString &username, const QString &password,
                                       bool isRememberPassword, SuccessBlock success,
                                       FailedBlock failed)
{
    storeBlocks(kLoginPrefix + QLatin1Char('_') + QString::number(m_requestMarkNumber),
                std::move(success), std::move(failed));
    m_isRememberPassword = isRememberPassword;
    postLoginRequestWithUsername(username, password);
}

void SessionManager::loginWithToken(const QString &token, SuccessBlock success, FailedBlock failed)
{
    storeBlocks(kLoginPrefix + QLatin1Char('_') + QString::number(m_requestMarkNumber),
                std::move(success), std::move(failed));
    postLoginRequestWithToken(token);
}

void SessionManager::loginWithSuccess(SuccessBlock success, FailedBlock failed)
{
    loginWithToken(userInfoValueForKey(QStringLiteral("token")), std::move(success),
                   std::move(failed));
}

void SessionManager::login()
{
    loginWithToken(userInfoValueForKey(QStringLiteral("token")), {}, {});
}

void SessionManager::recoverRememberedSignIn()
{
    // The user defaults could not be read at this start (kept aside, started empty): whether the
    // teacher was signed in and asked to be remembered is lost with them, but the secrets kept
    // apart are whole. Their token decides, as a remembered one: the server's answer brings the
    // record back, or ends the session.
    if (!defaults().startedFromDamagedFile() || defaults().contains(QLatin1String(kUserInfoKey)) ||
        defaults().contains(QLatin1String(kPassDictKey)) ||
        !isUsableText(platform::SecretStore::shared().value(QStringLiteral("token"))))
        return;
    qCWarning(lcApp) << "the user defaults were damaged: the token kept with the secrets is tried";
    defaults().setObject(QVariantMap{{QLatin1String(kRememberKey), true}},
                         QLatin1String(kPassDictKey));
    // An empty record: no teacher's fields yet, but the secrets are looked up.
    defaults().setObject(QVariantMap(), QLatin1String(kUserInfoKey));
    defaults().synchronize();
}

void SessionManager::phoneNumberChanged(const QString &phone, SuccessBlock success,
                                        FailedBlock failed)
{
    for (const char *key : {"user_account", "useraccount", "pri_mobile"}) {
        if (!userInfoValueForKey(QLatin1String(key)).isEmpty())
            setUserInfoValue(QLatin1String(key), phone);
    }
    QVariantMap record = m_userInfoDict.isEmpty() ? storedUserInfo() : m_userInfoDict;
    QVariantMap detail = record.value(QStringLiteral("teacherDetail")).toMap();
    detail.insert(QStringLiteral("userAccount"), phone);
    detail.insert(QStringLiteral("priMobile"), phone);
    setUserInfoValue(QStringLiteral("teacherDetail"), detail);
    m_userAccount = phone;
    defaults().setObject(phone, QLatin1String(kLastAccountKey));
    defaults().synchronize();

    renewSignIn(std::move(success), std::move(failed), kFirstRenewalDelayMs);
}

void SessionManager::renewSignIn(SuccessBlock success, FailedBlock failed, int nextDelayMs)
{
    m_renewalNames.insert(kLoginPrefix + QLatin1Char('_') + QString::number(m_requestMarkNumber));
    const quint64 session = net::session::current();
    loginWithToken(
        userInfoValueForKey(QStringLiteral("token")), std::move(success),
        [this, failed = std::move(failed), nextDelayMs, session](const QString &message) {
            if (failed)
                failed(message);
            if (!checkLoginStatus() || session != net::session::current())
                return;
            // Not refused: the session stands, and the record catches up with a later try.
            qCInfo(lcApp).noquote()
                << QStringLiteral("the token sign-in again in %1 s").arg(nextDelayMs / 1000);
            QPointer<SessionManager> self(this);
            platform::UiClock::instance().singleShot(nextDelayMs, this, [self, nextDelayMs,
                                                                         session] {
                if (self && checkLoginStatus() && session == net::session::current())
                    self->renewSignIn({}, {}, std::min(nextDelayMs * 2, kMaxRenewalDelayMs));
            });
        });
}

bool SessionManager::decidesSession(const QString &name) const
{
    return !name.isEmpty() && (name == m_autoLoginName || m_renewalNames.contains(name));
}

void SessionManager::settled(const QString &name)
{
    if (name == m_autoLoginName)
        m_autoLoginName.clear();
    m_renewalNames.remove(name);
}

void SessionManager::autoLoginWithSuccess(SuccessBlock success, FailedBlock failed)
{
    recoverRememberedSignIn();
    const QString kept = platform::SecretStore::shared().value(QStringLiteral("token"));
    if (!kept.isEmpty() && !isUsableText(kept))
        qCWarning(lcApp) << "the remembered token cannot be one: there is no token to sign in with";
    const QVariantMap passDict = defaults().dictionaryForKey(QLatin1String(kPassDictKey));
    const QVariant remember = passDict.value(QLatin1String(kRememberKey));
    // A remember choice that cannot be read (not a dictionary, or a choice of no yes-or-no
    // kind) is no choice to sign out: the token is kept and tried, until the server refuses it.
    const bool unreadable =
        defaults().contains(QLatin1String(kPassDictKey)) &&
        (defaults().objectForKey(QLatin1String(kPassDictKey)).typeId() != QMetaType::QVariantMap ||
         remember.typeId() == QMetaType::QVariantMap ||
         remember.typeId() == QMetaType::QVariantList);
    const bool tokenKept = !userInfoValueForKey(QStringLiteral("token")).isEmpty() ||
                           platform::SecretStore::shared().keyringLocked();
    if (unreadable && tokenKept)
        qCWarning(lcApp) << "the remembered sign-in cannot be read: the token is tried";
    if ((remember.isValid() && !unreadable && remember.toBool()) || (unreadable && tokenKept)) {
        // The stored conversations show while the marketplace is asked (and if it never
        // answers); the sign-in's reply signs messaging in, a refusal closes them again.
        imClient().openStoreOfAccount(userInfoValueForKey(QStringLiteral("chatUsername")));
        if (tokenHeldBack()) {
            // A keyring that cannot be read now is no empty one: the teacher stays signed in,
            // and the token sign-in waits until it gives the token.
            qCWarning(lcApp)
                << "the desktop keyring is locked: the remembered sign-in waits for it";
            waitForKeyring(std::move(success), std::move(failed), kFirstRenewalDelayMs);
            return;
        }
        signInWithRememberedToken(std::move(success), std::move(failed));
        return;
    }
    if (!checkLoginStatus())
        endLeftBehindSession();
    logOffCompleted();
}

bool SessionManager::tokenHeldBack()
{
    return checkLoginStatus() && platform::SecretStore::shared().keyringLocked() &&
           userInfoValueForKey(QStringLiteral("token")).isEmpty();
}

void SessionManager::signInWithRememberedToken(SuccessBlock success, FailedBlock failed)
{
    m_autoLoginName = kLoginPrefix + QLatin1Char('_') + QString::number(m_requestMarkNumber);
    loginWithToken(userInfoValueForKey(QStringLiteral("token")), std::move(success),
                   [this, failed = std::move(failed)](const QString &message) {
                       // Still signed in (no answer, or none that refused): messaging need not
                       // wait for the marketplace and signs in with the password kept, a little
                       // later.
                       messagingRetry().failed(im::ErrorServerNotReachable);
                       if (failed)
                           failed(message);
                   });
}

void SessionManager::waitForKeyring(SuccessBlock success, FailedBlock failed, int nextDelayMs)
{
    m_waitingForKeyring = true;
    const quint64 session = net::session::current();
    QPointer<SessionManager> self(this);
    platform::UiClock::instance().singleShot(
        nextDelayMs, this,
        [self, success = std::move(success), failed = std::move(failed), nextDelayMs,
         session]() mutable {
            if (!self || !self->m_waitingForKeyring)
                return;
            // Signed out meanwhile: nothing waits any more.
            if (!checkLoginStatus() || session != net::session::current()) {
                self->m_waitingForKeyring = false;
                return;
            }
            if (!self->keyringAnswers()) {
                const int next = std::min(nextDelayMs * 2, kMaxKeyringDelayMs);
                qCInfo(lcApp).noquote()
                    << QStringLiteral("the desktop keyring is still locked: asked again in %1 s")
                           .arg(next / 1000);
                self->waitForKeyring(std::move(success), std::move(failed), next);
                return;
            }
            self->m_waitingForKeyring = false;
            self->signInWithRememberedToken(std::move(success), std::move(failed));
        });
}

bool SessionManager::keyringAnswers()
{
    if (!platform::SecretStore::shared().askKeyringAgain())
        return false;
    // What waited for the token goes with it now.
    net::network::releaseTokenWaiters();
    return true;
}

void SessionManager::endLeftBehindSession()
{
    // Nobody is signed in, yet the secret store holds a token: a sign-out could not remove it
    // (the keyring was locked), and could not send it either. Its session ends at the server
    // now, before the store forgets it.
    const QString token = platform::SecretStore::shared().value(QStringLiteral("token"));
    if (!isUsableText(token))
        return;
    qCWarning(lcApp) << "a token an earlier sign-out left behind is signed out now";
    logOffRequest()->addRequestWithUrlString(kSignOutPath, signOutBody(QString(), token), false,
                                             false, kLeftBehindSignOutName);
}

QVariantMap SessionManager::loginPayload(const QString &account, const QString &pwd) const
{
    const QSize screen = platform::Device::screenSizePoints();
    return QVariantMap{
        {QStringLiteral("useraccount"), account},
        {QStringLiteral("pwd"), pwd},
        {QStringLiteral("wifi_mac"), deviceId()},
        {QStringLiteral("system_type"), QStringLiteral("ios")},
        {QStringLiteral("system_ver"), platform::Device::systemVersion()},
        {QStringLiteral("screen"),
         QString::asprintf("%f*%f", double(screen.width()), double(screen.height()))},
        {QStringLiteral("device_name"), platform::Device::systemName()},
    };
}

static QVariantMap signInEnvelope(const QVariantMap &payload)
{
    return QVariantMap{
        {QStringLiteral("data"), payload},
        {QStringLiteral("fromid"), QStringLiteral("ios")},
        {QStringLiteral("objId"), QStringLiteral("LoginVO")},
        {QStringLiteral("yid"), deviceId()},
        {QStringLiteral("version"), ApiRequest::buildVersion()},
    };
}

void SessionManager::postLoginRequestWithUsername(const QString &username, const QString &password)
{
    const QString name = kLoginPrefix + QLatin1Char('_') + QString::number(m_requestMarkNumber);
    m_beforeAttempt.insert(name, {m_userAccount, m_password});
    if (!username.isEmpty())
        m_userAccount = username;
    if (!password.isEmpty())
        m_password = password;
    const QString account = m_userAccount.isNull() ? QString(QLatin1String("")) : m_userAccount;
    const QVariantMap body = signInEnvelope(loginPayload(account, saltedPasswordHash(m_password)));
    loginRequest()->addRequestWithUrlString(kSignInPath, body, false, true, name);
    ++m_requestMarkNumber;
}

void SessionManager::attemptFailed(const QString &name)
{
    const auto it = m_beforeAttempt.constFind(name);
    if (it == m_beforeAttempt.constEnd())
        return;
    m_userAccount = it->account;
    m_password = it->password;
    m_beforeAttempt.erase(it);
}

void SessionManager::postLoginRequestWithToken(const QString &token)
{
    const QString name = kLoginPrefix + QLatin1Char('_') + QString::number(m_requestMarkNumber);
    if (!isUsableText(token)) {
        // A sign-in with no token (or a blank or broken one) can only be refused: answer it
        // here, later, as a refusal.
        QPointer<SessionManager> self(this);
        platform::runOnMain([self, name] {
            if (self)
                self->signInRefused(name, kNoToken);
        });
        ++m_requestMarkNumber;
        return;
    }
    QVariantMap payload = loginPayload(QStringLiteral(""), QStringLiteral(""));
    payload.insert(QStringLiteral("token"), token);
    loginRequest()->addRequestWithUrlString(kSignInPath, signInEnvelope(payload), false, true,
                                            name);
    ++m_requestMarkNumber;
}

void SessionManager::postLoginWithToken(const QString &token) { postLoginRequestWithToken(token); }

// --- Replies ------------------------------------------------------------------------------------

void SessionManager::parseReply(const ApiReply &request, const QString &name,
                                const std::function<void(const QVariantList &)> &success,
                                const std::function<void(const QString &)> &failed)
{
    if (request.responseData().isEmpty() || !request.name().startsWith(name))
        return;
    ReplyEnvelope model;
    if (!net::parseEnvelope(request.responseData(), &model))
        return;
    if (model.isSuccess()) {
        if (success)
            success(model.dataModelArray);
    } else if (failed) {
        failed(model.msg);
    }
}

void SessionManager::loginRequestFinished(const ApiReply &request)
{
    if (request.name().startsWith(kLoginPrefix))
        handleSignInReply(request);
    else if (request.name().startsWith(kLogoutPrefix))
        handleSignOutReply(request);
    // The first-sign-in report's reply is not read.
}

void SessionManager::handleSignInReply(const ApiReply &request)
{
    const QString name = request.name();
    // A reply that is not the marketplace's envelope with a code (an error page of a proxy,
    // nothing at all, garbage) refuses nothing: it fails as a lost exchange does, so the sign-in
    // screen hears of it and a remembered teacher stays signed in.
    ReplyEnvelope probe;
    if (!name.startsWith(kLoginPrefix) ||
        !net::parseEnvelope(request.responseData(), &probe) || !isReplyCode(probe.code)) {
        qCWarning(lcApp) << "sign-in reply that is not an envelope";
        loginRequestFailed(request);
        return;
    }
    parseReply(
        request, kLoginPrefix,
        [this, name, request, sent = tokenSentBy(request)](const QVariantList &data) {
            // A success without a readable user record ("data" missing, empty, a number, a
            // list of anything but a record) answers nothing: it is unreadable, not a refusal,
            // and a remembered teacher stays signed in.
            // Only what the client reads is kept, each field of a sane size.
            QVariantMap record =
                keptUserRecord(data.isEmpty() ? QVariantMap() : data.first().toMap());
            if (record.isEmpty()) {
                qCWarning(lcApp) << "sign-in reply without a user record";
                requestUnanswered(name, kNoUserRecord);
                return;
            }
            // A token sign-in that the marketplace accepted proves the token it sent: a record
            // that leaves the token out, or gives a text that cannot be one (empty, blank,
            // broken; a null is "" by now), goes on with that one.
            const QVariant token = record.value(QStringLiteral("token"));
            if (!sent.isEmpty() &&
                (!token.isValid() ||
                 (token.typeId() == QMetaType::QString && !isUsableText(token)))) {
                if (!token.toString().isEmpty())
                    qCWarning(lcApp) << "the token sign-in's answer holds no usable token: the "
                                        "token sent goes on";
                record.insert(QStringLiteral("token"), sent);
            }
            // A record without a usable token (none, null, a number, garbage: a password
            // sign-in answered without one) or with an unusable messaging account signs nobody
            // in: nothing of it is kept, and an earlier session stays as it was.
            if (!isUsableText(record.value(QStringLiteral("token"))) ||
                !isUsableText(record.value(QStringLiteral("chatUsername")), true)) {
                qCWarning(lcApp) << "sign-in reply with an unusable token or account";
                loginRequestFailed(request);
                return;
            }
            settled(name);
            m_beforeAttempt.remove(name);
            loginCompletedWithUserInfoDict(recordAfterSignIn(record));
            if (SuccessBlock success = takeSuccess(name))
                success();
            takeFailed(name);
        },
        [this, name, over = endsSession(probe), code = probe.codeText().left(32)](
            const QString &msg) {
            // The server's own words; a session it ends without any has expired.
            const QString message = !msg.trimmed().isEmpty()           ? msg
                                    : over && decidesSession(name) ? kNoToken
                                                                   : kNoUserRecord;
            // The start-up's sign-in (and the one after a phone change) signs the teacher out
            // only when the server says the session is over: a server that is busy or answers a
            // code of no meaning keeps the teacher signed in with the token kept, and asks again.
            if (decidesSession(name) && !over) {
                qCWarning(lcApp).noquote()
                    << "the token sign-in was not answered, the token is kept: code"
                    << code;
                requestUnanswered(name, message);
                return;
            }
            signInRefused(name, message);
        });
}

void SessionManager::signInRefused(const QString &name, const QString &message)
{
    attemptFailed(name);
    // The remembered token of the start-up was refused: the stored teacher is no longer signed
    // in anywhere, so the client must not go on as if (no order popups, no messaging). A
    // transport failure is not a refusal and leaves the teacher signed in.
    if (decidesSession(name)) {
        settled(name);
        qCWarning(lcApp).noquote() << "the session was refused:" << platform::shownPart(message);
        logOffCompleted();
    }
    post(foundation::notificationNames::kLoginFailed);
    takeSuccess(name);
    if (FailedBlock failed = takeFailed(name))
        failed(message);
}

void SessionManager::handleSignOutReply(const ApiReply &request)
{
    const QString name = request.name();
    const QJsonObject reply = QJsonDocument::fromJson(request.responseData()).object();
    // The teacher asked to leave this device, and the server answered: whatever it says (a
    // session it has forgotten answers "用户未登录"), the session ends here. Otherwise a teacher
    // whose sign-in the server no longer knows could never reach the sign-in screen again.
    if (reply.value(QStringLiteral("status")).toString() != QLatin1String("ok"))
        qCWarning(lcApp).noquote()
            << "the server did not confirm the sign-out; signed out here all the same:"
            << textOf(reply.value(QStringLiteral("Error_msg")).toVariant());
    logOffCompleted();
    takeFailed(name);
    if (SuccessBlock success = takeSuccess(name))
        success();
}

void SessionManager::loginRequestFailed(const ApiReply &request)
{
    requestUnanswered(request.name(), kNetworkFailed);
}

void SessionManager::requestUnanswered(const QString &name, const QString &message)
{
    attemptFailed(name);
    settled(name);
    if (name.startsWith(kLoginPrefix))
        post(foundation::notificationNames::kLoginFailed);
    else if (name.startsWith(kLogoutPrefix))
        post(QLatin1String("LOGOFF_FAILED_NOTIFICATION"));
    takeSuccess(name);
    if (FailedBlock failed = takeFailed(name))
        failed(message);
}

// --- Signed in ----------------------------------------------------------------------------------

void SessionManager::loginCompletedWithUserInfoDict(const QVariantMap &userInfo)
{
    saveLoginInfo(userInfo);
    post(QLatin1String("LOGIN_USERDATA_UPDATE"));
    imLogin();
    if (!defaults().boolForKey(QLatin1String(kIsLoginKey))) {
        changeLoginStatus(true);
        postFirstLoginRequest();
        post(foundation::notificationNames::kLoginSucceeded);
    }
}

void SessionManager::saveLoginInfo(const QVariantMap &userInfo)
{
    m_userInfoDict = userInfo;
    // Only the remember choice is kept; the password never reaches the disk.
    if (!m_password.isEmpty() && defaults().dictionaryForKey(QLatin1String(kPassDictKey)).isEmpty())
        defaults().setObject(QVariantMap{{QLatin1String(kRememberKey), m_isRememberPassword}},
                             QLatin1String(kPassDictKey));
    if (m_userAccount.isEmpty())
        m_userAccount = textOf(userInfo.value(QStringLiteral("user_account")));
    defaults().setObject(m_userAccount.isNull() ? QString(QLatin1String("")) : m_userAccount,
                         QLatin1String(kLastAccountKey));
    if (!userInfo.isEmpty()) {
        // The model says what the record says: nothing of an earlier record stays in it.
        const std::shared_ptr<SignedInUser> model = userInfoModel();
        *model = SignedInUser();
        model->setValuesForKeysWithDictionary(userInfo);
        storeUserInfo(userInfo);
    }
    defaults().synchronize();
}

void SessionManager::setUserInfoValue(const QString &key, const QVariant &value)
{
    QVariantMap dict = m_userInfoDict.isEmpty() ? storedUserInfo() : m_userInfoDict;
    dict.insert(key, value);
    if (!m_userInfoDict.isEmpty()) {
        m_userInfoDict = dict;
        userInfoModel()->setValue(value, key);
    }
    storeUserInfo(dict);
    defaults().synchronize();
}

namespace {

// The keys of the user record that sign the teacher in again: kept with the secrets, never in
// the user-defaults file.
const QLatin1String kSecretKeys[] = {QLatin1String("token"), QLatin1String("chatPassword")};

}  // namespace

void SessionManager::storeUserInfo(QVariantMap dict) const
{
    auto &secrets = platform::SecretStore::shared();
    for (const QLatin1String key : kSecretKeys) {
        if (!dict.contains(key))
            continue;
        // Never into the defaults file, even when no road of the secret store took it (a full
        // disk): this run keeps it in memory, and the next launch finds no remembered sign-in.
        if (!secrets.setValue(key, textOf(dict.value(key))))
            qCWarning(lcStore) << "a sign-in secret could not be stored: kept for this run only";
        dict.remove(key);
    }
    if (!defaults().setObject(dict, QLatin1String(kUserInfoKey)))
        qCWarning(lcStore) << "the user record could not be stored";
}

QVariantMap SessionManager::recordAfterSignIn(const QVariantMap &answer) const
{
    const QVariantMap remembered = m_userInfoDict.isEmpty() ? storedUserInfo() : m_userInfoDict;
    const QString userId = textOf(answer.value(QStringLiteral("user_id")));
    // Only the user id says whose record an answer is. One that names nobody is merged into
    // nobody's: the remembered teacher's phone (where the pay-password code goes), role and
    // messaging account must never become someone else's, and fields missing until the next
    // full sign-in are the lesser harm.
    if (userId.isEmpty() || userId != textOf(remembered.value(QStringLiteral("user_id")))) {
        QVariantMap whole = answer;
        // The earlier teacher's secrets go with the rest.
        for (const QLatin1String key : kSecretKeys) {
            if (!whole.contains(key))
                whole.insert(key, QString());
        }
        return whole;
    }
    // The same teacher: a short answer (a token sign-in's may carry little more than the user
    // id) keeps what a full one brought, the role the wallet reads its balance by and the phone.
    QVariantMap merged = remembered;
    for (auto it = answer.cbegin(); it != answer.cend(); ++it) {
        const QVariant before = merged.value(it.key());
        if (it.key() == QLatin1String("teacherDetail") &&
            it->typeId() == QMetaType::QVariantMap && before.typeId() == QMetaType::QVariantMap) {
            QVariantMap detail = before.toMap();
            const QVariantMap given = it->toMap();
            for (auto field = given.cbegin(); field != given.cend(); ++field)
                detail.insert(field.key(), *field);
            merged.insert(it.key(), detail);
            continue;
        }
        merged.insert(it.key(), *it);
    }
    return merged;
}

bool SessionManager::checkLoginStatus()
{
    return defaults().boolForKey(QLatin1String(kIsLoginKey));
}

bool SessionManager::isTeacher() { return defaults().boolForKey(QStringLiteral("isteacher")); }

void SessionManager::changeLoginStatus(bool isLogin)
{
    defaults().setBool(isLogin, QLatin1String(kIsLoginKey));
    if (!isLogin) {
        defaults().removeObjectForKey(QLatin1String(kUserInfoKey));
        const QVariantMap passDict = defaults().dictionaryForKey(QLatin1String(kPassDictKey));
        if (passDict.contains(QLatin1String(kRememberKey)) &&
            !passDict.value(QLatin1String(kRememberKey)).toBool())
            defaults().removeObjectForKey(QLatin1String(kPassDictKey));
    }
    defaults().synchronize();
}

void SessionManager::postFirstLoginRequest()
{
    const QString userId = userInfoValueForKey(QStringLiteral("user_id"));
    const QString key = userId + QStringLiteral("firstLogin");
    if (!defaults().boolForKey(key)) {
        const QVariantMap body{
            {QStringLiteral("data"), userId},
            {QStringLiteral("objId"), QStringLiteral("String")},
            {QStringLiteral("token"), userInfoValueForKey(QStringLiteral("token"))},
            {QStringLiteral("yid"), deviceId()},
        };
        firstLoginBackRequest()->addRequestWithUrlString(kFirstLoginPath, body, false, true,
                                                         kFirstLoginName);
    }
    defaults().setBool(true, key);
    defaults().synchronize();
}

// --- Sign-out -----------------------------------------------------------------------------------

void SessionManager::logOffWithSuccessBlock(SuccessBlock success, FailedBlock failed)
{
    storeBlocks(kLogoutPrefix + QLatin1Char('_') + QString::number(m_requestMarkNumber),
                std::move(success), std::move(failed));
    postLogOffRequest();
}

void SessionManager::logOff() { logOffWithSuccessBlock({}, {}); }

void SessionManager::postLogOffRequest()
{
    // A keyring locked since the start may be open now: the server ends the token it holds.
    if (platform::SecretStore::shared().keyringLocked())
        keyringAnswers();
    if (m_userAccount.isEmpty())
        m_userAccount = userInfoValueForKey(QStringLiteral("priMobile"));
    logOffRequest()->addRequestWithUrlString(
        kSignOutPath, signOutBody(m_userAccount, userInfoValueForKey(QStringLiteral("token"))),
        false, false, kLogoutPrefix + QLatin1Char('_') + QString::number(m_requestMarkNumber));
    ++m_requestMarkNumber;
}

void SessionManager::logOffCompleted()
{
    // Whatever is still to come for the requests of this session reaches nobody. A client that
    // was signed out already has no session to end (the start-up's sign-out of nobody): what
    // it asked meanwhile, a sign-in tapped early included, still answers.
    if (checkLoginStatus() || !userInfoValueForKey(QStringLiteral("token")).isEmpty())
        net::session::end();
    // What waited for a token of the session that ended reaches nobody.
    net::network::releaseTokenWaiters();
    imLogOff();
    // Nothing waits for a keyring on behalf of the teacher who signed out.
    m_waitingForKeyring = false;
    changeLoginStatus(false);
    clearLoginInfo();  // the secrets too
    post(foundation::notificationNames::kLogoffSucceeded);
}

void SessionManager::clearLoginInfo()
{
    defaults().removeObjectForKey(QLatin1String(kTouchIdPayKey));
    defaults().removeObjectForKey(QLatin1String(kPassDictKey));
    defaults().removeObjectForKey(QLatin1String(kUserInfoKey));
    defaults().synchronize();
    platform::SecretStore::shared().clear();
    m_userInfoModel.reset();
    m_userInfoDict.clear();
    m_userAccount = QString();
    m_password = QString();
    // A sign-in in flight that fails now returns to no account, not to the one signed out.
    for (Previous &previous : m_beforeAttempt)
        previous = Previous();
    m_isRememberPassword = false;
    net::network::clearCookies();
    QList<std::function<void()>> clearers;
    {
        QMutexLocker lock(&g_clearersMutex);
        clearers = signOutClearers();
    }
    for (const auto &clear : clearers)
        clear();
}

// --- The user -----------------------------------------------------------------------------------

QVariantMap SessionManager::storedUserInfo() const
{
    // No record, no teacher: the secrets are not even looked at. A record that cannot be read
    // (a list, a text: the defaults log it) leaves the secrets kept apart: the token still
    // signs the teacher in, and the server's record replaces it.
    QVariantMap dict = defaults().dictionaryForKey(QLatin1String(kUserInfoKey));
    if (dict.isEmpty() && !defaults().contains(QLatin1String(kUserInfoKey)))
        return dict;
    // A record written before the secrets moved out still holds them: move them now.
    bool stale = false;
    for (const QLatin1String key : kSecretKeys)
        stale = stale || dict.contains(key);
    if (stale) {
        storeUserInfo(dict);
        defaults().synchronize();
    }
    auto &secrets = platform::SecretStore::shared();
    for (const QLatin1String key : kSecretKeys) {
        const QString value = secrets.value(key);
        if (!value.isEmpty())
            dict.insert(key, value);
    }
    // A blank or broken token (another version's, a hand's) is no remembered token: it never
    // goes to the server, and the start finds no token to sign in with.
    if (!isUsableText(dict.value(QStringLiteral("token")), true))
        dict.remove(QStringLiteral("token"));
    return dict;
}

std::shared_ptr<SignedInUser> SessionManager::userInfoModel()
{
    if (!m_userInfoModel) {
        m_userInfoModel = std::make_shared<SignedInUser>();
        const QVariantMap stored = storedUserInfo();
        if (!stored.isEmpty())
            m_userInfoModel->setValuesForKeysWithDictionary(stored);
    }
    return m_userInfoModel;
}

QString SessionManager::userInfoValueForKey(const QString &key) const
{
    const QVariantMap source = m_userInfoDict.isEmpty() ? storedUserInfo() : m_userInfoDict;
    if (source.isEmpty())
        return QStringLiteral("");
    const QString top = textOf(source.value(key));
    if (!top.isEmpty())
        return top;
    const QVariant detail = source.value(QStringLiteral("teacherDetail"));
    if (detail.metaType().id() == QMetaType::QVariantMap) {
        const QString nested = textOf(detail.toMap().value(key));
        if (!nested.isEmpty())
            return nested;
    }
    return QStringLiteral("");
}

// --- Instant messaging --------------------------------------------------------------------------

void SessionManager::imLogin()
{
    auto model = userInfoModel();
    im::PushOptions options;
    options.nickname = textOf(model->nickname);
    options.displayStyle = 1;
    options.noDisturbStatus = 2;
    QPointer<SessionManager> self(this);
    imClient().chatManager().addDelegate(&messagingRetry());
    imClient().loginWithUsername(
        textOf(model->chatUsername), textOf(model->chatPassword),
        [self, options](const QVariantMap &, const im::OptionalError &error) {
            if (!self)
                return;
            if (error) {
                qCWarning(lcIm).noquote() << "EaseMobLogin Failed:" + error->description;
                self->messagingRetry().failed(error->code);
                return;
            }
            qCInfo(lcIm) << "EaseMobLogin Success";
            self->messagingRetry().succeeded();
            self->imClient().updatePushOptions(options);
            self->imClient().chatManager().loadAllConversationsFromDatabase(false);
            post(foundation::notificationNames::kNewPushMessage);
        });
}

void SessionManager::imLogOff()
{
    messagingRetry().stop();
    QPointer<SessionManager> self(this);
    imClient().logoffWithUnbindDeviceToken(
        false, [self](const QVariantMap &info, const im::OptionalError &error) {
            if (!self)
                return;
            if (error && error->code != 1002) {
                qCWarning(lcIm).noquote() << "EaseMobLogOff Faild:" + error->description;
                return;
            }
            qCInfo(lcIm).noquote()
                << "EaseMobLogOff Success:" +
                       QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(info))
                                             .toJson(QJsonDocument::Compact));
            self->imClient().chatManager().loadAllConversationsFromDatabase(false);
            post(foundation::notificationNames::kNewPushMessage);
        });
}

}  // namespace foundation::model
