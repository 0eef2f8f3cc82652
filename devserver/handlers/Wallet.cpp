// The teacher's wallet on the loopback marketplace (see Wallet.h).
//
// State (in the server's shared state):
//   "wallet/accounts"  user id → {"amount", "preamount" (cents), "fields" (other summary keys),
//                      "cards", "records", "coupons" (lists), "nextId"}
//   "wallet/orders"    order id → {"user", "cents", "service", "paid"}
//   "wallet/codes"     exchange code → {"coupon", "used"}
//   "wallet/forced"    path → a reply object given as it is
// Teachers and tokens are the sign-in handlers' ("account/teachers", "account/tokens"); the pay
// password is the password handlers' ("password/pay").
#include "devserver/handlers/Wallet.h"

#include "devserver/DevServer.h"
#include "devserver/SecretHash.h"
#include "devserver/handlers/Account.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>

#include <optional>

namespace devserver {

namespace {

// Shared-state key for each user's wallet, keyed by user id; each value holds balances in cents
// plus the card, record and coupon lists.
constexpr const char *kAccountsKey = "wallet/accounts";
constexpr const char *kWalletOrdersKey = "wallet/orders";
constexpr const char *kCodesKey = "wallet/codes";
// Maps a server path to a reply object that withWallet returns before any sign-in check, so a test
// can force a reply even with no token.
constexpr const char *kWalletForcedKey = "wallet/forced";
constexpr const char *kWalletTeachersKey = "account/teachers";
constexpr const char *kWalletPayKey = "password/pay";

// Builds the server path for a client path on the main host, the one marked by '~'; routes and
// fixture lookups both go through it so their keys match.
QString mainPath(const char *path) { return DevServer::path('~', QString::fromLatin1(path)); }

// Gives the id or amount text a JSON value compares as, so a whole number and its string compare
// equal: 9001.0 gives "9001", 2.5 gives "2.5", and "9001" stays "9001".
QString walletValueText(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
    }
    return v.toString();
}

// Works on the magnitude and puts the sign in front, so -1234 gives "-12.34" and 5 gives "0.05";
// the cents part is always two digits.
QString formatCents(qint64 cents)
{
    const bool negative = cents < 0;
    const qint64 m = negative ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(m / 100)
        .arg(m % 100, 2, 10, QLatin1Char('0'));
}

// A plain positive amount with at most two decimals, in cents.
std::optional<qint64> strictCents(const QString &amount)
{
    // Only up to twelve integer digits and at most two decimals pass, so the cents total stays
    // well inside qint64; "1.234", "-5" and " 5" are all rejected.
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,12})(?:\\.([0-9]{1,2}))?$"));
    const auto m = re.match(amount);
    if (!m.hasMatch())
        return std::nullopt;
    QString fraction = m.captured(2);
    // Pads a one-digit fraction on the right: "20.5" gives fraction "50" and 2050 cents, while a
    // missing fraction gives "00".
    while (fraction.size() < 2)
        fraction.append(QLatin1Char('0'));
    const qint64 cents = m.captured(1).toLongLong() * 100 + fraction.toLongLong();
    // "0" and "0.00" match the pattern but are rejected here, so only positive amounts get
    // through.
    if (cents <= 0)
        return std::nullopt;
    return cents;
}

// Any amount text ("100", "20.5") in cents; 0 when it is none.
qint64 looseCents(const QJsonValue &v)
{
    if (v.isDouble())
        return qRound64(v.toDouble() * 100);
    // Anchored only at the start and made of optional parts, so it matches any text; text with no
    // leading digits gives 0, and trailing text after the number is ignored.
    static const QRegularExpression re(QStringLiteral("^\\s*(-?)([0-9]*)(?:\\.([0-9]*))?"));
    const auto m = re.match(v.toString());
    if (!m.hasMatch())
        return 0;
    // Extra decimals are cut off, not rounded: "-3.456" gives fraction "45" and -345 cents.
    QString fraction = m.captured(3).left(2);
    while (fraction.size() < 2)
        fraction.append(QLatin1Char('0'));
    const qint64 cents = m.captured(2).toLongLong() * 100 + fraction.toLongLong();
    return m.captured(1).isEmpty() ? cents : -cents;
}

