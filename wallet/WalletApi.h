#pragma once

// What the wallet says to the marketplace and how it reads the answers: the one place that
// knows the wallet's request paths, payloads and reply keys. Screens send through these
// functions, keep the returned handle as a member (destroyed = cancelled) and get plain records
// back; money is in cents.

#include "foundation/net/Api.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace wallet {

// The account summary ("data" of the account reply).
struct AccountSummary
{
    QVariantMap raw;           // the reply's object as it came (handed to the withdrawal)
    QString amountText;        // "amount" as the server wrote it ("" when missing)
    qint64 amountCents = 0;
    qint64 preamountCents = 0;
    QString preamountText;     // "preamount" as written
    QString grossWages;        // "0" when missing
    QString jixiao;            // "0" when missing
    QString ranking;           // "暂无" when missing
    QString cardCount;         // "0" when missing
    QString payPwd;            // "" when missing or null
    QString bursary;           // "" when missing
    QString userId, accountType, accountNo, confirmStatus, remark;

    // What may be withdrawn: the balance less what is not yet credited.
    qint64 withdrawableCents() const { return amountCents - preamountCents; }
    bool hasPayPassword() const { return !payPwd.isEmpty(); }
};

// The same record without performance income, as some replies carry it.
struct PayAccountSummary
{
    QString account_no, account_type, amount, bursary, confirm_status, pay_pwd, preamount,
        remark, user_id;
};

// A bound card.
struct BankCard
{
    QString id;
    QString cardName;  // the bank as sent when the card was added
    QString cardNum;   // the full number (never shown, never logged)
    QString holder;    // "" for a null holder
    QVariantMap raw;
};

// One wallet record of the records list.
struct PaymentRecord
{
    QVariant id;             // "id" as the list gave it; the detail request sends it back
    QString typeName;        // the server's name of the kind of record
    QString amountText;      // "amountVersion4": the signed amount as written
    QString dateText;        // "update_time_zh"
    QString accountBalance;  // "accountBalance"
    QString orderNum;        // "order_num"; "" when none
    bool hasOrderNum = false;
};

// One record in full (the detail reply).
struct PaymentRecordDetail
{
    int type = 0;            // 3, 4, 5, 6: the short layout
    bool hasType = false;
    QString orderNum;
    QString nickname;
    QString grade;
    QString subjectName;
    QString typeName;
    QString wayName;
    QString amountText;      // "" when missing
    bool hasAmount = false;
    QString balance;         // "" when missing or empty
    qint64 updateTimeMs = 0;
    bool hasUpdateTime = false;
};

// One coupon of the coupon lists.
struct Coupon
{
    QString id;
    QString title;
    QString description;   // the ribbon's text; "" hides it
    QString voucherType;   // "3": a free trial-lesson card
    QString money;         // yuan (voucher) or hours (trial card), as written
    QString remark;
    bool hasRemark = false;
    QString type;          // "0" usable, "1" expired, "2" used
    QString validity;      // "yxday"
    bool hasValidity = false;
    QString amountLimit;   // the minimum order, as written
    int usableCount = 0;   // "yy_num"
    int unusableCount = 0; // "fyy_num"

    bool isTrialCard() const { return voucherType == QLatin1String("3"); }
    bool isUnusableState() const
    {
        return type == QLatin1String("1") || type == QLatin1String("2");
    }
};

// The WeChat Pay request the server prepares.
struct WeChatPayOrder
{
    QString appId, partnerId, prepayId, nonceStr, package, sign;
    quint32 timeStamp = 0;
};

