// Sign-in, token sign-in, sign-out and the first-sign-in report of the loopback marketplace.
// State (in the server's shared state): "account/teachers" account → {"pwd": the slow hash
// (SecretHash.h) of the password as the client sends it, "record": user record (without its
// messaging password), "chatPasswordHash": the digest of the messaging password last handed
// out, "chatToken": the digest of the session that holds it}, "account/tokens" the digest of
// each session's token → account, "account/firstLogin" user ids reported, "account/nextUserId".
// What the state keeps of a token or a messaging password signs nobody in: a session is found
// by the digest of the token it is asked with (secretDigest(), SecretHash.h).
//
// The messaging password is the session's: each sign-in (by password or by token) hands out a
// new one, which the relay takes in place of the last, and the sign-out of the session that
// holds it ends it at the relay too.
#include "devserver/handlers/Account.h"

#include "devserver/DevServer.h"
#include "devserver/Multipart.h"
#include "devserver/SecretHash.h"
#include "devserver/handlers/Password.h"
#include "devserver/im/ImRelay.h"
#include "platform/core/Config.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSet>

namespace devserver {

namespace {

constexpr const char *kAccountTeachersKey = "account/teachers";
constexpr const char *kAccountTokensKey = "account/tokens";
constexpr const char *kFirstLoginKey = "account/firstLogin";
constexpr const char *kNextUserIdKey = "account/nextUserId";
constexpr const char *kNewTeachersKey = "account/new";

// Tokens and messaging passwords sign in: they come from the system's random source.
QString randomAccountHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

QJsonObject defaultRecord(const QString &account, qint64 userId)
{
    QJsonObject detail{
        {"id", userId - 9500},
        {"userId", userId},
        {"userAccount", account},
        {"priMobile", account},
        {"cName", QStringLiteral("王小明")},
        {"nickname", QStringLiteral("王老师")},
        {"gender", "M"},
        {"grade", "7,8,9"},
        {"subject", "2,3"},
        {"level", "3"},
        {"newLevel", QStringLiteral("高级教师")},
        {"lecturePrice", 150},
        {"picList", QJsonArray()},
        {"snrating", QJsonValue::Null},
        {"email", QJsonValue::Null},
        {"chatUsername", QStringLiteral("t%1").arg(userId)},
    };
    return QJsonObject{
        {"user_id", userId},
        {"user_account", account},
        {"useraccount", account},
        {"pri_mobile", account},
        {"nickname", QStringLiteral("王老师")},
        {"c_name", QStringLiteral("王小明")},
        {"gender", "M"},
        {"avatar", QStringLiteral("/avatar/%1.png").arg(userId)},
        {"avatar_new", QStringLiteral("$/avatar/%1.png").arg(userId)},
        {"area_id", "110105"},
        {"status", 1},
        {"role", "2"},
        {"new_level", "3"},
        {"teacherlevel", "2"},
        {"grade_group", "2"},
        {"channel", "AppStore"},
        {"headStatus", QJsonValue::Null},
        {"chatUsername", QStringLiteral("t%1").arg(userId)},
        {"hxUseraccount", QStringLiteral("t%1").arg(userId)},
        {"teacherDetail", detail},
    };
}

QVariantMap teachers(const QVariantMap &state) { return state.value(kAccountTeachersKey).toMap(); }

// A new messaging password for the teacher (`password`, else a random one): its digest goes into
// the teacher's entry, the password itself only into `record`, the reply's (whose caller tells
// the relay).
void handOutChatPassword(QVariantMap &teacher, QJsonObject &record, QString password = {})
{
    if (password.isEmpty())
        password = randomAccountHex(8);
    record.insert("chatPassword", password);
    teacher.insert("chatPasswordHash", secretDigest(password));
}

// The relay lets in exactly the instant-messaging account and password that `record` hands out.
void tellRelay(DevServer &server, const QJsonObject &record)
{
    imRelay(server).registerAccount(record.value("chatUsername").toString(),
                                    record.value("chatPassword").toString());
}

// The record as the state keeps it: without a messaging password.
QVariant keptRecord(QJsonObject record)
{
    record.remove("chatPassword");
    return QVariant::fromValue(record);
}

// The reply of a successful sign-in: the record with the token it now carries and a new
// messaging password, the session's.
Reply signedIn(DevServer &server, const QString &account, const QString &token)
{
    QJsonObject record;
    server.withState([&](QVariantMap &state) {
        QVariantMap all = teachers(state);
        QVariantMap teacher = all.value(account).toMap();
        record = teacher.value("record").value<QJsonObject>();
        handOutChatPassword(teacher, record);
        teacher.insert("chatToken", secretDigest(token));
        all.insert(account, teacher);
        state.insert(kAccountTeachersKey, all);
    });
    tellRelay(server, record);
    record.insert("token", token);
    return Reply::envelope(QJsonArray{record}, 2001, QStringLiteral("登录成功"));
}

// The end of a session: its token, and the messaging password when it is the session's.
void endSession(DevServer &server, const QString &token)
{
    QString chatUsername;
    server.withState([&](QVariantMap &state) {
        const QString account = accountOfToken(state, token);
        QVariantMap all = teachers(state);
        QVariantMap teacher = all.value(account).toMap();
        if (teacher.isEmpty() || teacher.value("chatToken").toString() != secretDigest(token))
            return;
        chatUsername = teacher.value("record").value<QJsonObject>().value("chatUsername").toString();
        teacher.remove("chatPasswordHash");
        teacher.remove("chatToken");
        all.insert(account, teacher);
        state.insert(kAccountTeachersKey, all);
    });
    revokeToken(server, token);
    if (!chatUsername.isEmpty())
        imRelay(server).revokePassword(chatUsername);
}

Reply handleAccountSignIn(DevServer &server, const Request &request)
{
    const QJsonObject data = request.data().toObject();
    const QString account = data.value("useraccount").toString();
    const QString pwd = data.value("pwd").toString();
    const QString token = data.value("token").toString();

    if (!account.isEmpty()) {
        bool ok = false;
        server.withState([&](QVariantMap &state) {
            const QVariantMap teacher = teachers(state).value(account).toMap();
            ok = !teacher.isEmpty() && secretMatches(teacher.value("pwd").toString(), pwd);
        });
        if (!ok)
            return Reply::failure(5001, QStringLiteral("账号或密码错误"));
        return signedIn(server, account, issueToken(server, account));
    }
    if (token.isEmpty())
        return Reply::failure(5001, QStringLiteral("账号或密码不能为空"));
    const QString owner = accountForToken(server, token);
    if (owner.isEmpty())
        return Reply::failure(3000, QStringLiteral("登录已失效，请重新登录"));
    return signedIn(server, owner, token);
}

// The sign-out reply is flat: {"status": "ok"} or a status with "Error_msg".
Reply handleSignOut(DevServer &server, const Request &request)
{
    const QString token = request.jsonObject().value("token").toString();
    if (token.isEmpty() || !isTokenValid(server, token))
        return Reply::json(
            QJsonObject{{"status", "error"}, {"Error_msg", QStringLiteral("用户未登录")}});
    endSession(server, token);
    return Reply::json(QJsonObject{{"status", "ok"}});
}

Reply handleFirstLogin(DevServer &server, const Request &request)
{
    const QString userId = request.data().toVariant().toString();
    server.withState([&](QVariantMap &state) {
        QStringList reported = state.value(kFirstLoginKey).toStringList();
        reported.append(userId);
        state.insert(kFirstLoginKey, reported);
    });
    return Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("成功"));
}

// The marketplace's own servers (not its web pages and pictures, nor the outside services the
// stand-in also plays): every request there is a signed-in teacher's, but for these.
bool servesTeachers(const QString &path)
{
    for (const char *prefix : {DevServer::kMainPrefix, DevServer::kTeachPrefix,
                               DevServer::kCmsPrefix, DevServer::kUploadPrefix}) {
        if (path.startsWith(QLatin1String(prefix) + QLatin1Char('/')))
            return true;
    }
    return false;
}

// What a teacher reaches before signing in: the sign-in roads themselves (password, token,
// outside account, registration, the SMS and picture codes, the forgotten password), the
// sign-out (which answers an unknown token its own way), and what every start-up asks
// whoever is at the screen (the device, the version, the banners, the reference lists, the
// teaching-plan switch).
bool isPublicPath(const QString &path)
{
    static const QSet<QString> paths = [] {
        QSet<QString> out;
        for (const char *p : {"/videvez/ubus/second/services/signIn", "/ubus/services/signOut",
                              "/videvez/ubus/services/register",
                              "/videvez/ubus/services/obtainCode",
                              "/videvez/ubus/services/createobtainCode",
                              "/videvez/ubus/services/verificationSMSCode",
                              "/ubus/services/userinfo/resetLoginPwd/",
                              "/api/imagecode/createcode", "/api/imagecode/checkcode",
                              "/api/bind/third/login", "/api/bind/third/login/signIn",
                              "/api/bind/third/smssign", "/ubus/services/connectDevicesVersion4",
                              "/api/user/app/getNewversions/", "/api/teacherindex/banners/",
                              "/api/subject/grade/list/", "/api/teacher/tag/",
                              "/api/user/app/getAreasx/", "/api/user/app/getAreaqx/",
                              "/api/user/teacher/levelList/", "/api/user/app/protectionList/",
                              "/api/user/app/teachModelList/", "/api/subject/gradetype/",
                              "/api/teacher/second/teacher/famoustag/getall"})
            out.insert(DevServer::path('~', QString::fromLatin1(p)));
        out.insert(DevServer::path('#', QStringLiteral("/teachplan/init")));
        return out;
    }();
    // The pages a web view opens without a token: an article's page shows what the article
    // shows its readers, and nothing of the teacher's account.
    static const QString articlePages = DevServer::path('*', QStringLiteral("/article/page/"));
    if (path.startsWith(articlePages)) {
        const QString article = path.mid(articlePages.size());
        return !article.isEmpty() && !article.contains(QLatin1Char('/')) && !article.startsWith(QLatin1Char('.'));
    }
    return paths.contains(path);
}

// The token a request carries: in its JSON envelope, or as a field of a picture upload.
QString tokenOfRequest(const Request &request)
{
    if (request.json.isObject())
        return request.jsonObject().value("token").toString();
    const QList<FormPart> parts = formParts(request);
    const FormPart *token = findPart(parts, QStringLiteral("token"));
    return token ? QString::fromUtf8(token->value) : QString();
}

}  // namespace

