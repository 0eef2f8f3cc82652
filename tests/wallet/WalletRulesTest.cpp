// The wallet's rules without a screen: money in cents, card texts and checks, the bank of a
// card-number prefix, the balance and limit rules and what the requests carry.
#include "foundation/model/SessionManager.h"
#include "support/TestSupport.h"
#include "wallet/BankBinTable.h"
#include "wallet/CardText.h"
#include "wallet/Money.h"
#include "wallet/WalletApi.h"
#include "wallet/WalletScreen.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace wallet;

// parseTyped accepts only plain digits with at most one dot followed by one or two decimals, and
// it accepts only amounts above zero. Any other form returns an empty optional: a sign, a space,
// an exponent, a comma, a bare dot on either side, or a third decimal. A third decimal is refused,
// never rounded. Leading zeros are dropped, so "005" gives 500.
TEST(WalletRulesTest, TypedAmountsBecomeCentsOrAreRefused)
{
    // An empty cents value means the text must be refused.
    struct Case {
        const char *text;
        std::optional<qint64> cents;
    } cases[] = {
        {"0.5", 50},      {"5.0", 500},     {"005", 500},   {"12.34", 1234}, {"99999999", 9999999900},
        {"0", {}},        {"0.0", {}},      {"0.00", {}},   {"-5", {}},      {"5.", {}},
        {".5", {}},       {"1,5", {}},      {"", {}},       {"abc", {}},     {"1.999", {}},
        {"0.001", {}},    {"12.345", {}},   {" 5", {}},     {"+5", {}},      {"5e2", {}},
        // Too large to count in cents: refused, never cut to the digits that fit.
        {"92233720368547757", 9223372036854775700}, {"92233720368547758", {}},
        {"99999999999999999999", {}}, {"99999999999999999999.00", {}},
        {"00000000000000000000000005", 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The limit is qint64's maximum, 9223372036854775807 cents. "92233720368547757" times 100
        // is 9223372036854775700, which fits. "92233720368547758" times 100 is
        // 9223372036854775800, which overflows and so is refused.
        EXPECT_EQ(money::parseTyped(QString::fromUtf8(c.text)), c.cents);
    }
}

// fromServer takes a string or a number in yuan and returns cents. Unlike parseTyped, it never
// refuses: unreadable or empty input gives 0, and negatives keep their sign.
TEST(WalletRulesTest, ServerAmountsAndTheirText)
{
    EXPECT_EQ(money::fromServer(QVariant("100")), 10000);
    EXPECT_EQ(money::fromServer(QVariant("20.5")), 2050);
    EXPECT_EQ(money::fromServer(QVariant(12.5)), 1250);
    EXPECT_EQ(money::fromServer(QVariant(100)), 10000);
    // A third decimal is rounded here rather than refused: 0.105 yuan is 10.5 cents, which becomes
    // 11.
    EXPECT_EQ(money::fromServer(QVariant("0.105")), 11);
    EXPECT_EQ(money::fromServer(QVariant("abc")), 0);
    EXPECT_EQ(money::fromServer(QVariant()), 0);
    EXPECT_EQ(money::fromServer(QVariant("-3.2")), -320);
    // format always writes two decimals and keeps the sign below one yuan, so -5 cents gives
    // "-0.05".
    EXPECT_EQ(money::format(7950), "79.50");
    EXPECT_EQ(money::format(0), "0.00");
    EXPECT_EQ(money::format(-5), "-0.05");
    EXPECT_EQ(money::format(9999999900), "99999999.00");
}

// balanceText picks its source by role. Role 2 returns amountText exactly as received, so "12.5"
// is not padded. Any other role formats amountCents less preamountCents.
TEST(WalletRulesTest, BalanceAndWithdrawalLimit)
{
    AccountSummary s;
    s.amountText = "12.5";
    s.amountCents = 1250;
    // A teacher sees the server's amount as it came; anyone else the balance less the pending.
    EXPECT_EQ(WalletScreen::balanceText(s, 2), "12.5");
    s.amountText = "100";
    s.amountCents = 10000;
    s.preamountCents = 2050;
    // 10000 - 2050 = 7950 cents, which prints as "79.50". withdrawableCents below uses the same
    // difference.
    EXPECT_EQ(WalletScreen::balanceText(s, 1), "79.50");
    EXPECT_EQ(WalletScreen::balanceText(AccountSummary(), 0), "0.00");
    EXPECT_EQ(s.withdrawableCents(), 7950);

    // A success reply with an object record gives a summary. Here 128000 - 15000 = 113000 cents
    // can be withdrawn. Missing ranking, card_count and gross_wages fall back to "暂无", "0" and
    // "0", and a null pay_pwd counts as no pay password.
    foundation::net::ApiResult reply = foundation::net::readReply(
        R"({"code":2001,"data":{"amount":"1280.00","preamount":"150.00","pay_pwd":null}})");
    const auto summary = walletApi::readAccountSummary(reply);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->withdrawableCents(), 113000);
    EXPECT_EQ(summary->ranking, "暂无");
    EXPECT_EQ(summary->cardCount, "0");
    EXPECT_EQ(summary->grossWages, "0");
    EXPECT_FALSE(summary->hasPayPassword());
    // A record that is an array instead of an object gives no summary at all.
    EXPECT_FALSE(walletApi::readAccountSummary(foundation::net::readReply(R"({"code":2001,"data":[]})")));
}

