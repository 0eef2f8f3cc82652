/*
 * Builds the request bodies for the wallet's server calls, sends them, and reads the replies into
 * the wallet's plain structs. Most calls follow one path: a body function wraps its fields with
 * net::envelope under an object id, adds the session token and often the device id, and send posts
 * the body to a fixed path under a call name. A matching read function then turns the ApiResult
 * into a struct, an optional or an outcome enum. User id, token and device id are read afresh each
 * time a body is built, so a body carries the session current at that moment.
 */
#include "wallet/WalletApi.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "wallet/Money.h"

namespace wallet::walletApi {

using foundation::model::SessionManager;
namespace net = foundation::net;

namespace {

// Every field is read through platform::valueText, so all readers here share its handling of
// numbers, strings and nulls.
QString text(const QVariant &value) { return platform::valueText(value); }

// A key's text when the record has it (a null counts as "" here), else `fallback`.
QString textOr(const QVariantMap &record, const char *key, const QString &fallback)
{
    const QString k = QLatin1String(key);
    // A missing key gives the fallback, while a present key gives its text. In readAccountSummary,
    // a reply without "ranking" shows "暂无", but one with "ranking": null gives "".
    return record.contains(k) ? text(record.value(k)) : fallback;
}

ApiCall send(const char *path, const QVariantMap &body, ApiCallback done, const QString &name)
{
    // Only the call name goes into the options. Every request in this file is a POST through
    // net::post.
    net::CallOptions options;
    options.name = name;
    return net::post(QString::fromLatin1(path), body, std::move(done), options);
}

QVariantMap withToken(QVariantMap body)
{
    // The token goes into the outer body beside the envelope's fields, and insert replaces any
    // "token" already there.
    body.insert(QStringLiteral("token"), token());
    return body;
}

QVariantMap withTokenAndDevice(QVariantMap body)
{
    body.insert(QStringLiteral("token"), token());
    // Both keys sit in the outer body. The SMS bodies carry "yid" themselves instead of using this
    // helper.
    body.insert(QStringLiteral("yid"), deviceId());
    return body;
}

QVariantMap userIdData() { return {{QStringLiteral("userId"), userId()}}; }

}  // namespace

// User id and token come from the session on every call, with no copy kept here.
QString userId() { return SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id")); }

QString token() { return SessionManager::shared().userInfoValueForKey(QStringLiteral("token")); }

QString deviceId()
{
    return text(platform::UserDefaults::standard().objectForKey(
        QLatin1String(SessionManager::kDeviceIdKey)));
}

// Both setting and verifying the pay password go through this hash, so the typed password is never
// put in a body.
QString payPasswordHash(const QString &typed) { return SessionManager::saltedPasswordHash(typed); }

bool hasPayPassword(const QString &accountPayPwd)
{
    // A non-empty pay_pwd from the server decides at once. Otherwise the local record counts only
    // when it names the current user: set by user "12" and now signed in as "34" gives false. An
    // empty record never matches, not even an empty user id.
    if (!accountPayPwd.isEmpty())
        return true;
    const QString setBy =
        platform::UserDefaults::standard().stringForKey(foundation::defaultsKeys::kPayPasswordSetBy);
    return !setBy.isEmpty() && setBy == userId();
}

void rememberPayPasswordSet()
{
    // Records the current user id as the one who set a pay password. hasPayPassword accepts this
    // record when the server's pay_pwd is empty.
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(userId(), foundation::defaultsKeys::kPayPasswordSetBy);
    defaults.synchronize();
}

// --- The account ----------------------------------------------------------------------------

QVariantMap accountInfoBody()
{
    // The account info body carries both token and device id under "UserInfoRequest".
    return withTokenAndDevice(net::envelope(userIdData(), QStringLiteral("UserInfoRequest")));
}

ApiCall accountInfo(ApiCallback done, const QString &name)
{
    return send(kAccountInfoPath, accountInfoBody(), std::move(done), name);
}

std::optional<AccountSummary> readAccountSummary(const ApiResult &result)
{
    // The reply must be answered and its data a map, or there is no summary.
    if (!result.answered() || result.data.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap data = result.data.toMap();
    AccountSummary s;
    s.raw = data;
    // Amounts are kept twice: as the text the server sent, and as cents through money::fromServer.
    // A missing key gives "" as text and whatever fromServer makes of an empty value as cents.
    s.amountText = textOr(data, "amount", QString());
    s.preamountText = textOr(data, "preamount", QString());
    s.amountCents = money::fromServer(data.value(QStringLiteral("amount")));
    s.preamountCents = money::fromServer(data.value(QStringLiteral("preamount")));
    // Display fields fall back to "0", or "暂无" for ranking, when the key is missing, so a summary
    // can be shown without further checks.
    s.grossWages = textOr(data, "gross_wages", QStringLiteral("0"));
    s.jixiao = textOr(data, "jixiao", QStringLiteral("0"));
    s.ranking = textOr(data, "ranking", QStringLiteral("暂无"));
    s.cardCount = textOr(data, "card_count", QStringLiteral("0"));
    s.payPwd = textOr(data, "pay_pwd", QString());
    s.bursary = textOr(data, "bursary", QString());
    s.userId = textOr(data, "user_id", QString());
    s.accountType = textOr(data, "account_type", QString());
    s.accountNo = textOr(data, "account_no", QString());
    s.confirmStatus = textOr(data, "confirm_status", QString());
    s.remark = textOr(data, "remark", QString());
    return s;
}

PayAccountSummary readPayAccountSummary(const QVariantMap &data)
{
    // Reads the same keys from a map the caller already has, all falling back to "", with no cents
    // and no raw copy.
    PayAccountSummary s;
    s.account_no = textOr(data, "account_no", QString());
    s.account_type = textOr(data, "account_type", QString());
    s.amount = textOr(data, "amount", QString());
    s.bursary = textOr(data, "bursary", QString());
    s.confirm_status = textOr(data, "confirm_status", QString());
    s.pay_pwd = textOr(data, "pay_pwd", QString());
    s.preamount = textOr(data, "preamount", QString());
    s.remark = textOr(data, "remark", QString());
    s.user_id = textOr(data, "user_id", QString());
    return s;
}

// --- Cards ------------------------------------------------------------------------------------

QVariantMap cardListBody()
{
    // Uses the same object id as the account info body but adds only the token, not the device id.
    return withToken(net::envelope(userIdData(), QStringLiteral("UserInfoRequest")));
}

ApiCall cardList(ApiCallback done)
{
    return send(kCardListPath, cardListBody(), std::move(done), QStringLiteral("cardListPay"));
}

BankCard cardFrom(const QVariantMap &record)
{
    BankCard card;
    card.raw = record;
    card.id = text(record.value(QStringLiteral("id")));
    card.cardName = text(record.value(QStringLiteral("card_name")));
    card.cardNum = text(record.value(QStringLiteral("card_num")));
    card.holder = text(record.value(QStringLiteral("cname")));
    return card;
}

std::optional<QList<BankCard>> readCards(const ApiResult &result)
{
    // The data must be a list, or the result is nullopt. An empty list gives an empty card list,
    // so "no cards" and "unreadable reply" stay apart.
    if (!result.answered() || result.data.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<BankCard> cards;
    for (const QVariant &v : result.data.toList()) {
        // Entries that are not maps are skipped silently.
        if (v.typeId() == QMetaType::QVariantMap)
            cards.append(cardFrom(v.toMap()));
    }
    return cards;
}

QVariantMap deleteCardBody(const QString &cardNum)
{
    // Deleting shares the "AddcardPayRequest" object id and the "addcardPay" call name with
    // adding. Only the path tells the two apart.
    return withTokenAndDevice(net::envelope(
        QVariantMap{{QStringLiteral("userId"), userId()}, {QStringLiteral("cardNum"), cardNum}},
        QStringLiteral("AddcardPayRequest")));
}

ApiCall deleteCard(const QString &cardNum, ApiCallback done)
{
    return send(kDeleteCardPath, deleteCardBody(cardNum), std::move(done),
                QStringLiteral("addcardPay"));
}

QVariantMap addCardBody(const QString &holder, const QString &bank, const QString &cardNum)
{
    // The card type is always sent as "1", and the holder goes out under "cName".
    return withTokenAndDevice(net::envelope(
        QVariantMap{{QStringLiteral("userId"), userId()},
                    {QStringLiteral("type"), QStringLiteral("1")},
                    {QStringLiteral("cName"), holder},
                    {QStringLiteral("cardName"), bank},
                    {QStringLiteral("cardNum"), cardNum}},
        QStringLiteral("AddcardPayRequest")));
}

ApiCall addCard(const QString &holder, const QString &bank, const QString &cardNum,
                ApiCallback done)
{
    return send(kAddCardPath, addCardBody(holder, bank, cardNum), std::move(done),
                QStringLiteral("addcardPay"));
}

bool cardChangeAccepted(const ApiResult &result)
{
    // The change is judged by the msg text, which must be exactly "成功", not by the result code.
    return result.answered() && result.msg == QStringLiteral("成功");
}

// --- Withdrawal -------------------------------------------------------------------------------

QVariantMap withdrawalCheckBody()
{
    return withTokenAndDevice(net::envelope(userIdData(), QStringLiteral("WithdrawPayRequest")));
}

ApiCall withdrawalCheck(ApiCallback done)
{
    return send(kWithdrawCheckPath, withdrawalCheckBody(), std::move(done),
                QStringLiteral("canWithDrawPay"));
}

QVariantMap withdrawalBody(const QString &balance, const QString &money, const QString &bankId)
{
    // Balance and amount go out as the strings the caller passes, unchanged.
    return withTokenAndDevice(net::envelope(QVariantMap{{QStringLiteral("userId"), userId()},
                                                        {QStringLiteral("balance"), balance},
                                                        {QStringLiteral("money"), money},
                                                        {QStringLiteral("bankId"), bankId}},
                                            QStringLiteral("WithdrawPayRequest")));
}

ApiCall withdraw(const QString &balance, const QString &money, const QString &bankId,
                 ApiCallback done)
{
    return send(kWithdrawPath, withdrawalBody(balance, money, bankId), std::move(done),
                QStringLiteral("withdrawPay"));
}

WithdrawalAnswer readWithdrawal(const ApiResult &result)
{
    // Code and msg are copied whatever the outcome, so a refusal still carries the server's
    // message.
    WithdrawalAnswer answer;
    answer.code = result.code;
    answer.msg = result.msg;
    const QVariantMap data = result.data.toMap();
    // Acceptance needs an answered reply whose data.status reads "ok". Data that is not a map
    // reads as an empty map and is not accepted.
    answer.accepted = result.answered() &&
                      text(data.value(QStringLiteral("status"))) == QLatin1String("ok");
    return answer;
}

// --- Pay password -----------------------------------------------------------------------------

QVariantMap verifyPayPasswordBody(const QString &typed)
{
    return withToken(net::envelope(QVariantMap{{QStringLiteral("paypwd"), payPasswordHash(typed)},
                                               {QStringLiteral("userid"), userId()}},
                                   QStringLiteral("VerifypayPwdRequest")));
}

ApiCall verifyPayPassword(const QString &typed, ApiCallback done)
{
    return send(kVerifyPayPasswordPath, verifyPayPasswordBody(typed), std::move(done),
                QStringLiteral("verifyPassWordRequest"));
}

PayPasswordCheck readPayPasswordCheck(const ApiResult &result)
{
    // Three outcomes: a reply that did not succeed is Refused, status "1" is Right, and any other
    // status, a missing one included, is Wrong.
    if (!result.succeeded())
        return PayPasswordCheck::Refused;
    const QVariantMap data = result.data.toMap();
    return text(data.value(QStringLiteral("status"))) == QLatin1String("1")
               ? PayPasswordCheck::Right
               : PayPasswordCheck::Wrong;
}

QVariantMap smsCodeBody(const QString &phone)
{
    // The SMS bodies are built by hand, with no envelope and no token, and carry "yid" both
    // outside and inside "data".
    return {{QStringLiteral("yid"), deviceId()},
            {QStringLiteral("objId"), QStringLiteral("ReqCheckObjVO")},
            {QStringLiteral("data"), QVariantMap{{QStringLiteral("type"), QStringLiteral("sms_regist")},
                                                 {QStringLiteral("outboundtelno"), phone},
                                                 {QStringLiteral("yid"), deviceId()}}}};
}

QVariantMap smsCodeAfterCaptchaBody(const QString &phone, const QString &captchaId,
                                    const QString &captchaCode)
{
    // The same request as smsCodeBody, plus the captcha id under "yzmid" and the typed captcha
    // under "code".
    return {{QStringLiteral("yid"), deviceId()},
            {QStringLiteral("objId"), QStringLiteral("ReqCheckObjVO")},
            {QStringLiteral("data"), QVariantMap{{QStringLiteral("outboundtelno"), phone},
                                                 {QStringLiteral("yzmid"), captchaId},
                                                 {QStringLiteral("code"), captchaCode},
                                                 {QStringLiteral("type"), QStringLiteral("sms_regist")}}}};
}

ApiCall smsCode(const QVariantMap &body, ApiCallback done)
{
    // Takes either SMS body, so a retry with a captcha reuses the same path and call name.
    return send(kSmsCodePath, body, std::move(done), QStringLiteral("getNumber"));
}

SmsCodeAnswer readSmsCode(const ApiResult &result)
{
    SmsCodeAnswer answer;
    answer.msg = result.msg;
    // A transport failure is checked first, then the code. kSuccess means sent, 5555 means a
    // captcha is required and the data's text becomes the captcha id, and anything else is a
    // refusal carrying msg.
    if (result.outcome == ApiResult::Outcome::TransportFailed)
        answer.outcome = SmsCodeAnswer::Outcome::TransportFailed;
    else if (result.code == ApiResult::kSuccess)
        answer.outcome = SmsCodeAnswer::Outcome::Sent;
    else if (result.code == 5555) {
        answer.outcome = SmsCodeAnswer::Outcome::CaptchaRequired;
        answer.captchaId = text(result.data);
    } else
        answer.outcome = SmsCodeAnswer::Outcome::Refused;
    return answer;
}

QVariantMap smsCheckBody(const QString &phone, const QString &code)
{
    // Built by hand like the SMS request bodies, but also carrying the token and the client type
    // "teacher".
    return {{QStringLiteral("client_type"), QStringLiteral("teacher")},
            {QStringLiteral("data"), QVariantMap{{QStringLiteral("primobile"), phone},
                                                 {QStringLiteral("vericode"), code},
                                                 {QStringLiteral("yid"), deviceId()}}},
            // The check names its client itself, in this spelling.
            {QStringLiteral("fromid"), QStringLiteral("iOS")},
            {QStringLiteral("objId"), QStringLiteral("SMSVO")},
            {QStringLiteral("token"), token()},
            {QStringLiteral("yid"), deviceId()}};
}

ApiCall smsCheck(const QString &phone, const QString &code, ApiCallback done)
{
    return send(kSmsCheckPath, smsCheckBody(phone, code), std::move(done),
                QStringLiteral("getValidateContentCode"));
}

QVariantMap setPayPasswordBody(const QString &typed)
{
    // Like verifying, but the hash goes out as "newpaypwd" under "SetpayPwdRequest".
    return withToken(
        net::envelope(QVariantMap{{QStringLiteral("newpaypwd"), payPasswordHash(typed)},
                                  {QStringLiteral("userid"), userId()}},
                      QStringLiteral("SetpayPwdRequest")));
}

ApiCall setPayPassword(const QString &typed, ApiCallback done)
{
    return send(kSetPayPasswordPath, setPayPasswordBody(typed), std::move(done),
                QStringLiteral("setPayPasswordPost"));
}

// --- Recharge ---------------------------------------------------------------------------------

QVariantMap rechargeOrderBody(PayWay way, qint64 cents, const QString &bursary)
{
    // The product name fills both the Alipay body text and the order description for the other
    // ways.
    const QString product = QStringLiteral("知屿");
    // The amount goes out as money::format(cents). Bursary is sent only for Alipay and is empty
    // for the other ways.
    QVariantMap data{{QStringLiteral("userid"), userId()},
                     {QStringLiteral("teacheraId"), QString()},
                     {QStringLiteral("orderid"), QString()},
                     {QStringLiteral("orderamount"), money::format(cents)},
                     {QStringLiteral("bursary"), way == PayWay::Alipay ? bursary : QString()},
                     {QStringLiteral("balance"), QString()}};
    QString objId;
    // Alipay gets its own object id, body and subject texts, and beforeorderNum 1. UnionPay and
    // WeChat Pay share "OrderPushPayRequest" with transtype "01".
    if (way == PayWay::Alipay) {
        const QString body = QStringLiteral("%1账户充值").arg(product);
        data.insert(QStringLiteral("body"), body);
        data.insert(QStringLiteral("subjectNmae"), body);
        data.insert(QStringLiteral("beforeorderNum"), 1);
        objId = QStringLiteral("AlipayOrderRequest");
    } else {
        data.insert(QStringLiteral("transtype"), QStringLiteral("01"));
        data.insert(QStringLiteral("orderdescription"), QStringLiteral("来自%1充值").arg(product));
        objId = QStringLiteral("OrderPushPayRequest");
    }
    return withToken(net::envelope(data, objId));
}

ApiCall rechargeOrder(PayWay way, qint64 cents, const QString &bursary, ApiCallback done)
{
    switch (way) {
    case PayWay::Alipay:
        return send(kAlipayOrderPath, rechargeOrderBody(way, cents, bursary), std::move(done),
                    QStringLiteral("alipayOrderPush"));
    case PayWay::UnionPay:
        return send(kUnionPayOrderPath, rechargeOrderBody(way, cents, bursary), std::move(done),
                    QStringLiteral("upmpOrderPush"));
    case PayWay::WeChatPay:
        // WeChat Pay breaks out to the send below, so every path returns, and any value outside
        // the three cases also goes to the WeChat Pay path.
        break;
    }
    return send(kWeChatPayOrderPath, rechargeOrderBody(way, cents, bursary), std::move(done),
                QStringLiteral("weixinOrderPush"));
}

std::optional<QString> readOrderTn(const ApiResult &result)
{
    if (!result.answered() || result.data.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QString tn = text(result.data.toMap().value(QStringLiteral("tn")));
    // An empty or missing tn gives nullopt, just like an unreadable reply.
    if (tn.isEmpty())
        return std::nullopt;
    return tn;
}

std::optional<WeChatPayOrder> readWeChatPayOrder(const ApiResult &result)
{
    // Only the first entry of result.list is read, and a reply that did not succeed or has an
    // empty list gives nullopt.
    if (!result.succeeded() || result.list.isEmpty())
        return std::nullopt;
    const QVariantMap first = result.list.first().toMap();
    WeChatPayOrder order;
    order.appId = text(first.value(QStringLiteral("appid")));
    order.partnerId = text(first.value(QStringLiteral("partnerid")));
    order.prepayId = text(first.value(QStringLiteral("prepayid")));
    order.nonceStr = text(first.value(QStringLiteral("noncestr")));
    // Only the timestamp's leading number is taken, then narrowed to quint32.
    order.timeStamp = quint32(foundation::text::leadingLongLong(
        text(first.value(QStringLiteral("timestamp")))));
    // The server's key is "packages", plural, and it fills package.
    order.package = text(first.value(QStringLiteral("packages")));
    order.sign = text(first.value(QStringLiteral("sign")));
    return order;
}

// --- Records ----------------------------------------------------------------------------------

QVariantMap recordsBody(int page)
{
    // The page number goes out as text, and the page size is fixed at "10", matching the list
    // screen's model.
    return withTokenAndDevice(net::envelope(
        QVariantMap{{QStringLiteral("page"), QString::number(page)},
                    {QStringLiteral("userId"), userId()},
                    {QStringLiteral("pageSize"), QStringLiteral("10")}},
        QStringLiteral("PageVO")));
}

ApiCall records(int page, ApiCallback done)
{
    return send(kRecordsPath, recordsBody(page), std::move(done), QStringLiteral("postDetailPay"));
}

QList<PaymentRecord> readRecords(const ApiResult &result)
{
    QList<PaymentRecord> out;
    // Data that is not a list gives an empty list, the same as a page with no records.
    if (result.data.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &v : result.data.toList()) {
        // Every entry becomes a record. One that is not a map reads as an empty map and gives a
        // record with empty fields.
        const QVariantMap r = v.toMap();
        PaymentRecord record;
        // The id stays a QVariant as the server sent it, and recordDetail sends it back unchanged.
        record.id = r.value(QStringLiteral("id"));
        record.typeName = text(r.value(QStringLiteral("typeName")));
        record.amountText = text(r.value(QStringLiteral("amountVersion4")));
        record.dateText = text(r.value(QStringLiteral("update_time_zh")));
        record.accountBalance = text(r.value(QStringLiteral("accountBalance")));
        record.orderNum = text(r.value(QStringLiteral("order_num")));
        record.hasOrderNum = !record.orderNum.isEmpty();
        out.append(record);
    }
    return out;
}

QVariantMap recordDetailBody(const QVariant &id)
{
    // The envelope's payload is the id itself, under the object id "String".
    return withTokenAndDevice(net::envelope(id, QStringLiteral("String")));
}

ApiCall recordDetail(const QVariant &id, ApiCallback done)
{
    return send(kRecordDetailPath, recordDetailBody(id), std::move(done),
                QStringLiteral("postDetailPay"));
}

std::optional<PaymentRecordDetail> readRecordDetail(const ApiResult &result)
{
    // Only a reply whose msg is exactly "成功" gives a detail.
    if (!result.answered() || result.msg != QStringLiteral("成功"))
        return std::nullopt;
    const QVariantMap d = result.data.toMap();
    PaymentRecordDetail detail;
    const QString key = QStringLiteral("type");
    // hasType needs the key to be present with non-empty text. type takes the leading number of
    // that text.
    detail.hasType = d.contains(key) && !text(d.value(key)).isEmpty();
    detail.type = foundation::text::leadingInt(text(d.value(key)));
    detail.orderNum = text(d.value(QStringLiteral("order_num")));
    detail.nickname = text(d.value(QStringLiteral("nickname")));
    detail.grade = text(d.value(QStringLiteral("grade")));
    detail.subjectName = text(d.value(QStringLiteral("subjectName")));
    detail.typeName = text(d.value(QStringLiteral("typeName")));
    detail.wayName = text(d.value(QStringLiteral("wayName")));
    // hasAmount depends only on the key being present, so "amountVersion4": null still counts as
    // having an amount.
    detail.hasAmount = d.contains(QStringLiteral("amountVersion4"));
    detail.amountText = text(d.value(QStringLiteral("amountVersion4")));
    detail.balance = text(d.value(QStringLiteral("accountBalance")));
    const QString time = text(d.value(QStringLiteral("update_time")));
    // hasUpdateTime needs non-empty text, and the milliseconds are the text's leading number.
    detail.hasUpdateTime = !time.isEmpty();
    detail.updateTimeMs = foundation::text::leadingLongLong(time);
    return detail;
}

// --- Coupons ----------------------------------------------------------------------------------

QVariantMap couponListBody(int page, const QString &user, const QString &orderId)
{
    // pageSize and total are always sent as "0".
    QVariantMap data{{QStringLiteral("userId"), user},
                     {QStringLiteral("page"), QString::number(page)},
                     {QStringLiteral("pageSize"), QStringLiteral("0")},
                     {QStringLiteral("total"), QStringLiteral("0")}};
    // Only a null orderId is left out. An empty but non-null string still adds the "orderId" key.
    if (!orderId.isNull())
        data.insert(QStringLiteral("orderId"), orderId);
    QVariantMap body = withTokenAndDevice(net::envelope(data, QStringLiteral("PageVO")));
    // "fromid" is added after the token and device id, in the outer body.
    body.insert(QStringLiteral("fromid"), QStringLiteral("ios"));
    return body;
}

ApiCall couponList(int page, const QString &user, const QString &orderId, ApiCallback done)
{
    return send(kCouponListPath, couponListBody(page, user, orderId), std::move(done),
                QStringLiteral("couponListRequest"));
}

QList<Coupon> readCoupons(const ApiResult &result)
{
    QList<Coupon> out;
    // Coupons come from result.list, not from data, and entries that are not maps are skipped.
    for (const QVariant &v : result.list) {
        if (v.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap c = v.toMap();
        Coupon coupon;
        coupon.id = text(c.value(QStringLiteral("id")));
        coupon.title = text(c.value(QStringLiteral("title")));
        coupon.description = text(c.value(QStringLiteral("description")));
        coupon.voucherType = text(c.value(QStringLiteral("voucher_type")));
        coupon.money = text(c.value(QStringLiteral("money")));
        // hasRemark and hasValidity depend only on the key being present, whatever its value.
        coupon.hasRemark = c.contains(QStringLiteral("remark"));
        coupon.remark = text(c.value(QStringLiteral("remark")));
        coupon.type = text(c.value(QStringLiteral("type")));
        coupon.hasValidity = c.contains(QStringLiteral("yxday"));
        coupon.validity = text(c.value(QStringLiteral("yxday")));
        coupon.amountLimit = text(c.value(QStringLiteral("amount_limit")));
        // The usable and unusable counts take the leading number of their texts.
        coupon.usableCount = foundation::text::leadingInt(text(c.value(QStringLiteral("yy_num"))));
        coupon.unusableCount =
            foundation::text::leadingInt(text(c.value(QStringLiteral("fyy_num"))));
        out.append(coupon);
    }
    return out;
}

QVariantMap exchangeCouponBody(const QString &code)
{
    // The typed code goes out as "coupon_id".
    return withTokenAndDevice(
        net::envelope(QVariantMap{{QStringLiteral("coupon_id"), code},
                                  {QStringLiteral("from_id"), QStringLiteral("ios")},
                                  {QStringLiteral("user_id"), userId()}},
                      QStringLiteral("UserCouponVO")));
}

ApiCall exchangeCoupon(const QString &code, ApiCallback done)
{
    return send(kCouponSavePath, exchangeCouponBody(code), std::move(done),
                QStringLiteral("exchangeCouponRequest"));
}

AlipayOutcome readAlipayOutcome(const QVariantMap &answer)
{
    // resultStatus is read as text and then as an int, so 9000 as a number or as the string "9000"
    // both give Paid. A missing or non-numeric status reads as 0 and gives Unknown.
    switch (answer.value(QStringLiteral("resultStatus")).toString().toInt()) {
    case 9000:
        return AlipayOutcome::Paid;
    case 8000:
        return AlipayOutcome::Processing;
    case 4000:
        return AlipayOutcome::Failed;
    case 6001:
        return AlipayOutcome::Cancelled;
    case 6002:
        return AlipayOutcome::NetworkError;
    default:
        return AlipayOutcome::Unknown;
    }
}

WeChatPayAnswer readWeChatPayAnswer(const QVariantMap &answer)
{
    // errCode is passed on as text, with no interpretation here.
    return WeChatPayAnswer{answer.value(QStringLiteral("errCode")).toString()};
}

}  // namespace wallet::walletApi