// Luhn check, counting positions from the last digit. Digits in even positions are doubled, and 9
// is taken off when the double is over 9. Any non-digit fails. An empty string sums to 0 and
// passes, so callers check the length first.
bool luhn(const QString &number)
{
    int sum = 0;
    for (int i = int(number.size()) - 1, pos = 1; i >= 0; --i, ++pos) {
        const int d = number.at(i).digitValue();
        if (d < 0)
            return false;
        sum += pos % 2 ? d : (d * 2 > 9 ? d * 2 - 9 : d * 2);
    }
    return sum % 10 == 0;
}

QString walletUserOfToken(const QVariantMap &state, const QString &token)
{
    // An empty account means the token is unknown or signed out. Callers treat the empty result
    // that follows as "signed out".
    const QString account = accountOfToken(state, token);
    if (account.isEmpty())
        return {};
    const QJsonObject record =
        state.value(kWalletTeachersKey).toMap().value(account).toMap().value("record").value<QJsonObject>();
    // The wallet user is the teacher record's numeric user_id as decimal text. An account whose
    // record lacks user_id maps to "0".
    return QString::number(record.value("user_id").toInteger());
}

QJsonValue walletFixtureData(DevServer &server, const QString &path)
{
    // The "data" member of the fixture reply for a POST to the path. When there is no fixture the
    // result is Undefined, so the later toObject or toArray gives an empty value.
    if (const auto fixture = server.fixtureReply(QStringLiteral("POST"), path))
        return QJsonDocument::fromJson(fixture->body).object().value("data");
    return QJsonValue(QJsonValue::Undefined);
}

// The wallet of a user, made from the demo fixtures the first time; a teacher registered on
// the stand-in starts with an empty one.
QVariantMap account(DevServer &server, QVariantMap &state, const QString &user)
{
    // Returns a copy when the wallet already exists. Callers that change it must store it back
    // with walletStore.
    QVariantMap all = state.value(kAccountsKey).toMap();
    if (all.contains(user))
        return all.value(user).toMap();
    // A teacher registered on this server gets Undefined for every fixture, so they start with
    // zero balances, no cards, no records and no coupons.
    const bool demo = !isNewTeacher(server, user);
    const auto demoData = [&](const QString &path) {
        return demo ? walletFixtureData(server, path) : QJsonValue(QJsonValue::Undefined);
    };
    QVariantMap wallet;
    QJsonObject fields = demoData(mainPath("api/user/pay/newaccountInfo/")).toObject();
    wallet.insert("amount", looseCents(fields.take("amount")));
    wallet.insert("preamount", looseCents(fields.take("preamount")));
    // These keys are dropped because summary recomputes them from live state: the card count,
    // whether a pay password is set, and the user id.
    fields.remove("card_count");
    fields.remove("pay_pwd");
    fields.remove("user_id");
    // Only a summary with no other fields gets the zeroed wage figures. Fixture fields that exist
    // are kept as they are.
    if (!fields.contains("gross_wages") && fields.isEmpty()) {
        fields.insert("gross_wages", "0.00");
        fields.insert("jixiao", "0.00");
        fields.insert("bursary", "0.00");
    }
    wallet.insert("fields", fields.toVariantMap());
    wallet.insert("cards", demoData(mainPath("/api/user/pay/cardListPay/")).toArray().toVariantList());
    wallet.insert("records", demoData(mainPath("/api/userPay/detailPay/")).toArray().toVariantList());
    wallet.insert("coupons", demoData(mainPath("/api/user/coupon/list")).toArray().toVariantList());
    // Ids for new cards, records and coupons start at 9001 and count up.
    wallet.insert("nextId", 9001);
    all.insert(user, wallet);
    // The new wallet is stored at once, so a later call returns the same data even if the caller
    // never stores it.
    state.insert(kAccountsKey, all);
    return wallet;
}

void walletStore(QVariantMap &state, const QString &user, const QVariantMap &wallet)
{
    QVariantMap all = state.value(kAccountsKey).toMap();
    all.insert(user, wallet);
    state.insert(kAccountsKey, all);
}