namespace walletApi {

using foundation::net::ApiCall;
using foundation::net::ApiCallback;
using foundation::net::ApiResult;

// Paths ("~" main API). The account path has no leading "/", as the marketplace has it.
inline constexpr const char *kAccountInfoPath = "~api/user/pay/newaccountInfo/";
inline constexpr const char *kCardListPath = "~/api/user/pay/cardListPay/";
inline constexpr const char *kWithdrawCheckPath = "~/api/user/pay/withdrawPay/into";
inline constexpr const char *kWithdrawPath = "~/api/user/pay/withdrawPay/";
inline constexpr const char *kVerifyPayPasswordPath = "~/api/user/pay/verifypayPwd/";
inline constexpr const char *kSmsCodePath = "~/videvez/ubus/services/createobtainCode";
inline constexpr const char *kSmsCheckPath = "~/videvez/ubus/services/verificationSMSCode";
inline constexpr const char *kSetPayPasswordPath = "~/api/user/pay/setpayPwd/";
inline constexpr const char *kDeleteCardPath = "~/api/user/pay/delcardPay/";
inline constexpr const char *kAddCardPath = "~/api/user/pay/addcardPay/";
inline constexpr const char *kAlipayOrderPath = "~/api/user/pay/alipayOrderPushCZ/";
inline constexpr const char *kUnionPayOrderPath = "~/api/user/pay/newUnPayRecharge/";
inline constexpr const char *kWeChatPayOrderPath = "~/api/user/pay/wxPayRecharge/";
inline constexpr const char *kRecordsPath = "~/api/userPay/detailPay/";
inline constexpr const char *kRecordDetailPath = "~/api/user/pay/detail/";
inline constexpr const char *kCouponListPath = "~/api/user/coupon/list";
inline constexpr const char *kCouponSavePath = "~/api/user/coupon/save";

// The signed-in teacher's id and token, and the device id ("" when none).
QString userId();
QString token();
QString deviceId();
// The pay-password hash: MD5 of the salt followed by the typed password, lower case.
QString payPasswordHash(const QString &typed);
// Whether the signed-in teacher has a pay password: the account says so (`accountPayPwd`, the
// hash its summary carries), or one was set on this device, which an account read before then
// does not show yet.
bool hasPayPassword(const QString &accountPayPwd);
void rememberPayPasswordSet();

// --- The account --------------------------------------------------------------------------
QVariantMap accountInfoBody();
[[nodiscard]] ApiCall accountInfo(ApiCallback done, const QString &name = QStringLiteral("accountInfo"));
// The summary of a reply whose "data" is an object; nothing otherwise.
std::optional<AccountSummary> readAccountSummary(const ApiResult &result);
PayAccountSummary readPayAccountSummary(const QVariantMap &data);

// --- Cards ---------------------------------------------------------------------------------
QVariantMap cardListBody();
[[nodiscard]] ApiCall cardList(ApiCallback done);
// The cards of a reply whose "data" is a list; nothing when "data" is missing or not a list.
std::optional<QList<BankCard>> readCards(const ApiResult &result);
BankCard cardFrom(const QVariantMap &record);

QVariantMap deleteCardBody(const QString &cardNum);
[[nodiscard]] ApiCall deleteCard(const QString &cardNum, ApiCallback done);
QVariantMap addCardBody(const QString &holder, const QString &bank, const QString &cardNum);
[[nodiscard]] ApiCall addCard(const QString &holder, const QString &bank, const QString &cardNum,
                              ApiCallback done);
// Adding and unbinding are accepted only when the reply's "msg" is "成功".
bool cardChangeAccepted(const ApiResult &result);

// --- Withdrawal ------------------------------------------------------------------------------
QVariantMap withdrawalCheckBody();
[[nodiscard]] ApiCall withdrawalCheck(ApiCallback done);
// `money` is the normalised amount ("12.50"); `balance` the whole "amount" of the summary.
QVariantMap withdrawalBody(const QString &balance, const QString &money, const QString &bankId);
[[nodiscard]] ApiCall withdraw(const QString &balance, const QString &money,
                               const QString &bankId, ApiCallback done);
struct WithdrawalAnswer
{
    bool accepted = false;  // "data"."status" is "ok"
    int code = 0;
    QString msg;
};
WithdrawalAnswer readWithdrawal(const ApiResult &result);

// --- Pay password ---------------------------------------------------------------------------
QVariantMap verifyPayPasswordBody(const QString &typed);
[[nodiscard]] ApiCall verifyPayPassword(const QString &typed, ApiCallback done);
enum class PayPasswordCheck { Right, Wrong, Refused };
// Right: code 2001 and "data"."status" "1"; Wrong: code 2001 and any other status; Refused:
// any other code or an unreadable reply (show the reply's "msg", else "支付密码错误").
PayPasswordCheck readPayPasswordCheck(const ApiResult &result);

QVariantMap smsCodeBody(const QString &phone);
QVariantMap smsCodeAfterCaptchaBody(const QString &phone, const QString &captchaId,
                                    const QString &captchaCode);
[[nodiscard]] ApiCall smsCode(const QVariantMap &body, ApiCallback done);
// How an SMS-code request came back: sent, a captcha to solve first (5555, its id the reply's
// "data"), or refused (any other code or an unreadable reply: show `msg`).
struct SmsCodeAnswer
{
    enum class Outcome { Sent, CaptchaRequired, Refused, TransportFailed };
    Outcome outcome = Outcome::TransportFailed;
    QString captchaId;
    QString msg;
};
SmsCodeAnswer readSmsCode(const ApiResult &result);
QVariantMap smsCheckBody(const QString &phone, const QString &code);
[[nodiscard]] ApiCall smsCheck(const QString &phone, const QString &code, ApiCallback done);
QVariantMap setPayPasswordBody(const QString &typed);
[[nodiscard]] ApiCall setPayPassword(const QString &typed, ApiCallback done);

// --- Recharge ------------------------------------------------------------------------------
enum class PayWay { Alipay = 1, UnionPay = 2, WeChatPay = 3 };
// `cents` > 0; `bursary` the account's bursary (Alipay only).
QVariantMap rechargeOrderBody(PayWay way, qint64 cents, const QString &bursary);
[[nodiscard]] ApiCall rechargeOrder(PayWay way, qint64 cents, const QString &bursary,
                                    ApiCallback done);
// Alipay and UnionPay: "tn" of the reply's "data" object; nothing when there is none.
std::optional<QString> readOrderTn(const ApiResult &result);
// WeChat Pay: the first element of a successful reply's list; nothing for an empty list.
std::optional<WeChatPayOrder> readWeChatPayOrder(const ApiResult &result);

// What the Alipay application answered ("resultStatus" of its result dictionary).
enum class AlipayOutcome { Paid, Processing, Failed, Cancelled, NetworkError, Unknown };
AlipayOutcome readAlipayOutcome(const QVariantMap &answer);
// The WeChat payment answer's "errCode" as written ("0" paid; "" when missing reads as paid).
struct WeChatPayAnswer
{
    QString code;
    bool paid() const { return code.toInt() == 0; }
};
WeChatPayAnswer readWeChatPayAnswer(const QVariantMap &answer);

// --- Records ---------------------------------------------------------------------------------
QVariantMap recordsBody(int page);
[[nodiscard]] ApiCall records(int page, ApiCallback done);
// The records of one page: the reply's "data" list (a reply without one is an empty page).
QList<PaymentRecord> readRecords(const ApiResult &result);
QVariantMap recordDetailBody(const QVariant &id);
[[nodiscard]] ApiCall recordDetail(const QVariant &id, ApiCallback done);
// The record of a reply whose "msg" is "成功" and whose "data" is an object.
std::optional<PaymentRecordDetail> readRecordDetail(const ApiResult &result);

// --- Coupons -------------------------------------------------------------------------------
// `orderId` empty: the my-coupons list (no "orderId" key).
QVariantMap couponListBody(int page, const QString &userId, const QString &orderId = {});
[[nodiscard]] ApiCall couponList(int page, const QString &userId, const QString &orderId,
                                 ApiCallback done);
QList<Coupon> readCoupons(const ApiResult &result);
QVariantMap exchangeCouponBody(const QString &code);
[[nodiscard]] ApiCall exchangeCoupon(const QString &code, ApiCallback done);

}  // namespace walletApi

}  // namespace wallet
