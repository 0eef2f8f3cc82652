#pragma once

// What the registration, outside-account and phone screens ask the marketplace, and what its
// replies mean to them. The only place of these screens that knows the requests' paths and
// JSON keys; the screens get plain answers.
//
//   m_send = api::requestSmsCode(phone, api::CodeBody::Plain, std::nullopt,
//                                [this](const api::SmsCodeReply &r) { … });

#include "account/OutsideAccount.h"
#include "foundation/net/Api.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace account::api {

using foundation::net::ApiCall;

// How a request that only says yes or no came back.
struct Verdict
{
    enum class Outcome {
        Accepted,         // code 2001
        Refused,          // any other code; `message` is the reply's "msg" (empty when none)
        NotAnswered,      // the body was empty or not a JSON object
        TransportFailed,  // no exchange
    };
    Outcome outcome = Outcome::TransportFailed;
    QString message;
    bool accepted() const { return outcome == Outcome::Accepted; }
};

// --- SMS codes ----------------------------------------------------------------------------------

// The body of a code request: the registration steps and the new-number screen send only the
// kind and the phone; the phone-change dialog also names the device and the version in "data".
enum class CodeBody { Plain, WithDevice };

struct CaptchaAnswer
{
    QString id;    // the captcha id a 5555 reply handed out
    QString code;  // the characters typed for it
};
// The captcha answer the captcha popup left in the transient UI state.
CaptchaAnswer storedCaptchaAnswer();

struct SmsCodeReply
{
    enum class Outcome { Sent, CaptchaRequired, Refused, NotAnswered, TransportFailed };
    Outcome outcome = Outcome::TransportFailed;
    QString captchaId;  // CaptchaRequired: the id of the picture to solve
    QString message;    // the reply's "msg" (empty when none)
};

// "getNumber": an SMS code to `phone` ("type" "sms_regist"), with a solved captcha when given.
[[nodiscard]] ApiCall requestSmsCode(const QString &phone, CodeBody form,
                                     const std::optional<CaptchaAnswer> &captcha,
                                     std::function<void(const SmsCodeReply &)> done);

// Whether `code` is the SMS code sent to `phone`; `name` is the request's name in the logs
// ("getValidateContentCode", "VerificationCode").
[[nodiscard]] ApiCall checkSmsCode(const QString &phone, const QString &code, const QString &name,
                                   std::function<void(const Verdict &)> done);

// "getNumber" as the recovery screens send it (the "create" path): with the device and the
// version in "data", or, after a solved captcha, with the stored captcha answer instead.
[[nodiscard]] ApiCall requestRecoveryCode(const QString &phone, bool afterCaptcha,
                                          std::function<void(const SmsCodeReply &)> done);

// "getValidateContentCode": the recovery screens' code check, its envelope logged (masked)
// before it goes.
[[nodiscard]] ApiCall checkRecoveryCode(const QString &phone, const QString &code,
                                        std::function<void(const Verdict &)> done);

// --- Image captcha ------------------------------------------------------------------------------

// "setCheckCodeRequest": whether the characters typed for the stored captcha are right.
[[nodiscard]] ApiCall checkCaptcha(std::function<void(const Verdict &)> done);

// --- Phone number -------------------------------------------------------------------------------

// "changeTelRequest": whether `phone` is the number the teacher is bound to (logged, masked).
[[nodiscard]] ApiCall checkBoundPhone(const QString &phone,
                                      std::function<void(const Verdict &)> done);
// "getNewPhoneNumber": moves the account to `phone`, proved by the SMS `code`.
[[nodiscard]] ApiCall changePhoneNumber(const QString &phone, const QString &code,
                                        std::function<void(const Verdict &)> done);
// "getNewPhoneNumber" by the older reset path: from the stored number to `phone`, with the code
// sent to the old one.
[[nodiscard]] ApiCall resetPhoneNumber(const QString &phone, const QString &oldNumberCode,
                                       std::function<void(const Verdict &)> done);

// --- Passwords ----------------------------------------------------------------------------------