int takeId(QVariantMap &wallet)
{
    // Returns the current id and bumps the counter. The bump lasts only if the wallet is stored
    // afterwards.
    const int id = wallet.value("nextId", 9001).toInt();
    wallet.insert("nextId", id + 1);
    return id;
}

QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// A new record, newest first.
void addRecord(QVariantMap &wallet, int type, const QString &typeName, int way,
               const QString &wayName, qint64 cents, const QString &orderNum)
{
    const int id = takeId(wallet);
    // Reads the balance after the caller has changed it, so the record shows the balance after the
    // movement. Callers update "amount" before calling this.
    const qint64 balance = wallet.value("amount").toLongLong();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QVariantMap record{
        {"id", id},
        {"serial_num", QStringLiteral("S%1").arg(id)},
        {"money", formatCents(cents < 0 ? -cents : cents)},
        {"amount", formatCents(cents < 0 ? -cents : cents)},
        {"accountBalance", formatCents(balance)},
        {"type", type},
        {"typeName", typeName},
        {"way", way},
        {"wayName", wayName},
        {"status", 1},
        {"order_num", orderNum},
        {"create_time", now},
        {"update_time", now},
        {"update_time_zh", nowText()},
        {"amountVersion4", (cents < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                               formatCents(cents < 0 ? -cents : cents)},
    };
    QVariantList records = wallet.value("records").toList();
    // Prepended, so the records list stays newest first for paging.
    records.prepend(record);
    wallet.insert("records", records);
}

Reply walletOk(const QJsonValue &data = QJsonValue(QJsonValue::Undefined))
{
    // Success code 2001. When data is Undefined, the envelope leaves "data" out.
    return Reply::envelope(data, 2001, QStringLiteral("成功"));
}

Reply signedOut() { return Reply::failure(3000, QStringLiteral("登录已失效，请重新登录")); }

// Runs `fn` with the signed-in teacher's wallet locked; a forced reply for the path wins.
Reply withWallet(DevServer &server, const Request &request,
                 const std::function<Reply(QVariantMap &state, const QString &user,
                                           QVariantMap &wallet)> &fn)
{
    std::optional<Reply> reply;
    server.withState([&](QVariantMap &state) {
        // The forced reply is looked up by the exact request path and wins before the token is
        // read.
        const QVariant forced = state.value(kWalletForcedKey).toMap().value(request.path);
        if (forced.isValid()) {
            reply = Reply::json(forced.value<QJsonObject>());
            return;
        }
        const QString user = walletUserOfToken(state, request.jsonObject().value("token").toString());
        if (user.isEmpty()) {
            reply = signedOut();
            return;
        }
        // The wallet is created on first use, and fn gets a working copy.
        QVariantMap wallet = account(server, state, user);
        reply = fn(state, user, wallet);
        // Stores the copy after every fn result, failures included, so any change fn made is kept.
        // Changes made before a failure return, such as a takeId, would persist too.
        walletStore(state, user, wallet);
    });
    return *reply;
}

QJsonObject summary(const QVariantMap &state, const QString &user, const QVariantMap &wallet)
{
    // Starts from the stored extra fields. The keys inserted next overwrite any field with the
    // same name.
    QJsonObject data = QJsonObject::fromVariantMap(wallet.value("fields").toMap());
    data.insert("amount", formatCents(wallet.value("amount").toLongLong()));
    data.insert("preamount", formatCents(wallet.value("preamount").toLongLong()));
    // The card count always reflects the live cards list, as text.
    data.insert("card_count", QString::number(wallet.value("cards").toList().size()));
    // Whether a pay password is set, and nothing of what it is.
    data.insert("pay_pwd", state.value(kWalletPayKey).toMap().value(user).toString().isEmpty()
                               ? QString()
                               : QStringLiteral("******"));
    data.insert("user_id", user);
    // "account_type" defaults to "1" unless the stored fields supply one.
    if (!data.contains("account_type"))
        data.insert("account_type", "1");
    return data;
}

Reply handleOrder(DevServer &server, const Request &request, const QString &service)
{
    return withWallet(server, request, [&](QVariantMap &state, const QString &user, QVariantMap &) {
        // "orderamount" must be a string that strictCents accepts. A JSON number gives an empty
        // string and is rejected.
        const QJsonObject data = request.data().toObject();
        const auto cents = strictCents(data.value("orderamount").toString());
        if (!cents)
            return Reply::failure(5001, QStringLiteral("充值金额不正确"));
        QVariantMap orders = state.value(kWalletOrdersKey).toMap();
        // The order id is the service prefix, the current time as yyyyMMddHHmmss, and the order
        // count plus one padded to four digits, so the first order ends in 0001. Orders are stored
        // unpaid until handlePaid marks them.
        const QString prefix = service == "alipay" ? "A" : service == "unionpay" ? "U" : "wx";
        const QString id = QStringLiteral("%1%2%3")
                               .arg(prefix)
                               .arg(QDateTime::currentDateTime().toString("yyyyMMddHHmmss"))
                               .arg(orders.size() + 1, 4, 10, QLatin1Char('0'));
        orders.insert(id, QVariantMap{{"user", user}, {"cents", *cents}, {"service", service},
                                      {"paid", false}});
        state.insert(kWalletOrdersKey, orders);
        if (service == "alipay") {
            // For this service, "tn" is a full order string whose sign is the Base64 SHA-1 of the
            // order id, so the same id always gives the same sign. The notify URL points back at
            // this server's base URL.
            const QString order =
                QStringLiteral("partner=\"2088000000000000\"&seller_id=\"pay@quorvia.example\""
                               "&out_trade_no=\"%1\"&subject=\"%2\"&body=\"%2\"&total_fee=\"%3\""
                               "&notify_url=\"%4/paygate/alipay\"&service=\"mobile.securitypay.pay\""
                               "&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\""
                               "&sign=\"%5\"&sign_type=\"RSA\"")
                    .arg(id, data.value("body").toString(), formatCents(*cents), server.baseUrl(),
                         QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(),
                                                                      QCryptographicHash::Sha1)
                                                 .toBase64()));
            return walletOk(QJsonObject{{"tn", order}});
        }
        // This service only gets the order id as "tn".
        if (service == "unionpay")
            return walletOk(QJsonObject{{"tn", id}});
        // Any other service gets a one-element array. The nonce is the first 16 hex digits of the
        // MD5 of the id, and the sign is the MD5 of the id followed by the timestamp in seconds.
        const QString stamp = QString::number(QDateTime::currentSecsSinceEpoch());
        return walletOk(QJsonArray{QJsonObject{
            {"appid", "wxdemo"},
            {"partnerid", "1900000109"},
            {"prepayid", id},
            {"noncestr", QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Md5).toHex().left(16))},
            {"timestamp", stamp},
            {"packages", "Sign=WXPay"},
            {"sign", QString::fromLatin1(QCryptographicHash::hash((id + stamp).toUtf8(), QCryptographicHash::Md5).toHex())},
        }});
    });
}