TEST(WalletRulesTest, CardMasksAndLogos)
{
    // The card choice never shows a number in full, whatever its length; the list and the
    // detail show a number of ten characters or fewer unchanged.
    EXPECT_EQ(cardText::tail("6225880112345674"), "尾号5674");
    EXPECT_EQ(cardText::tail("6225880112"), "尾号0112");
    EXPECT_EQ(cardText::tail("123"), "尾号123");
    // listNumber switches at eleven characters. "62258801123" has eleven, so it is masked; the
    // ten-character number above it is returned unchanged.
    EXPECT_EQ(cardText::listNumber("62258801123"), "尾号1123");
    EXPECT_EQ(cardText::listNumber("6225880112"), "6225880112");
    EXPECT_EQ(cardText::listNumber("123"), "123");
    EXPECT_EQ(cardText::listNumber(""), "");
    EXPECT_EQ(cardText::lastFour("6212260200012345670"), "5670");
    // maskedHolder puts one star before the last character only. A one-character name still gets
    // the star, and an empty name stays empty.
    EXPECT_EQ(cardText::maskedHolder("王小明"), "*明");
    EXPECT_EQ(cardText::maskedHolder("王"), "*王");
    EXPECT_EQ(cardText::maskedHolder(""), "");
    // The last character kept is the whole four-byte UTF-8 character (two QChar units), not its
    // final half.
    EXPECT_EQ(cardText::maskedHolder(QString::fromUtf8("小\xF0\x9F\x98\x80")), QString::fromUtf8("*\xF0\x9F\x98\x80"));
    // cardSummary joins the bank name, the tail and the masked holder with single spaces.
    EXPECT_EQ(cardText::cardSummary("招商银行", "6225880112345674", "王小明"), "招商银行 尾号5674 *明");

    // Leading spaces are trimmed before the name is shown.
    EXPECT_EQ(cardText::listBankName(" 招商银行"), "招商银行");
    EXPECT_EQ(cardText::listBankName("中信 银行 卡"), "银行");
    EXPECT_EQ(cardText::listBankName("中国工商银行"), "中国工商银行");
    // logoFor matches the exact name to its own image. Any unknown name falls back to "其他银行.png",
    // and so does a name with a leading space, since logoFor does not trim.
    EXPECT_EQ(cardText::logoFor("中国工商银行"), "中国工商银行.png");
    EXPECT_EQ(cardText::logoFor("招商银行"), "招商银行.png");
    EXPECT_EQ(cardText::logoFor("昆明农联社"), "其他银行.png");
    EXPECT_EQ(cardText::logoFor(" 招商银行"), "其他银行.png");
}

