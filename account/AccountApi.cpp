#include "account/AccountApi.h"

#include "account/SmsRequests.h"
#include "foundation/net/ApiRequest.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/Device.h"
#include "platform/core/NumberText.h"

namespace account::api {

using foundation::net::ApiResult;
using foundation::net::CallOptions;
using foundation::model::SessionManager;

namespace {

constexpr const char *kBindSignInPath = "~/api/bind/third/login/signIn";
constexpr const char *kBindCodePath = "~/api/bind/third/login";
constexpr const char *kBindCodeCheckPath = "~/api/bind/third/smssign";
constexpr const char *kRegisterPath = "~/videvez/ubus/services/register";

CallOptions named(const QString &name)
{
    CallOptions options;
    options.name = name;
    return options;
}

Verdict verdictOf(const ApiResult &r)
{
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
    return {{"data", data},
            {"objId", "ThirdServerVO"},
            {"token", SessionManager::shared().userInfoValueForKey(QStringLiteral("token"))},
            {"yid", smsRequests::deviceId()}};
}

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
    if (r.succeeded() && token.isEmpty()) {
        // Accepted, yet no token to sign in with: a refusal without a reason of its own.
        reply.outcome = OutsideSignInReply::Outcome::Refused;
        reply.message.clear();
        return reply;
    }
    reply.outcome = r.succeeded() ? OutsideSignInReply::Outcome::SignedIn
                                  : OutsideSignInReply::Outcome::Refused;
    reply.token = token;
    return reply;
}

}  // namespace

CaptchaAnswer storedCaptchaAnswer()
{
    return {smsRequests::captchaId(), smsRequests::captchaCode()};
}

ApiCall requestSmsCode(const QString &phone, CodeBody form,
                       const std::optional<CaptchaAnswer> &captcha,
                       std::function<void(const SmsCodeReply &)> done)
{
    QVariantMap body = form == CodeBody::WithDevice ? smsRequests::codeRequest(phone)
                                                    : smsRequests::plainCodeRequest(phone);
    if (captcha) {
        QVariantMap data = body.value("data").toMap();
        data.insert("yzmid", captcha->id.isNull() ? QStringLiteral("") : captcha->id);
        data.insert("code", captcha->code.isNull() ? QStringLiteral("") : captcha->code);
        body.insert("data", data);
    }
    return foundation::net::post(
        QString::fromLatin1(smsRequests::kObtainCodePath), body,
        [done = std::move(done)](const ApiResult &r) {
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
                reply.captchaId = platform::valueText(r.data);
            } else
                reply.outcome = SmsCodeReply::Outcome::Refused;
            if (done)
                done(reply);
        },
        named(QStringLiteral("getNumber")));
}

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

QString provinceOf(const QString &areaId)
{
    // Shorter codes have no province digits to keep; the registration refuses them earlier.
    if (areaId.size() < 6)
        return QString();
    QString province = areaId;
    province.replace(2, 4, QStringLiteral("0000"));
    return province;
}

QVariantMap registrationBody(const Registration &r)
{
    const QString yid = smsRequests::deviceId();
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

QVariantMap bindingBody(const OutsideAccount &account, const QString &phone,
                        const std::optional<QString> &password)
{
    QVariantMap data{{"user_account", phone},       {"type", account.type},
                     {"openid", account.openid},     {"avatar", account.avatar},
                     {"nickname", account.nickname}, {"gender", account.gender}};
    if (password)
        data.insert("pwd", password->isNull() ? QStringLiteral("") : *password);
    return outsideEnvelope(data);
}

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

}  // namespace account::api