// A payment service's notice that an order was paid.
Reply handlePaid(DevServer &server, const Request &request)
{
    const QJsonObject body = request.jsonObject();
    const QString orderId = body.value("order").toString();
    const QString service = body.value("service").toString();
    const QString status = body.value("status").toString();
    // Each service has its own success status. Any other status is a notice that leaves the order
    // unpaid.
    const bool paid = (service == "alipay" && status == "9000") ||
                      (service == "unionpay" && status == "success") ||
                      (service == "wechat" && status == "0");
    int code = 2001;
    server.withState([&](QVariantMap &state) {
        QVariantMap orders = state.value(kWalletOrdersKey).toMap();
        QVariantMap order = orders.value(orderId).toMap();
        // An unknown order id is the only case that answers 5001.
        if (order.isEmpty()) {
            code = 5001;
            return;
        }
        // A failed payment, or a notice for an order already paid, answers 2001 and changes
        // nothing, so a repeated notice never credits twice.
        if (!paid || order.value("paid").toBool())
            return;
        order.insert("paid", true);
        orders.insert(orderId, order);
        state.insert(kWalletOrdersKey, orders);
        const QString user = order.value("user").toString();
        QVariantMap wallet = account(server, state, user);
        const qint64 cents = order.value("cents").toLongLong();
        // Credits the balance before addRecord, so the record's accountBalance includes this
        // top-up.
        wallet.insert("amount", wallet.value("amount").toLongLong() + cents);
        const int way = service == "alipay" ? 1 : service == "unionpay" ? 2 : 4;
        const QString wayName = service == "alipay"     ? QStringLiteral("支付宝")
                                : service == "unionpay" ? QStringLiteral("银联")
                                                        : QStringLiteral("微信支付");
        // Type 3 is a top-up. The "way" codes 1, 2 and 4 follow the service, and the order id goes
        // in order_num.
        addRecord(wallet, 3, QStringLiteral("充值"), way, wayName, cents, orderId);
        walletStore(state, user, wallet);
    });
    return Reply::json(QJsonObject{{"code", code}});
}