std::optional<Reply> refuseUnsignedRequest(DevServer &server, const Request &request)
{
    if (!servesTeachers(request.path) || isPublicPath(request.path))
        return std::nullopt;
    if (!accountForToken(server, tokenOfRequest(request)).isEmpty())
        return std::nullopt;
    return Reply::failure(3000, QStringLiteral("登录已失效，请重新登录"));
}

QString passwordSalt()
{
    // A placeholder: the real salt is the marketplace's and goes into the config file.
    return platform::Config::string(QStringLiteral("password/salt"), QStringLiteral("KWSALTDEMO"));
}

QString saltedPasswordHash(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((passwordSalt() + password).toUtf8(), QCryptographicHash::Md5)
            .toHex());
}

QJsonObject addTeacherAccount(DevServer &server, const QString &account, const QString &password,
                              const QJsonObject &overrides)
{
    return addTeacherAccountWithHash(server, account, saltedPasswordHash(password), overrides);
}

bool hasTeacherAccount(const QVariantMap &state, const QString &account)
{
    return !account.isEmpty() && teachers(state).contains(account);
}

bool moveTeacherAccount(QVariantMap &state, const QString &from, const QString &to)
{
    QVariantMap all = teachers(state);
    if (from.isEmpty() || to.isEmpty() || !all.contains(from) || all.contains(to))
        return false;
    QVariantMap teacher = all.take(from).toMap();
    QJsonObject record = teacher.value("record").value<QJsonObject>();
    for (const char *key : {"user_account", "useraccount", "pri_mobile"})
        record.insert(QLatin1String(key), to);
    QJsonObject detail = record.value("teacherDetail").toObject();
    detail.insert("userAccount", to);
    detail.insert("priMobile", to);
    record.insert("teacherDetail", detail);
    teacher.insert("record", QVariant::fromValue(record));
    all.insert(to, teacher);
    state.insert(kAccountTeachersKey, all);
    // The sessions and the outside accounts name the teacher by the account.
    for (const char *key : {kAccountTokensKey, "outside/bindings"}) {
        QVariantMap byAccount = state.value(QLatin1String(key)).toMap();
        for (auto it = byAccount.begin(); it != byAccount.end(); ++it) {
            if (it.value().toString() == from)
                it.value() = to;
        }
        state.insert(QLatin1String(key), byAccount);
    }
    return true;
}

