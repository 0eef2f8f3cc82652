// Registration of a new teacher on the loopback marketplace: the SMS code sent to the phone
// (by the verification handlers) must come back with the registration, the phone must not
// belong to an account yet, and the new account signs in by password at once. A new teacher
// starts with nothing of the demo's (Account.h).
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Verification.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace devserver {

namespace {

bool isRegistrationMobile(const QString &phone)
{
    static const QRegularExpression re(QStringLiteral("^1\\d{10}$"));
    return re.match(phone).hasMatch();
}

bool isPasswordHash(const QString &hash)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{32}$"));
    return re.match(hash).hasMatch();
}

bool isAreaCode(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^\\d{6}$"));
    return re.match(code).hasMatch();
}

Reply handleRegister(DevServer &server, const Request &request)
{
    const QJsonObject data = request.data().toObject();
    const QString phone = data.value("primobile").toString();
    const QString hash = data.value("passpwd").toString();
    const QString code = data.value("content").toString();
    const QString nickname = data.value("nickname").toString();
    const QString areaId = data.value("area_id").toString();
    if (!isRegistrationMobile(phone))
        return Reply::failure(3001, QStringLiteral("手机号码格式不正确"));
    if (!isPasswordHash(hash))
        return Reply::failure(3001, QStringLiteral("密码格式不正确"));
    if (nickname.isEmpty())
        return Reply::failure(3001, QStringLiteral("昵称不能为空"));
    if (!isAreaCode(areaId))
        return Reply::failure(3001, QStringLiteral("请选择城市"));

    SmsCheck check = SmsCheck::NoneSent;
    bool taken = false;
    server.withState([&](QVariantMap &state) {
        taken = isRegisteredPhone(state, phone);
        if (!taken)
            check = checkSmsCode(state, phone, code, true);
    });
    if (taken)
        return Reply::failure(3001, QStringLiteral("该手机号已注册"));
    if (check != SmsCheck::Right)
        return Reply::failure(3001, smsCheckMessage(check));

    // A new teacher: not certified yet (status 0), with what the registration said. The nested
    // detail takes the same names once the account (and its user id) exists.
    const QJsonObject overrides{{"nickname", nickname},
                          {"c_name", ""},
                          {"gender", data.value("gender").toString()},
                          {"area_id", areaId},
                          {"city_id", data.value("city_id").toString()},
                          {"province_id", data.value("province_id").toString()},
                          {"invitecode", data.value("invitecode").toString()},
                          {"status", 0}};
    const QJsonObject record = addTeacherAccountWithHash(server, phone, hash, overrides);
    QJsonObject detail = record.value("teacherDetail").toObject();
    detail.insert("nickname", nickname);
    detail.insert("cName", "");
    detail.insert("gender", data.value("gender").toString());
    updateTeacherRecord(server, phone, {{"teacherDetail", detail}});
    markNewTeacher(server, phone);
    return Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("注册成功"));
}

}  // namespace

void installRegistrationHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.route("POST", DevServer::path('~', "/videvez/ubus/services/register"),
                 [s](const Request &r) { return handleRegister(*s, r); });
}

}  // namespace devserver