QJsonArray walletPage(const QVariantList &all, int page, int size)
{
    QJsonArray out;
    // Pages are counted from 1. Page 2 with size 10 covers indices 10 to 19, and page 0 or below
    // is clamped to the first index.
    const int from = qMax(0, (page - 1) * size);
    for (int i = from; i < all.size() && i < from + size; ++i)
        out.append(QJsonValue::fromVariant(all.at(i)));
    return out;
}

QString gradeOf(int i)
{
    // Picks a demo grade by record index, cycling through the four entries.
    static const char *grades[] = {"100105", "200102,200303", "300303", "100606"};
    return QString::fromLatin1(grades[i % 4]);
}

}  // namespace

// Test view of a wallet: the same summary the client sees, plus the full cards, records and
// coupons lists.
QJsonObject walletOf(DevServer &server, const QString &userId)
{
    QJsonObject out;
    server.withState([&](QVariantMap &state) {
        const QVariantMap wallet = account(server, state, userId);
        out = summary(state, userId, wallet);
        out.insert("cards", QJsonArray::fromVariantList(wallet.value("cards").toList()));
        out.insert("records", QJsonArray::fromVariantList(wallet.value("records").toList()));
        out.insert("coupons", QJsonArray::fromVariantList(wallet.value("coupons").toList()));
    });
    return out;
}

// Overwrites both balances in cents and writes no record.
void setWalletBalance(DevServer &server, const QString &userId, qint64 amountCents,
                      qint64 preamountCents)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap wallet = account(server, state, userId);
        wallet.insert("amount", amountCents);
        wallet.insert("preamount", preamountCents);
        walletStore(state, userId, wallet);
    });
}

qint64 walletBalanceCents(DevServer &server, const QString &userId)
{
    qint64 cents = 0;
    server.withState([&](QVariantMap &state) {
        cents = account(server, state, userId).value("amount").toLongLong();
    });
    return cents;
}

// Merges fields into the stored extras. A JSON null removes a key, and any other value sets it.
void setWalletFields(DevServer &server, const QString &userId, const QJsonObject &fields)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap wallet = account(server, state, userId);
        QVariantMap current = wallet.value("fields").toMap();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.value().isNull())
                current.remove(it.key());
            else
                current.insert(it.key(), it.value().toVariant());
        }
        wallet.insert("fields", current);
        walletStore(state, userId, wallet);
    });
}

// Appends the card with a fresh id as text and returns it, so a test can refer to the id.
QJsonObject addWalletCard(DevServer &server, const QString &userId, const QJsonObject &card)
{
    QJsonObject record = card;
    server.withState([&](QVariantMap &state) {
        QVariantMap wallet = account(server, state, userId);
        record.insert("id", QString::number(takeId(wallet)));
        QVariantList cards = wallet.value("cards").toList();
        cards.append(record.toVariantMap());
        wallet.insert("cards", cards);
        walletStore(state, userId, wallet);
    });
    return record;
}

// Replaces the whole records list. Paging reads it in the order given, so pass it newest first.
void setWalletRecords(DevServer &server, const QString &userId, const QJsonArray &records)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap wallet = account(server, state, userId);
        wallet.insert("records", records.toVariantList());
        walletStore(state, userId, wallet);
    });
}

void setWalletCoupons(DevServer &server, const QString &userId, const QJsonArray &coupons)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap wallet = account(server, state, userId);
        wallet.insert("coupons", coupons.toVariantList());
        walletStore(state, userId, wallet);
    });
}