// How a password request came back. These replies are not the usual envelope: a change or reset
// is accepted by "status" "ok", a pay password by "msg" "成功".
struct PasswordReply
{
    enum class Outcome { Changed, Refused, TransportFailed };
    Outcome outcome = Outcome::TransportFailed;
    QString errorMsg;  // the reply's "Error_msg" when it is a text
    QString msg;       // the reply's "msg" when it is a text
    bool changed() const { return outcome == Outcome::Changed; }
};

// "repetUserPassword": the signed-in teacher's login password, given the old one (the passwords
// as typed; only their salted hashes are sent).
[[nodiscard]] ApiCall changeLoginPassword(const QString &oldPassword, const QString &newPassword,
                                          std::function<void(const PasswordReply &)> done);
// "findUserPassword": the login password of `account` after its phone was proved.
[[nodiscard]] ApiCall resetLoginPassword(const QString &account, const QString &newPassword,
                                         std::function<void(const PasswordReply &)> done);
// "findUserPayPassword": the signed-in teacher's pay password.
[[nodiscard]] ApiCall setPayPassword(const QString &newPassword,
                                     std::function<void(const PasswordReply &)> done);

// --- Registration -------------------------------------------------------------------------------

struct Registration
{
    QString phone;
    QString smsCode;
    QString nickname;
    bool female = false;
    QString areaId;
    QString cityId;
    QString password;  // as typed; only its salted hash is sent
    QString inviteCode;
};

// The province of a six-digit area code: its first two digits and "0000"; empty for a code too
// short to have one.
QString provinceOf(const QString &areaId);
// The "registAccount" envelope ("data" has the 17 keys the marketplace expects).
QVariantMap registrationBody(const Registration &registration);
[[nodiscard]] ApiCall registerAccount(const Registration &registration,
                                      std::function<void(const Verdict &)> done);

// --- Outside accounts ---------------------------------------------------------------------------

struct OutsideSignInReply
{
    enum class Outcome {
        SignedIn,         // 2001 with the teacher's token
        NotBound,         // 1000: the outside account has no teacher yet
        Refused,          // any other code, or 2001 without a token
        NotAnswered,
        TransportFailed,
    };
    Outcome outcome = Outcome::TransportFailed;
    QString token;
    QString message;
};

// "verifyPhoneNumberRequest": is this outside account bound to a teacher?
[[nodiscard]] ApiCall checkOutsideAccount(int type, const QString &openid,
                                          std::function<void(const OutsideSignInReply &)> done);

// "weChatLoginRequest": an SMS code to the phone the outside account is to be bound to.
[[nodiscard]] ApiCall requestBindingCode(const QString &phone, int type,
                                         std::function<void(const Verdict &)> done);

struct BindingCodeReply
{
    enum class Outcome { Right, Wrong, Refused, NotAnswered, TransportFailed };
    Outcome outcome = Outcome::TransportFailed;
    QString message;
};
// "nextButtonRequest": whether the typed code is right for the phone.
[[nodiscard]] ApiCall checkBindingCode(const QString &phone, const QString &code,
                                       std::function<void(const BindingCodeReply &)> done);

// "sureButtonRequest": binds the stored outside account to `phone` (with a password when
// given: sent as typed, as the marketplace expects for this request) and signs in.
QVariantMap bindingBody(const OutsideAccount &account, const QString &phone,
                        const std::optional<QString> &password);
[[nodiscard]] ApiCall bindOutsideAccount(const OutsideAccount &account, const QString &phone,
                                         const std::optional<QString> &password,
                                         std::function<void(const OutsideSignInReply &)> done);

// --- The area chooser's pick --------------------------------------------------------------------

// The notification the area chooser posts when an area is chosen; its user info is an AreaChoice.
inline constexpr const char *kAreaChosenNotification = "areaChooseViewNotifation";

struct AreaChoice
{
    QString title;                  // "title": the choosers' titles and the area, joined by "-"
    QString areaId;                 // "area_id": the city (or the first-level area) chosen
    std::optional<QString> cityId;  // "city_id": the district chosen; none for a whole city
};
// The user info that carries a choice, and the choice a user info carries (texts of whatever
// the database or the poster put there; an empty "city_id" is none).
QVariantMap areaChoiceInfo(const AreaChoice &choice);
AreaChoice readAreaChoice(const QVariantMap &userInfo);

}  // namespace account::api