TEST(WalletRulesTest, CardNumberChecksAndTypingRules)
{
    // isValidNumber needs at least ten characters, all digits, passing the Luhn check.
    // "0000000000" passes because its digit sum is zero.
    EXPECT_TRUE(cardText::isValidNumber("6225880112345674"));
    EXPECT_TRUE(cardText::isValidNumber("0000000000"));
    EXPECT_TRUE(cardText::isValidNumber("1234567897"));   // ten digits, Luhn right
    EXPECT_FALSE(cardText::isValidNumber("123456782"));   // nine digits, Luhn right
    // Changing only the last digit breaks the Luhn sum.
    EXPECT_FALSE(cardText::isValidNumber("6225880112345675"));
    EXPECT_FALSE(cardText::isValidNumber("62258801a2345674"));
    // isValidCardNumber, a separate rule, lets an empty number through.
    EXPECT_TRUE(cardText::isValidCardNumber(""));

    // Twenty characters is the longest card number an edit may leave.
    const QString twenty(20, QLatin1Char('1'));
    struct Case {
        const char *name;
        // Each rule is asked with the current text, how many characters the edit replaces, and the
        // new text. Twenty ones with one character replaced by nothing leaves 19 and is accepted;
        // adding one more gives 21 and is refused.
        bool (*rule)(const QString &, int, const QString &);
        QString current;
        int range;
        QString replacement;
        bool accepted;
    } cases[] = {
        {"digit", cardText::acceptsNumberEdit, "62", 0, "2", true},
        {"letter", cardText::acceptsNumberEdit, "62", 0, "a", false},
        {"paste 13", cardText::acceptsNumberEdit, "62", 0, "13", false},
        {"paste 12", cardText::acceptsNumberEdit, "62", 0, "12", true},
        {"21st digit", cardText::acceptsNumberEdit, twenty, 0, "1", false},
        {"delete at 20", cardText::acceptsNumberEdit, twenty, 1, "", true},
        {"17th holder char", cardText::acceptsHolderEdit, QString(16, QLatin1Char('a')), 0, "b", false},
        {"16th holder char", cardText::acceptsHolderEdit, QString(15, QLatin1Char('a')), 0, "b", true},
        {"18th pay char", cardText::acceptsPayPasswordEdit, QString(17, QLatin1Char('1')), 0, "1", false},
        {"delete at 17", cardText::acceptsPayPasswordEdit, QString(17, QLatin1Char('1')), 1, "", true},
        {"paste into 5", cardText::acceptsPayPasswordEdit, "12345", 0, QString(20, QLatin1Char('9')), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rule(c.current, c.range, c.replacement), c.accepted);
    }
}

TEST(WalletRulesTest, BankOfAPrefixInBothTables)
{
    // shared() returns the same instance on every call.
    const BankBinTable &table = BankBinTable::shared();
    EXPECT_EQ(&table, &BankBinTable::shared());
    struct Case {
        const char *prefix;
        const char *longName;
        const char *bank;
    } cases[] = {
        {"102033", "广东发展银行.广发理财通", "广东发展银行"},
        {"998800", "深圳发展银行.发展卡", "深圳发展银行"},
        {"103000", "农业银行.金穗借记卡", "农业银行"},
        {"185720", "昆明农联社.金碧卡", "昆明农联社"},
        {"356827", "上海银行.双币种申卡贷记卡个人金卡", "上海银行"},
        {"400360", "中信实业银行.中信贷记卡", "中信实业银行"},
        {"621468", "", "北京银行"},
        {"621226", "", "中国工商银行"},
        {"621483", "", "招商银行"},
        {"999999", "", ""},
        {"62270", "", ""},
        {"abcdef", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix);
        // The two lookups differ. getBankNameWithBankBin gives the long table's "bank.card" name,
        // while bankNameForPrefix gives the bank name from the adding screen's table. Unknown,
        // five-character and non-digit prefixes give empty text from both.
        EXPECT_EQ(table.getBankNameWithBankBin(QString::fromUtf8(c.prefix)), QString::fromUtf8(c.longName));
        EXPECT_EQ(bankNameForPrefix(QString::fromUtf8(c.prefix)), QString::fromUtf8(c.bank));
    }
    // Equal prefixes: the adding screen's table takes the first; the long table the one the
    // halving meets.
    EXPECT_EQ(bankNameForPrefix("622700"), "建设银行");
    EXPECT_EQ(bankNameForPrefix("622846"), "农业银行");
    EXPECT_EQ(bankNameForPrefix("622127"), "福建省农村信用社联合社");
    EXPECT_EQ(bankNameForPrefix("622150"), "邮政储蓄银行");
    // Because the long table has equal prefixes, any of these three entries may be the one
    // returned.
    EXPECT_TRUE(QStringList({"建设银行.龙卡储蓄卡", "中国建设银行.龙卡储蓄卡", "中国建设银行.储蓄卡"})
                    .contains(table.getBankNameWithBankBin("622700")));
    // A leading space in the asked prefix still finds its entry.
    EXPECT_EQ(table.getBankNameWithBankBin(" 102033"), "广东发展银行.广发理财通");
    // The long table is in ascending order (the halving depends on it).
    for (int i = 1; i < table.bins().size(); ++i)
        ASSERT_LE(table.bins().at(i - 1).toInt(), table.bins().at(i).toInt()) << i;
    // binarySearch returns -1 when nothing is found, and compares entries by numeric value, so "
    // 1", "3 " and "5" find 3 at index 1.
    EXPECT_EQ(BankBinTable::binarySearch({}, 5), -1);
    EXPECT_EQ(BankBinTable::binarySearch({" 1", "3 ", "5"}, 3), 1);
}