// A code is global, not per user. It is marked used on first redemption by any teacher.
void addExchangeCode(DevServer &server, const QString &code, const QJsonObject &coupon)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap codes = state.value(kCodesKey).toMap();
        codes.insert(code, QVariantMap{{"coupon", coupon.toVariantMap()}, {"used", false}});
        state.insert(kCodesKey, codes);
    });
}

// The first character of clientPath chooses the host for DevServer::path, so clientPath must not
// be empty. An empty reply object removes the forced reply.
void forceWalletReply(DevServer &server, const QString &clientPath, const QJsonObject &reply)
{
    const QString path = DevServer::path(clientPath.at(0).toLatin1(), clientPath.mid(1));
    server.withState([&](QVariantMap &state) {
        QVariantMap forced = state.value(kWalletForcedKey).toMap();
        if (reply.isEmpty())
            forced.remove(path);
        else
            forced.insert(path, QVariant::fromValue(reply));
        state.insert(kWalletForcedKey, forced);
    });
}

void setPayPasswordHash(DevServer &server, const QString &userId, const QString &hash)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap pay = state.value(kWalletPayKey).toMap();
        // Stores hashSecret of the value given, so verifypayPwd compares the typed password
        // against it with secretMatches.
        pay.insert(userId, hashSecret(hash));
        state.insert(kWalletPayKey, pay);
    });
}

