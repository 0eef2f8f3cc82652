/*
 * Builds the request bodies for the SMS-code, captcha, registration, outside-account, phone and
 * password requests, posts each one through foundation::net::post, and turns the ApiResult into a
 * small reply struct for the screens. Many envelopes read the session token from SessionManager
 * and the device id from smsRequests at the moment of the call, so a sign-in in between is picked
 * up by the next request. Yes-or-no requests share verdictOf, outside sign-ins share
 * signInReplyOf, and code requests share smsCodeReplyOf. The password requests instead read plain
 * text members of the reply object through postPassword. Every `done` callback is optional:
 * without one the request is still sent, but nothing is reported.
 */
#include "account/AccountApi.h"

#include "account/SmsRequests.h"
#include "foundation/net/ApiRequest.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/core/NumberText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace account::api {

using foundation::net::ApiResult;
using foundation::net::CallOptions;
using foundation::model::SessionManager;

namespace {

// Shared by checkOutsideAccount and bindOutsideAccount; only the body tells the two requests
// apart.
constexpr const char *kBindSignInPath = "~/api/bind/third/login/signIn";
constexpr const char *kBindCodePath = "~/api/bind/third/login";
constexpr const char *kBindCodeCheckPath = "~/api/bind/third/smssign";
constexpr const char *kRegisterPath = "~/videvez/ubus/services/register";
constexpr const char *kCaptchaCheckPath = "~/api/imagecode/checkcode";
constexpr const char *kBoundPhoneCheckPath = "~/ubus/services/check/useraccount";
constexpr const char *kPhoneChangePath = "~/ubus/services/update/useraccount";
constexpr const char *kPhoneResetPath = "~/ubus/services/userinfo/resetPhonenum/";
constexpr const char *kPasswordChangePath = "~/ubus/services/resetLoginPassPwd";
constexpr const char *kPasswordResetPath = "~/ubus/services/userinfo/resetLoginPwd/";
constexpr const char *kPayPasswordPath = "~/api/user/pay/setpayPwd/";

// Only the name is set; every other option keeps its default value.
CallOptions named(const QString &name)
{
    CallOptions options;
    options.name = name;
    return options;
}

// The message is copied only for an answered reply. A reply with no envelope, and a failed
// transport, leave it empty.
Verdict verdictOf(const ApiResult &r)
{
    // The default outcome is TransportFailed, which is what a result outside the three cases below
    // yields.
    Verdict v;
    switch (r.outcome) {
    case ApiResult::Outcome::Answered:
        v.outcome = r.succeeded() ? Verdict::Outcome::Accepted : Verdict::Outcome::Refused;
        v.message = r.msg;
        break;
    case ApiResult::Outcome::NotAnEnvelope:
        v.outcome = Verdict::Outcome::NotAnswered;
        break;
    case ApiResult::Outcome::TransportFailed:
        v.outcome = Verdict::Outcome::TransportFailed;
        break;
    }
    return v;
}

// The envelope of the outside-account requests: "ThirdServerVO" with the teacher's token (empty
// before a sign-in) and the device id.
QVariantMap outsideEnvelope(const QVariantMap &data)
{
    // The token is read on every call, so it is empty until the teacher has signed in.
    return {{"data", data},
            {"objId", "ThirdServerVO"},
            {"token", SessionManager::shared().userInfoValueForKey(QStringLiteral("token"))},
            {"yid", smsRequests::deviceId()}};
}

// The order of the checks matters. Transport and non-envelope results go first. Code 1000 is
// tested before success, so a reply that is not bound stays NotBound whatever its data holds.
OutsideSignInReply signInReplyOf(const ApiResult &r)
{
    OutsideSignInReply reply;
    reply.message = r.msg;
    if (r.outcome == ApiResult::Outcome::TransportFailed) {
        reply.outcome = OutsideSignInReply::Outcome::TransportFailed;
        return reply;
    }
    if (r.outcome == ApiResult::Outcome::NotAnEnvelope) {
        reply.outcome = OutsideSignInReply::Outcome::NotAnswered;
        return reply;
    }
    if (r.code == 1000) {
        reply.outcome = OutsideSignInReply::Outcome::NotBound;
        return reply;
    }
    // The token is the reply's "data" itself (a plain text), the list's one element.
    const QString token = r.list.isEmpty() ? QString() : platform::valueText(r.list.first());
    // Example: code 2001 with list ["abc"] gives SignedIn with token "abc"; code 2001 with an
    // empty list gives Refused with no message.
    if (r.succeeded() && token.isEmpty()) {
        // Accepted, yet no token to sign in with: a refusal without a reason of its own.
        reply.outcome = OutsideSignInReply::Outcome::Refused;
        reply.message.clear();
        return reply;
    }
    reply.outcome = r.succeeded() ? OutsideSignInReply::Outcome::SignedIn
                                  : OutsideSignInReply::Outcome::Refused;
    // On a refusal the token is still copied from the list. The callers go by the outcome, not by
    // whether the token is empty.
    reply.token = token;
    return reply;
}

// Some envelopes go to the console before they are sent, their codes and token masked.
void logEnvelope(const QVariantMap &body)
{
    // The masking is applied before the conversion to JSON, so only masked values reach the log.
    // noquote keeps the compact JSON text from being wrapped in quotes.
    const QJsonObject masked =
        QJsonObject::fromVariantMap(platform::maskSecretsVariant(body).toMap());
    qCInfo(lcNet).noquote() << QJsonDocument(masked).toJson(QJsonDocument::Compact);
}

// The message is copied for every outcome. Success is tested before code 5555, so only a refused
// reply can ask for a captcha.
SmsCodeReply smsCodeReplyOf(const ApiResult &r)
{
    SmsCodeReply reply;
    reply.message = r.msg;
    if (r.outcome == ApiResult::Outcome::TransportFailed)
        reply.outcome = SmsCodeReply::Outcome::TransportFailed;
    else if (r.outcome == ApiResult::Outcome::NotAnEnvelope)
        reply.outcome = SmsCodeReply::Outcome::NotAnswered;
    else if (r.succeeded())
        reply.outcome = SmsCodeReply::Outcome::Sent;
    else if (r.code == 5555) {
        reply.outcome = SmsCodeReply::Outcome::CaptchaRequired;
        // The id of the captcha picture is the reply's "data" read as text.
        reply.captchaId = platform::valueText(r.data);
    } else
        reply.outcome = SmsCodeReply::Outcome::Refused;
    return reply;
}

// Shared by checkRecoveryCode, checkCaptcha, checkBoundPhone, changePhoneNumber and
// resetPhoneNumber. Each of them builds its own body, and all read the reply the same way.
ApiCall postVerdict(const QString &path, const QVariantMap &body, const QString &name,
                    std::function<void(const Verdict &)> done)
{
    return foundation::net::post(
        path, body,
        [done = std::move(done)](const ApiResult &r) {
            if (done)
                done(verdictOf(r));
        },
        named(name));
}

// A text member of the reply object; null when it is missing or not a text.
QString textOf(const ApiResult &r, const char *key)
{
    // A missing key gives an invalid QVariant. Like a number, a bool or an object, it fails the
    // type test and yields a null text. For example, a "status" of 1 reads as null, not "1".
    const QVariant v = r.envelope.value(QLatin1String(key));
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// `accepted` tells from the reply whether the password was taken.
ApiCall postPassword(const QString &path, const QVariantMap &body, const QString &name,
                     bool (*accepted)(const PasswordReply &),
                     std::function<void(const PasswordReply &)> done)
{
    // A NotAnEnvelope result takes the same branch as an answered one. Its missing members read as
    // null, so it ends as Refused.
    return foundation::net::post(
        path, body,
        [accepted, done = std::move(done)](const ApiResult &r) {
            PasswordReply reply;
            if (r.outcome == ApiResult::Outcome::TransportFailed) {
                reply.outcome = PasswordReply::Outcome::TransportFailed;
            } else {
                // A body that is not a JSON object reads as one without members: a refusal.
                reply.errorMsg = textOf(r, "Error_msg");
                reply.msg = textOf(r, "msg");
                // This is computed even when `accepted` is given. In that case the "status" member
                // is ignored.
                const bool statusOk = textOf(r, "status") == QLatin1String("ok");
                // changeLoginPassword and resetLoginPassword pass nullptr and so go by "status"
                // "ok". setPayPassword passes a test on "msg" instead.
                reply.outcome = accepted ? (accepted(reply) ? PasswordReply::Outcome::Changed
                                                            : PasswordReply::Outcome::Refused)
                                         : (statusOk ? PasswordReply::Outcome::Changed
                                                     : PasswordReply::Outcome::Refused);
            }
            if (done)
                done(reply);
        },
        named(name));
}

}  // namespace

// This reads whatever the captcha popup stored last; nothing here checks that it has been set.
CaptchaAnswer storedCaptchaAnswer()
{
    return {smsRequests::captchaId(), smsRequests::captchaCode()};
}

ApiCall requestSmsCode(const QString &phone, CodeBody form,
                       const std::optional<CaptchaAnswer> &captcha,
                       std::function<void(const SmsCodeReply &)> done)
{
    // The form only picks the smsRequests builder. Both builders post to the same obtain-code path
    // below.
    QVariantMap body = form == CodeBody::WithDevice ? smsRequests::codeRequest(phone)
                                                    : smsRequests::plainCodeRequest(phone);
    if (captcha) {
        // toMap returns a copy, so the edited map has to be inserted back under "data" for the
        // change to reach the body.
        QVariantMap data = body.value("data").toMap();
        // A null text is replaced by an empty one, so that "yzmid" and "code" are present even
        // when the stored answer was never set.
        data.insert("yzmid", captcha->id.isNull() ? QStringLiteral("") : captcha->id);
        data.insert("code", captcha->code.isNull() ? QStringLiteral("") : captcha->code);
        body.insert("data", data);
    }
    return foundation::net::post(
        QString::fromLatin1(smsRequests::kObtainCodePath), body,
        [done = std::move(done)](const ApiResult &r) {
            if (done)
                done(smsCodeReplyOf(r));
        },
        named(QStringLiteral("getNumber")));
}

// The same request as checkRecoveryCode, except that the envelope is not logged and the caller
// chooses the log name.
ApiCall checkSmsCode(const QString &phone, const QString &code, const QString &name,
                     std::function<void(const Verdict &)> done)
{
    return foundation::net::post(
        QString::fromLatin1(smsRequests::kCodeCheckPath), smsRequests::codeCheck(phone, code),
        [done = std::move(done)](const ApiResult &r) {
            if (done)
                done(verdictOf(r));
        },
        named(name));
}

// Only the third to sixth characters are replaced. For example, "110105" gives "110000", and a
// longer "11010512" gives "11000012".
QString provinceOf(const QString &areaId)
{
    // Shorter codes have no province digits to keep; the registration refuses them earlier.
    if (areaId.size() < 6)
        return QString();
    QString province = areaId;
    // replace(2, 4, …) overwrites the four characters starting at index 2 and keeps the first two.
    province.replace(2, 4, QStringLiteral("0000"));
    return province;
}

QVariantMap registrationBody(const Registration &r)
{
    // The device id is read once and sent three times: as "yid", as "wifi_mac" and in the outer
    // envelope.
    const QString yid = smsRequests::deviceId();
    // For example, a screen of 375 by 667 points is sent as "375.000000*667.000000".
    const QSize screen = platform::Device::screenSizePoints();
    const QVariantMap data{
        {"yid", yid},
        {"primobile", r.phone},
        {"passpwd", SessionManager::saltedPasswordHash(r.password)},
        {"content", r.smsCode},
        {"nickname", r.nickname},
        {"area_id", r.areaId},
        {"city_id", r.cityId},
        {"province_id", provinceOf(r.areaId)},
        {"role", "2"},
        {"invitecode", r.inviteCode.isNull() ? QStringLiteral("") : r.inviteCode},
        {"gender", r.female ? "F" : "M"},
        {"system_type", "ios"},
        {"system_ver", platform::Device::systemVersion()},
        {"wifi_mac", yid},
        {"screen", QStringLiteral("%1*%2")
                       .arg(double(screen.width()), 0, 'f', 6)
                       .arg(double(screen.height()), 0, 'f', 6)},
        {"device_name", platform::Device::systemName()},
        {"channel", "AppStore"},
    };
    // Unlike the outside-account envelope, this one carries no token, because there is no account
    // to sign in to yet.
    return {{"data", data},
            {"fromid", "ios"},
            {"objId", "RegisterVO"},
            {"yid", yid},
            {"version", foundation::net::ApiRequest::buildVersion()}};
}

ApiCall registerAccount(const Registration &registration, std::function<void(const Verdict &)> done)
{
    return foundation::net::post(
        QString::fromLatin1(kRegisterPath), registrationBody(registration),
        [done = std::move(done)](const ApiResult &r) {
            if (done)
                done(verdictOf(r));
        },
        named(QStringLiteral("registAccount")));
}

// The body holds only the openid and the type. The binding request sends the same path with the
// phone and the profile added.
ApiCall checkOutsideAccount(int type, const QString &openid,
                            std::function<void(const OutsideSignInReply &)> done)
{
    return foundation::net::post(
        QString::fromLatin1(kBindSignInPath), outsideEnvelope({{"openid", openid}, {"type", type}}),
        [done = std::move(done)](const ApiResult &r) {
            if (done)
                done(signInReplyOf(r));
        },
        named(QStringLiteral("verifyPhoneNumberRequest")));
}

// The reply is read as a plain verdict; any code the server sends back reaches only the teacher's
// phone.
ApiCall requestBindingCode(const QString &phone, int type, std::function<void(const Verdict &)> done)
{
    return foundation::net::post(
        QString::fromLatin1(kBindCodePath), outsideEnvelope({{"user_account", phone}, {"type", type}}),
        [done = std::move(done)](const ApiResult &r) {
            if (done)
                done(verdictOf(r));
        },
        named(QStringLiteral("weChatLoginRequest")));
}

// Unlike checkSmsCode, a successful reply is not yet a yes here: its data still has to say whether
// the code was right.
ApiCall checkBindingCode(const QString &phone, const QString &code,
                         std::function<void(const BindingCodeReply &)> done)
{
    return foundation::net::post(
        QString::fromLatin1(kBindCodeCheckPath),
        outsideEnvelope({{"user_account", phone}, {"content", code}}),
        [done = std::move(done)](const ApiResult &r) {
            BindingCodeReply reply;
            reply.message = r.msg;
            if (r.outcome == ApiResult::Outcome::TransportFailed) {
                reply.outcome = BindingCodeReply::Outcome::TransportFailed;
            } else if (r.outcome == ApiResult::Outcome::NotAnEnvelope) {
                reply.outcome = BindingCodeReply::Outcome::NotAnswered;
            } else if (!r.succeeded()) {
                reply.outcome = BindingCodeReply::Outcome::Refused;
            } else {
                // A right code is told by the number 1 among the reply's data.
                bool right = false;
                // The code counts as right when any element reads as "1". For example, a list [0,
                // "1"] gives Right, and an empty list gives Wrong.
                for (const QVariant &item : r.list)
                    right = right || platform::valueText(item) == QLatin1String("1");
                reply.outcome =
                    right ? BindingCodeReply::Outcome::Right : BindingCodeReply::Outcome::Wrong;
            }
            if (done)
                done(reply);
        },
        named(QStringLiteral("nextButtonRequest")));
}

// The profile fields come from the stored outside account, and the phone is sent as
// "user_account".
QVariantMap bindingBody(const OutsideAccount &account, const QString &phone,
                        const std::optional<QString> &password)
{
    QVariantMap data{{"user_account", phone},       {"type", account.type},
                     {"openid", account.openid},     {"avatar", account.avatar},
                     {"nickname", account.nickname}, {"gender", account.gender}};
    // "pwd" is added only when a password is given. A given but null text is sent as an empty one,
    // and the password is not hashed.
    if (password)
        data.insert("pwd", password->isNull() ? QStringLiteral("") : *password);
    return outsideEnvelope(data);
}

// The same path as checkOutsideAccount, so a successful binding comes back as a sign-in with a
// token.
ApiCall bindOutsideAccount(const OutsideAccount &account, const QString &phone,
                           const std::optional<QString> &password,
                           std::function<void(const OutsideSignInReply &)> done)
{
    return foundation::net::post(
        QString::fromLatin1(kBindSignInPath), bindingBody(account, phone, password),
        [done = std::move(done)](const ApiResult &r) {
            if (done)
                done(signInReplyOf(r));
        },
        named(QStringLiteral("sureButtonRequest")));
}

// The choice between the two bodies is left to smsRequests; both are posted to the create path and
// read by smsCodeReplyOf.
ApiCall requestRecoveryCode(const QString &phone, bool afterCaptcha,
                            std::function<void(const SmsCodeReply &)> done)
{
    return foundation::net::post(
        QString::fromLatin1(smsRequests::kCreateObtainCodePath),
        afterCaptcha ? smsRequests::codeRequestAfterCaptcha(phone) : smsRequests::codeRequest(phone),
        [done = std::move(done)](const ApiResult &r) {
            if (done)
                done(smsCodeReplyOf(r));
        },
        named(QStringLiteral("getNumber")));
}

ApiCall checkRecoveryCode(const QString &phone, const QString &code,
                          std::function<void(const Verdict &)> done)
{
    // The body is built once, so the logged envelope is exactly the one that is posted. It is
    // logged before the request, whatever the outcome.
    const QVariantMap body = smsRequests::codeCheck(phone, code);
    logEnvelope(body);
    return postVerdict(QString::fromLatin1(smsRequests::kCodeCheckPath), body,
                       QStringLiteral("getValidateContentCode"), std::move(done));
}

ApiCall checkCaptcha(std::function<void(const Verdict &)> done)
{
    // The id and code are the ones stored by the captcha popup, read when the request is built.
    const QVariantMap body{{"data", QVariantMap{{"yzmid", smsRequests::captchaId()},
                                                {"code", smsRequests::captchaCode()}}},
                           {"objId", "ImageCode"},
                           {"token", SessionManager::shared().userInfoValueForKey("token")},
                           {"yid", smsRequests::deviceId()}};
    return postVerdict(QString::fromLatin1(kCaptchaCheckPath), body,
                       QStringLiteral("setCheckCodeRequest"), std::move(done));
}

ApiCall checkBoundPhone(const QString &phone, std::function<void(const Verdict &)> done)
{
    // The account check names the server's protocol version "29", not the build number.
    const QVariantMap body{
        {"data", QVariantMap{{"user_account", phone}, {"idcardnum", "0"}, {"achievenum", "0"}}},
        {"objId", "UserAccountVO"},
        {"fromid", "iOS"},
        {"token", SessionManager::shared().userInfoValueForKey("token")},
        {"yid", smsRequests::deviceId()},
        {"version", "29"}};
    logEnvelope(body);
    return postVerdict(QString::fromLatin1(kBoundPhoneCheckPath), body,
                       QStringLiteral("changeTelRequest"), std::move(done));
}

ApiCall changePhoneNumber(const QString &phone, const QString &code,
                          std::function<void(const Verdict &)> done)
{
    // Unlike checkBoundPhone, this envelope sends an empty "version". The SMS code goes under
    // "remark".
    const QVariantMap body{{"data", QVariantMap{{"user_account", phone},
                                                {"remark", code},
                                                {"idcardnum", "0"},
                                                {"achievenum", "0"}}},
                           {"fromid", "ios"},
                           {"objId", "UserAccountVO"},
                           {"token", SessionManager::shared().userInfoValueForKey("token")},
                           {"yid", smsRequests::deviceId()},
                           {"version", ""}};
    return postVerdict(QString::fromLatin1(kPhoneChangePath), body,
                       QStringLiteral("getNewPhoneNumber"), std::move(done));
}

ApiCall resetPhoneNumber(const QString &phone, const QString &oldNumberCode,
                         std::function<void(const Verdict &)> done)
{
    // The account name is read first from "userAccount" and then from "user_account", because
    // either key may hold it in the stored user info. The old number is the stored "priMobile".
    SessionManager &login = SessionManager::shared();
    QString account = login.userInfoValueForKey("userAccount");
    if (account.isEmpty())
        account = login.userInfoValueForKey("user_account");
    const QVariantMap body{
        {"objId", "ResetPhoneNumVO"},
        {"yid", smsRequests::deviceId()},
        {"token", login.userInfoValueForKey("token")},
        {"data", QVariantMap{{"origphoneno", login.userInfoValueForKey("priMobile")},
                             {"newphoneno", phone},
                             {"vercode", oldNumberCode},
                             {"useraccount", account},
                             {"phonetype", "teacher"}}}};
    return postVerdict(QString::fromLatin1(kPhoneResetPath), body,
                       QStringLiteral("getNewPhoneNumber"), std::move(done));
}

// Both passwords are hashed the same way. The user is named only by the stored "user_id"; no token
// is sent.
ApiCall changeLoginPassword(const QString &oldPassword, const QString &newPassword,
                            std::function<void(const PasswordReply &)> done)
{
    // The old password is not checked here: the server compares it.
    const QVariantMap body{
        {"userid", SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id"))},
        {"newpwd", SessionManager::saltedPasswordHash(newPassword)},
        {"oldpwd", SessionManager::saltedPasswordHash(oldPassword)},
        {"type", "login"},
    };
    return postPassword(QString::fromLatin1(kPasswordChangePath), body,
                        QStringLiteral("repetUserPassword"), nullptr, std::move(done));
}

// No session data is sent. The account comes from the caller, since the teacher is not signed in
// while recovering.
ApiCall resetLoginPassword(const QString &account, const QString &newPassword,
                           std::function<void(const PasswordReply &)> done)
{
    const QVariantMap body{
        {"newpwd", SessionManager::saltedPasswordHash(newPassword)},
        {"useraccount", account},
    };
    return postPassword(QString::fromLatin1(kPasswordResetPath), body,
                        QStringLiteral("findUserPassword"), nullptr, std::move(done));
}

// The pay password is judged by "msg" alone, so a "status" of "ok" with any other message counts
// as Refused.
ApiCall setPayPassword(const QString &newPassword, std::function<void(const PasswordReply &)> done)
{
    SessionManager &login = SessionManager::shared();
    const QVariantMap body{
        {"objId", "SetpayPwdRequest"},
        {"token", login.userInfoValueForKey(QStringLiteral("token"))},
        {"data",
         QVariantMap{
             {"userid", login.userInfoValueForKey(QStringLiteral("user_id"))},
             {"newpaypwd", SessionManager::saltedPasswordHash(newPassword)},
         }},
    };
    return postPassword(
        QString::fromLatin1(kPayPasswordPath), body, QStringLiteral("findUserPayPassword"),
        [](const PasswordReply &r) { return r.msg == QStringLiteral("成功"); }, std::move(done));
}

// "city_id" is present only when a district was chosen; a whole city leaves the key out.
QVariantMap areaChoiceInfo(const AreaChoice &choice)
{
    QVariantMap info{{QStringLiteral("title"), choice.title},
                     {QStringLiteral("area_id"), choice.areaId}};
    if (choice.cityId)
        info.insert(QStringLiteral("city_id"), *choice.cityId);
    return info;
}

// Invalid or null values read as empty texts, and an empty "city_id" reads as no district. So a
// choice posted with an empty cityId comes back without one.
AreaChoice readAreaChoice(const QVariantMap &userInfo)
{
    const auto text = [&userInfo](const QString &key) {
        const QVariant value = userInfo.value(key);
        return value.isValid() && !value.isNull() ? platform::valueText(value) : QString();
    };
    AreaChoice choice;
    choice.title = text(QStringLiteral("title"));
    choice.areaId = text(QStringLiteral("area_id"));
    const QString district = text(QStringLiteral("city_id"));
    if (!district.isEmpty())
        choice.cityId = district;
    return choice;
}

}  // namespace account::api
