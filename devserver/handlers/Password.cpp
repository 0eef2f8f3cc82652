// Password change, password reset by phone and the pay password of the loopback marketplace.
// Reads and writes the teachers of the sign-in handlers ("account/teachers": account → {"pwd",
// "record"}) and finds sessions as they do (accountOfToken()); pay passwords live in
// "password/pay" (user id → hash). What is kept of either password is the slow hash of what
// the client sends (SecretHash.h), never the value itself.
#include "devserver/handlers/Password.h"

#include "devserver/DevServer.h"
#include "devserver/SecretHash.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Verification.h"

#include <QJsonObject>

#include <optional>

namespace devserver {

namespace {

constexpr const char *kPasswordTeachersKey = "account/teachers";
constexpr const char *kPasswordPayKey = "password/pay";

Reply flatOk() { return Reply::json(QJsonObject{{"status", "ok"}}); }
Reply flatError(const QString &message)
{
    return Reply::json(QJsonObject{{"status", "error"}, {"Error_msg", message}});
}

// The account whose user record has this user id; empty when none.
QString accountOfUser(const QVariantMap &state, const QString &userId)
{
    const QVariantMap all = state.value(kPasswordTeachersKey).toMap();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const QJsonObject record = it.value().toMap().value("record").value<QJsonObject>();
        if (QString::number(record.value("user_id").toInteger()) == userId)
            return it.key();
    }
    return {};
}

QString passwordValueText(const QJsonValue &v)
{
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

// Replaces the login password of `account` with `newPwd` (a salted hash); the refusal's text,
// empty when it was replaced. `oldPwd`, when given, must match the present one and differ.
QString replaceLoginPassword(QVariantMap &state, const QString &account, const QString &newPwd,
                             const std::optional<QString> &oldPwd)
{
    QVariantMap all = state.value(kPasswordTeachersKey).toMap();
    QVariantMap teacher = all.value(account).toMap();
    if (account.isEmpty() || teacher.isEmpty())
        return QStringLiteral("该手机号未注册");
    if (oldPwd && !secretMatches(teacher.value("pwd").toString(), *oldPwd))
        return QStringLiteral("原密码错误");
    if (newPwd.length() != 32 || (oldPwd && newPwd == *oldPwd))
        return QStringLiteral("新密码不可用");
    teacher.insert("pwd", hashSecret(newPwd));
    all.insert(account, teacher);
    state.insert(kPasswordTeachersKey, all);
    return {};
}

// The change of a signed-in teacher's login password: flat body, flat reply.
Reply handleChange(DevServer &server, const Request &request)
{
    const QJsonObject body = request.jsonObject();
    const QString userId = passwordValueText(body.value("userid"));
    const QString token = body.value("token").toString();
    QString error;
    server.withState([&](QVariantMap &state) {
        const QString account = accountOfUser(state, userId);
        if (account.isEmpty() || accountOfToken(state, token) != account) {
            error = QStringLiteral("用户未登录");
            return;
        }
        error = replaceLoginPassword(state, account, body.value("newpwd").toString(),
                                     body.value("oldpwd").toString());
    });
    return error.isEmpty() ? flatOk() : flatError(error);
}

// The reset of a login password once the phone has been proved by an SMS code (each proof
// serves one reset): flat body, flat reply.
Reply handleReset(DevServer &server, const Request &request)
{
    const QJsonObject body = request.jsonObject();
    const QString account = body.value("useraccount").toString();
    QString error;
    server.withState([&](QVariantMap &state) {
        const bool registered = state.value(kPasswordTeachersKey).toMap().contains(account);
        if (registered && !takeVerifiedPhone(state, account, false)) {
            error = QStringLiteral("请先验证手机号");
            return;
        }
        error = replaceLoginPassword(state, account, body.value("newpwd").toString(),
                                     std::nullopt);
        if (error.isEmpty()) {
            // The proof and the code behind it serve this one reset.
            takeVerifiedPhone(state, account, true);
            spendSmsCode(state, account);
        }
    });
    return error.isEmpty() ? flatOk() : flatError(error);
}

// A new pay password for the signed-in teacher: the usual envelope, plus "Error_msg" on refusal.
Reply handlePay(DevServer &server, const Request &request)
{
    const QJsonObject body = request.jsonObject();
    const QJsonObject data = body.value("data").toObject();
    const QString token = body.value("token").toString();
    const QString userId = passwordValueText(data.value("userid"));
    const QString newPwd = data.value("newpaypwd").toString();
    int code = 2001;
    QString msg = QStringLiteral("成功");
    server.withState([&](QVariantMap &state) {
        const QString account = accountOfToken(state, token);
        if (account.isEmpty()) {
            code = 3000;
            msg = QStringLiteral("登录已失效，请重新登录");
            return;
        }
        // A signed-in teacher sets their own pay password only.
        if (accountOfUser(state, userId) != account) {
            code = 5001;
            msg = QStringLiteral("无权修改他人支付密码");
            return;
        }
        QVariantMap pay = state.value(kPasswordPayKey).toMap();
        if (secretMatches(pay.value(userId).toString(), newPwd)) {
            code = 5001;
            msg = QStringLiteral("新密码与旧密码一致，请重新输入");
            return;
        }
        pay.insert(userId, hashSecret(newPwd));
        state.insert(kPasswordPayKey, pay);
    });
    QJsonObject reply{{"code", code}, {"msg", msg}};
    if (code != 2001)
        reply.insert("Error_msg", msg);
    return Reply::json(reply);
}

}  // namespace

bool isPayPassword(DevServer &server, const QString &userId, const QString &sent)
{
    return secretMatches(server.value(kPasswordPayKey).toMap().value(userId).toString(), sent);
}

bool checkLoginPassword(DevServer &server, const QString &account, const QString &password)
{
    const QVariantMap teacher = server.value(kPasswordTeachersKey).toMap().value(account).toMap();
    return !teacher.isEmpty() &&
           secretMatches(teacher.value("pwd").toString(), saltedPasswordHash(password));
}

void hashPasswordsKeptInTheClear(QVariantMap &state)
{
    QVariantMap all = state.value(kPasswordTeachersKey).toMap();
    for (auto it = all.begin(); it != all.end(); ++it) {
        QVariantMap teacher = it.value().toMap();
        const QString pwd = teacher.value("pwd").toString();
        if (pwd.isEmpty() || isSecretHash(pwd))
            continue;
        teacher.insert("pwd", hashSecret(pwd));
        it.value() = teacher;
    }
    if (state.contains(kPasswordTeachersKey))
        state.insert(kPasswordTeachersKey, all);
    QVariantMap pay = state.value(kPasswordPayKey).toMap();
    for (auto it = pay.begin(); it != pay.end(); ++it) {
        const QString value = it.value().toString();
        if (!value.isEmpty() && !isSecretHash(value))
            it.value() = hashSecret(value);
    }
    if (state.contains(kPasswordPayKey))
        state.insert(kPasswordPayKey, pay);
}

void installPasswordHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.route("POST", DevServer::path('~', "/ubus/services/resetLoginPassPwd"),
                 [s](const Request &r) { return handleChange(*s, r); });
    server.route("POST", DevServer::path('~', "/ubus/services/userinfo/resetLoginPwd/"),
                 [s](const Request &r) { return handleReset(*s, r); });
    server.route("POST", DevServer::path('~', "/api/user/pay/setpayPwd/"),
                 [s](const Request &r) { return handlePay(*s, r); });
}

}  // namespace devserver