QJsonObject addTeacherAccountWithHash(DevServer &server, const QString &account,
                                      const QString &passwordHash, const QJsonObject &overrides)
{
    QJsonObject record;
    server.withState([&](QVariantMap &state) {
        QVariantMap all = teachers(state);
        qint64 userId = 0;
        const QVariantMap existing = all.value(account).toMap();
        if (!existing.isEmpty()) {
            userId = existing.value("record").value<QJsonObject>().value("user_id").toInteger();
        } else {
            userId = state.value(kNextUserIdKey, 10001).toLongLong();
            state.insert(kNextUserIdKey, userId + 1);
        }
        record = defaultRecord(account, userId);
        for (auto it = overrides.constBegin(); it != overrides.constEnd(); ++it)
            record.insert(it.key(), it.value());
        QVariantMap teacher = existing;
        teacher.insert("pwd", hashSecret(passwordHash));
        // A new messaging password (the one the overrides name, if any), which the returned
        // record carries and the state does not; no earlier session holds it.
        handOutChatPassword(teacher, record, overrides.value("chatPassword").toString());
        teacher.remove("chatToken");
        teacher.insert("record", keptRecord(record));
        all.insert(account, teacher);
        state.insert(kAccountTeachersKey, all);
    });
    // The relay knows the teacher's messaging account from now on (and nobody else's by this
    // name).
    tellRelay(server, record);
    return record;
}