void installWalletHandlers(DevServer &server)
{
    // A code that anyone can try in the demo.
    addExchangeCode(server, QStringLiteral("ZHIYU2016"),
                    QJsonObject{{"title", QStringLiteral("兑换码代金券")},
                                {"description", QStringLiteral("无门槛")},
                                {"voucher_type", "1"},
                                {"money", "30"},
                                {"remark", QStringLiteral("兑换码兑换")},
                                {"type", "0"},
                                {"yxday", "2016.12.01-2017.06.30"},
                                {"amount_limit", "0"}});
    DevServer *s = &server;
    server.route("POST", mainPath("api/user/pay/newaccountInfo/"), [s](const Request &r) {
        // The summary uses the live card count and pay-password state, and user_id is the
        // signed-in teacher.
        return withWallet(*s, r, [](QVariantMap &state, const QString &user, QVariantMap &wallet) {
            return walletOk(summary(state, user, wallet));
        });
    });

    server.route("POST", mainPath("/api/user/pay/cardListPay/"), [s](const Request &r) {
        return withWallet(*s, r, [](QVariantMap &, const QString &, QVariantMap &wallet) {
            const QVariantList cards = wallet.value("cards").toList();
            // The marketplace leaves "data" out when no card is bound.
            return cards.isEmpty() ? walletOk() : walletOk(QJsonArray::fromVariantList(cards));
        });
    });

    // Gate before the withdrawal form: it fails only when no card is bound.
    server.route("POST", mainPath("/api/user/pay/withdrawPay/into"), [s](const Request &r) {
        return withWallet(*s, r, [](QVariantMap &, const QString &, QVariantMap &wallet) {
            if (wallet.value("cards").toList().isEmpty())
                return Reply::failure(5001, QStringLiteral("请先添加银行卡"));
            return walletOk();
        });
    });

    server.route("POST", mainPath("/api/user/pay/withdrawPay/"), [s](const Request &r) {
        return withWallet(*s, r, [&r](QVariantMap &, const QString &, QVariantMap &wallet) {
            const QJsonObject data = r.data().toObject();
            // bankId is compared as text, so a numeric 9001 from the client matches a card id
            // stored as "9001". When several cards share an id, the last one wins.
            const QString bankId = walletValueText(data.value("bankId"));
            QVariantMap card;
            for (const QVariant &c : wallet.value("cards").toList())
                if (walletValueText(QJsonValue::fromVariant(c.toMap().value("id"))) == bankId)
                    card = c.toMap();
            if (card.isEmpty())
                return Reply::failure(5001, QStringLiteral("银行卡不存在"));
            const auto cents = strictCents(data.value("money").toString());
            if (!cents)
                return Reply::failure(5001, QStringLiteral("提现金额不正确"));
            const qint64 amount = wallet.value("amount").toLongLong();
            // The client must send the current balance, checked with looseCents, so a stale screen
            // is refused with 5004.
            if (looseCents(data.value("balance")) != amount)
                return Reply::failure(5004, QStringLiteral("账户余额不正确"));
            // Only the balance above "preamount" can be withdrawn. With amount 10000 and preamount
            // 3000, at most 7000 cents ("70.00") passes.
            if (*cents > amount - wallet.value("preamount").toLongLong())
                return Reply::failure(5001, QStringLiteral("超出可提现额度"));
            wallet.insert("amount", amount - *cents);
            // Type 4 is a withdrawal and way 3 is the bank card. The negative cents make the
            // record's amountVersion4 show "-".
            addRecord(wallet, 4, QStringLiteral("提现"), 3, QStringLiteral("银行卡"), -*cents,
                      QString());
            return walletOk(QJsonObject{{"status", "ok"}});
        });
    });

    server.route("POST", mainPath("/api/user/pay/verifypayPwd/"), [s](const Request &r) {
        return withWallet(*s, r, [&r](QVariantMap &state, const QString &user, QVariantMap &) {
            const QString stored = state.value(kWalletPayKey).toMap().value(user).toString();
            if (stored.isEmpty())
                return Reply::failure(5001, QStringLiteral("请先设置支付密码"));
            const QString typed = r.data().toObject().value("paypwd").toString();
            // A wrong password still answers success, with status "0". Only a missing pay password
            // answers a failure.
            return walletOk(QJsonObject{{"status", secretMatches(stored, typed) ? "1" : "0"}});
        });
    });

    server.route("POST", mainPath("/api/user/pay/delcardPay/"), [s](const Request &r) {
        return withWallet(*s, r, [&r](QVariantMap &, const QString &, QVariantMap &wallet) {
            const QString number = r.data().toObject().value("cardNum").toString();
            QVariantList cards = wallet.value("cards").toList();
            const auto before = cards.size();
            // Removes every card with that number. The reply fails only when nothing was removed.
            cards.erase(std::remove_if(cards.begin(), cards.end(),
                                       [&](const QVariant &c) {
                                           return c.toMap().value("card_num").toString() == number;
                                       }),
                        cards.end());
            if (cards.size() == before)
                return Reply::failure(5001, QStringLiteral("银行卡不存在"));
            wallet.insert("cards", cards);
            return walletOk();
        });
    });

    server.route("POST", mainPath("/api/user/pay/addcardPay/"), [s](const Request &r) {
        return withWallet(*s, r, [&r](QVariantMap &, const QString &, QVariantMap &wallet) {
            const QJsonObject data = r.data().toObject();
            const QString number = data.value("cardNum").toString();
            const QString holder = data.value("cName").toString();
            const QString bank = data.value("cardName").toString();
            // The number must have 10 to 20 characters and pass the Luhn check. All checks, the
            // duplicate check included, run before takeId, so a refused card uses no id.
            if (number.size() < 10 || number.size() > 20 || !luhn(number))
                return Reply::failure(5001, QStringLiteral("银行卡号不正确"));
            if (holder.trimmed().isEmpty())
                return Reply::failure(5001, QStringLiteral("持卡人不能为空"));
            if (bank.trimmed().isEmpty())
                return Reply::failure(5001, QStringLiteral("卡类型不能为空"));
            QVariantList cards = wallet.value("cards").toList();
            for (const QVariant &c : cards)
                if (c.toMap().value("card_num").toString() == number)
                    return Reply::failure(5001, QStringLiteral("该银行卡已绑定"));
            cards.append(QVariantMap{{"id", QString::number(takeId(wallet))},
                                     {"card_name", bank},
                                     {"card_num", number},
                                     {"cname", holder}});
            wallet.insert("cards", cards);
            return walletOk();
        });
    });

    server.route("POST", mainPath("/api/user/pay/alipayOrderPushCZ/"),
                 [s](const Request &r) { return handleOrder(*s, r, "alipay"); });
    server.route("POST", mainPath("/api/user/pay/newUnPayRecharge/"),
                 [s](const Request &r) { return handleOrder(*s, r, "unionpay"); });
    server.route("POST", mainPath("/api/user/pay/wxPayRecharge/"),
                 [s](const Request &r) { return handleOrder(*s, r, "wechat"); });
    // Not on the main host: payment services post their notices here, and no token is needed.
    server.route("POST", "/paygate/pay", [s](const Request &r) { return handlePaid(*s, r); });

    server.route("POST", mainPath("/api/userPay/detailPay/"), [s](const Request &r) {
        return withWallet(*s, r, [&r](QVariantMap &, const QString &, QVariantMap &wallet) {
            const QJsonObject data = r.data().toObject();
            // page and pageSize are read as strings. A missing or non-numeric value gives 0, which
            // is raised to 1.
            const int number = qMax(1, data.value("page").toString().toInt());
            const int size = qMax(1, data.value("pageSize").toString().toInt());
            return walletOk(walletPage(wallet.value("records").toList(), number, size));
        });
    });

    server.route("POST", mainPath("/api/user/pay/detail/"), [s](const Request &r) {
        return withWallet(*s, r, [&r](QVariantMap &, const QString &, QVariantMap &wallet) {
            // The request's data itself is the record id, a number or a string, compared as text.
            const QString id = walletValueText(r.data());
            const QVariantList records = wallet.value("records").toList();
            for (int i = 0; i < records.size(); ++i) {
                QVariantMap record = records.at(i).toMap();
                if (walletValueText(QJsonValue::fromVariant(record.value("id"))) != id)
                    continue;
                // Lesson-fee records of type 2 or below that have no nickname get demo student
                // details. The change is only in this reply, because the record is a copy.
                if (!record.contains("nickname") && record.value("type").toInt() <= 2 &&
                    record.value("typeName").toString() == QStringLiteral("课时费")) {
                    record.insert("nickname", QStringLiteral("李同学"));
                    record.insert("grade", gradeOf(i));
                    record.insert("subjectName", QStringLiteral("数学"));
                }
                return walletOk(QJsonObject::fromVariantMap(record));
            }
            return Reply::failure(5001, QStringLiteral("记录不存在"));
        });
    });

    server.route("POST", mainPath("/api/user/coupon/list"), [s](const Request &r) {
        return withWallet(*s, r, [&r](QVariantMap &, const QString &, QVariantMap &wallet) {
            const int number = qMax(1, r.data().toObject().value("page").toString().toInt());
            QVariantList coupons = wallet.value("coupons").toList();
            int usable = 0;
            for (const QVariant &c : coupons) {
                const QString type = walletValueText(QJsonValue::fromVariant(c.toMap().value("type")));
                // Coupons of type "1" or "2" count as not usable, and every other type counts as
                // usable.
                usable += type != "1" && type != "2";
            }
            // Every coupon gets both totals, counted across the whole list and not just the page.
            // Only the reply sees them, because coupons is a copy.
            for (QVariant &c : coupons) {
                QVariantMap m = c.toMap();
                m.insert("yy_num", usable);
                m.insert("fyy_num", int(coupons.size()) - usable);
                c = m;
            }
            // Coupons come in fixed pages of 20.
            return walletOk(walletPage(coupons, number, 20));
        });
    });

    server.route("POST", mainPath("/api/user/coupon/save"), [s](const Request &r) {
        return withWallet(*s, r, [&r](QVariantMap &state, const QString &, QVariantMap &wallet) {
            const QString code = r.data().toObject().value("coupon_id").toString();
            QVariantMap codes = state.value(kCodesKey).toMap();
            QVariantMap entry = codes.value(code).toMap();
            if (entry.isEmpty())
                return Reply::failure(5001, QStringLiteral("兑换码无效"));
            if (entry.value("used").toBool())
                return Reply::failure(5001, QStringLiteral("兑换码已使用"));
            // The code is marked used in shared state. The coupon is then copied into this wallet
            // with a fresh id at the front of the list, newest first.
            entry.insert("used", true);
            codes.insert(code, entry);
            state.insert(kCodesKey, codes);
            QVariantMap coupon = entry.value("coupon").toMap();
            coupon.insert("id", QString::number(takeId(wallet)));
            QVariantList coupons = wallet.value("coupons").toList();
            coupons.prepend(coupon);
            wallet.insert("coupons", coupons);
            return walletOk();
        });
    });
}

}  // namespace devserver