TEST(WalletRulesTest, WhatTheRequestsCarry)
{
    using namespace walletApi;
    QVariantMap user{{"user_id", "42"}, {"token", "tok"}, {"priMobile", "13800138000"}};
    // The saved user id "42" is what the request bodies below carry as userid and userId.
    foundation::model::SessionManager::shared().saveLoginInfo(user);

    // Alipay gets its own request: 1235 cents goes out as "12.35", the bursary is sent as given,
    // and no transtype is set. Key names must match exactly as spelled, "subjectNmae" included.
    const QVariantMap alipay = rechargeOrderBody(PayWay::Alipay, 1235, "3.00");
    EXPECT_EQ(alipay.value("objId"), "AlipayOrderRequest");
    const QVariantMap a = alipay.value("data").toMap();
    EXPECT_EQ(a.value("orderamount"), "12.35");
    EXPECT_EQ(a.value("bursary"), "3.00");
    EXPECT_EQ(a.value("body"), "知屿账户充值");
    EXPECT_EQ(a.value("subjectNmae"), "知屿账户充值");
    EXPECT_EQ(a.value("beforeorderNum"), 1);
    EXPECT_EQ(a.value("userid"), "42");
    EXPECT_FALSE(a.contains("transtype"));
    // UnionPay and WeChat Pay share one request. It carries an empty bursary whatever is passed,
    // transtype "01", and 50 cents written as "0.50".
    for (PayWay way : {PayWay::UnionPay, PayWay::WeChatPay}) {
        const QVariantMap body = rechargeOrderBody(way, 50, "3.00");
        EXPECT_EQ(body.value("objId"), "OrderPushPayRequest");
        const QVariantMap d = body.value("data").toMap();
        EXPECT_EQ(d.value("orderamount"), "0.50");
        EXPECT_EQ(d.value("bursary"), "");
        EXPECT_EQ(d.value("transtype"), "01");
        EXPECT_EQ(d.value("orderdescription"), "来自知屿充值");
        EXPECT_FALSE(d.contains("body"));
    }

    // The pay password goes out only as the session's salted hash, 32 lowercase characters. The
    // plain digits appear nowhere in the JSON.
    const QVariantMap verify = verifyPayPasswordBody("123456");
    EXPECT_EQ(verify.value("objId"), "VerifypayPwdRequest");
    const QString hash = verify.value("data").toMap().value("paypwd").toString();
    EXPECT_EQ(hash, foundation::model::SessionManager::saltedPasswordHash("123456"));
    EXPECT_EQ(hash.size(), 32);
    EXPECT_EQ(hash, hash.toLower());
    EXPECT_FALSE(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(verify)).toJson()).contains("123456"));

    const QVariantMap check = smsCheckBody("13800138000", "1234");
    EXPECT_EQ(check.value("fromid"), "iOS");
    EXPECT_EQ(check.value("objId"), "SMSVO");
    EXPECT_EQ(check.value("data").toMap().value("vericode"), "1234");
    EXPECT_EQ(smsCodeBody("13800138000").value("data").toMap().value("type"), "sms_regist");
    const QVariantMap again = smsCodeAfterCaptchaBody("13800138000", "id+1", "AB12");
    EXPECT_EQ(again.value("data").toMap().value("yzmid"), "id+1");
    EXPECT_EQ(again.value("data").toMap().value("code"), "AB12");

    // The withdrawal body passes the balance, amount and card id through as strings, with the
    // session's user id.
    const QVariantMap withdrawal = withdrawalBody("1280.00", "12.50", "9001");
    EXPECT_EQ(withdrawal.value("objId"), "WithdrawPayRequest");
    EXPECT_EQ(withdrawal.value("data").toMap(),
              (QVariantMap{{"userId", "42"}, {"balance", "1280.00"}, {"money", "12.50"}, {"bankId", "9001"}}));

    // couponListBody writes the page as text with pageSize and total "0", and adds orderId only
    // when one is given. recordsBody asks for pages of ten.
    EXPECT_EQ(couponListBody(2, "42").value("data").toMap(),
              (QVariantMap{{"userId", "42"}, {"page", "2"}, {"pageSize", "0"}, {"total", "0"}}));
    EXPECT_EQ(couponListBody(1, "7", "1001").value("data").toMap().value("orderId"), "1001");
    EXPECT_EQ(recordsBody(3).value("data").toMap(),
              (QVariantMap{{"page", "3"}, {"userId", "42"}, {"pageSize", "10"}}));
}