void markNewTeacher(DevServer &server, const QString &account)
{
    const QJsonObject record = teacherRecord(server, account);
    if (record.isEmpty())
        return;
    const QString userId = QString::number(record.value("user_id").toInteger());
    server.withState([&](QVariantMap &state) {
        QStringList fresh = state.value(kNewTeachersKey).toStringList();
        if (!fresh.contains(userId))
            fresh.append(userId);
        state.insert(kNewTeachersKey, fresh);
    });
}

bool isNewTeacher(DevServer &server, const QString &userId)
{
    bool fresh = false;
    if (!userId.isEmpty())
        server.withState([&](QVariantMap &state) {
            fresh = state.value(kNewTeachersKey).toStringList().contains(userId);
        });
    return fresh;
}

QString teacherKey(DevServer &server, const QString &key, const QString &userId)
{
    return isNewTeacher(server, userId) ? key + QLatin1Char('@') + userId : key;
}

QString teacherOfRequest(DevServer &server, const Request &request)
{
    const QString account = accountForToken(server, request.jsonObject().value("token").toString());
    if (account.isEmpty())
        return {};
    return QString::number(teacherRecord(server, account).value("user_id").toInteger());
}

void registerTeachersWithRelay(DevServer &server)
{
    QList<std::pair<QString, QString>> accounts;
    server.withState([&](QVariantMap &state) {
        for (const QVariant &v : teachers(state)) {
            const QVariantMap teacher = v.toMap();
            accounts.append({teacher.value("record").value<QJsonObject>().value("chatUsername").toString(),
                             teacher.value("chatPasswordHash").toString()});
        }
    });
    // A teacher signed out has no messaging password: known, and let in with none.
    for (const auto &[username, digest] : accounts)
        imRelay(server).registerAccountDigest(username, digest);
}

void hashSessionsKeptInTheClear(QVariantMap &state)
{
    QVariantMap tokens;
    const QVariantMap kept = state.value(kAccountTokensKey).toMap();
    for (auto it = kept.constBegin(); it != kept.constEnd(); ++it)
        tokens.insert(isSecretDigest(it.key()) ? it.key() : secretDigest(it.key()), it.value());
    if (state.contains(kAccountTokensKey))
        state.insert(kAccountTokensKey, tokens);

    QVariantMap all = teachers(state);
    for (auto it = all.begin(); it != all.end(); ++it) {
        QVariantMap teacher = it.value().toMap();
        const QString session = teacher.value("chatToken").toString();
        if (!session.isEmpty() && !isSecretDigest(session))
            teacher.insert("chatToken", secretDigest(session));
        QJsonObject record = teacher.value("record").value<QJsonObject>();
        const QString chatPassword = record.value("chatPassword").toString();
        if (!chatPassword.isEmpty())
            teacher.insert("chatPasswordHash", secretDigest(chatPassword));
        if (record.contains("chatPassword"))
            teacher.insert("record", keptRecord(record));
        it.value() = teacher;
    }
    if (state.contains(kAccountTeachersKey))
        state.insert(kAccountTeachersKey, all);

    // The requests an older stand-in kept whole, their tokens included.
    for (const char *key : {"certification/registrations", "consultancy/submissions"}) {
        if (!state.contains(QLatin1String(key)))
            continue;
        QVariantList bodies = state.value(QLatin1String(key)).toList();
        for (QVariant &body : bodies) {
            QVariantMap m = body.toMap();
            m.remove("token");
            body = m;
        }
        state.insert(QLatin1String(key), bodies);
    }
}

QString chatUsernameOf(DevServer &server, const QString &account)
{
    QString name;
    server.withState([&](QVariantMap &state) {
        name = teachers(state)
                   .value(account)
                   .toMap()
                   .value("record")
                   .value<QJsonObject>()
                   .value("chatUsername")
                   .toString();
    });
    return name;
}

QString issueToken(DevServer &server, const QString &account)
{
    const QString token = randomAccountHex(16);
    acceptToken(server, account, token);
    return token;
}

void acceptToken(DevServer &server, const QString &account, const QString &token)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap tokens = state.value(kAccountTokensKey).toMap();
        tokens.insert(secretDigest(token), account);
        state.insert(kAccountTokensKey, tokens);
    });
}

void revokeToken(DevServer &server, const QString &token)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap tokens = state.value(kAccountTokensKey).toMap();
        tokens.remove(secretDigest(token));
        state.insert(kAccountTokensKey, tokens);
    });
}

bool isTokenValid(DevServer &server, const QString &token)
{
    return !accountForToken(server, token).isEmpty();
}

QString accountOfToken(const QVariantMap &state, const QString &token)
{
    if (token.isEmpty())
        return {};
    return state.value(kAccountTokensKey).toMap().value(secretDigest(token)).toString();
}

QString accountForToken(DevServer &server, const QString &token)
{
    QString account;
    server.withState([&](QVariantMap &state) { account = accountOfToken(state, token); });
    return account;
}

QString accountForUserId(DevServer &server, const QString &userId)
{
    QString account;
    server.withState([&](QVariantMap &state) {
        const QVariantMap all = teachers(state);
        for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
            const QJsonObject record = it.value().toMap().value("record").value<QJsonObject>();
            if (QString::number(record.value("user_id").toInteger()) == userId) {
                account = it.key();
                return;
            }
        }
    });
    return account;
}

QJsonObject teacherRecord(DevServer &server, const QString &account)
{
    QJsonObject record;
    server.withState([&](QVariantMap &state) {
        record = teachers(state).value(account).toMap().value("record").value<QJsonObject>();
    });
    return record;
}

void updateTeacherRecord(DevServer &server, const QString &account, const QJsonObject &changes)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap all = teachers(state);
        QVariantMap teacher = all.value(account).toMap();
        if (teacher.isEmpty())
            return;
        QJsonObject record = teacher.value("record").value<QJsonObject>();
        for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
            record.insert(it.key(), it.value());
        teacher.insert("record", QVariant::fromValue(record));
        all.insert(account, teacher);
        state.insert(kAccountTeachersKey, all);
    });
}

QString demoTeacherSignIn(DevServer &server)
{
    const QString account = accountForUserId(server, QString::fromLatin1(kDemoUserId));
    if (checkLoginPassword(server, account, QString::fromLatin1(kDemoPassword)))
        return QStringLiteral("phone %1, password %2").arg(account, QString::fromLatin1(kDemoPassword));
    return QStringLiteral("phone %1 (its password has been changed)").arg(account);
}

void installAccountHandlers(DevServer &server)
{
    addTeacherAccount(server, QString::fromLatin1(kDemoAccount),
                      QString::fromLatin1(kDemoPassword));
    DevServer *s = &server;
    // A token that no sign-in issued, or that a sign-out ended, reaches none of a teacher's
    // data, as on the marketplace.
    server.setGate([s](const Request &r) { return refuseUnsignedRequest(*s, r); });
    server.route("POST", DevServer::path('~', "/videvez/ubus/second/services/signIn"),
                 [s](const Request &r) { return handleAccountSignIn(*s, r); });
    server.route("POST", DevServer::path('~', "/ubus/services/signOut"),
                 [s](const Request &r) { return handleSignOut(*s, r); });
    server.route("POST", DevServer::path('~', "/ubus/services/msg"),
                 [s](const Request &r) { return handleFirstLogin(*s, r); });
}

}  // namespace devserver
