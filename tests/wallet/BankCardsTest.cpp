// The card list with its unbinding, and the two steps of adding a card.
#include "WalletFixture.h"

#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/PickerPopup.h"
#include "wallet/AddCardBankScreen.h"
#include "wallet/AddCardScreen.h"
#include "wallet/AgreementScreen.h"
#include "wallet/BankCardDetailScreen.h"
#include "wallet/BankCardRow.h"
#include "wallet/BankCardsScreen.h"
#include "wallet/PayPasswordCheckScreen.h"
#include "wallet/PayPasswordPhoneScreen.h"
#include "wallet/WalletScreen.h"

#include <QLabel>
#include <QPushButton>

using namespace wallet;

class BankCardsTest : public WalletTest
{
protected:
    // The card-list request count is read before the screen opens, so the wait below is for the
    // request this opening makes, not for earlier ones.
    BankCardsScreen *openCards(const QString &payPwd = {})
    {
        auto *cards = new BankCardsScreen;
        cards->setPayPwd(payPwd);
        const int lists = requestCount(walletApi::kCardListPath);
        open(cards);
        waitFor(walletApi::kCardListPath, lists + 1);
        return cards;
    }
};

TEST_F(BankCardsTest, ListsTheCardsMaskedWithTheirBanks)
{
    // The leading space in the bank name must not show: the row below shows the name trimmed.
    addCard(QStringLiteral(" 招商银行"), QStringLiteral("6225880112345674"));
    addCard(QStringLiteral("昆明农联社"), QStringLiteral("1857200001"));
    // A card stored with no holder name (cname null) shows the masked number followed by the
    // spaces and nothing else.
    devserver::addWalletCard(server, userId,
                             {{"card_name", "中国工商银行"}, {"card_num", "6212260200012345670"},
                              {"cname", QJsonValue::Null}});
    auto *cards = openCards();
    ASSERT_EQ(cards->rows().size(), 3);
    EXPECT_EQ(cards->rows().at(0)->bankNameLabel()->text(), "招商银行");
    EXPECT_EQ(cards->rows().at(0)->logoName(), "招商银行.png");
    // Numbers longer than ten digits show only their last four digits, five spaces, and the
    // holder.
    EXPECT_EQ(cards->rows().at(0)->cardNoLabel()->text(), "尾号5674     王小明");
    // A number of ten digits or fewer shows unchanged.
    EXPECT_EQ(cards->rows().at(1)->cardNoLabel()->text(), "1857200001     王小明");
    // A bank with no logo of its own gets the fallback picture.
    EXPECT_EQ(cards->rows().at(1)->logoName(), "其他银行.png");
    EXPECT_EQ(cards->rows().at(2)->cardNoLabel()->text(), "尾号5670     ");
    EXPECT_FALSE(cards->isEmptyStateShown());
}

TEST_F(BankCardsTest, UnbindingAsksFirstAndARefusalSaysWhy)
{
    addCard();
    auto *cards = openCards();
    ASSERT_EQ(cards->rows().size(), 1);
    BankCardRow *row = cards->rows().first();
    // A swipe to the left shows "解除绑定".
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(300, 40));
    QTest::mouseMove(row, QPoint(200, 40));
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(200, 40));
    ASSERT_TRUE(row->isOpen());
    click(row->deleteButton());
    ASSERT_EQ(alerts(), QStringList({"信息|你确定要解除绑定吗?"}));
    // Index 1 is the cancel button; no unbinding request may follow.
    answerAlert(1);  // "取消"
    // The answer is handled (the row closes): an unbinding it sent would be on its way now.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !row->isOpen(); }));
    kwtest::spin(100);
    EXPECT_EQ(requestCount(walletApi::kDeleteCardPath), 0);

    devserver::forceWalletReply(server, walletApi::kDeleteCardPath,
                                {{"code", 5001}, {"msg", "该银行卡有未完成的提现"}});
    row->swipeOpen();
    click(row->deleteButton());
    answerAlert(0);
    waitFor(walletApi::kDeleteCardPath);
    EXPECT_TRUE(huds(cards).contains("该银行卡有未完成的提现"));
    EXPECT_EQ(cards->rows().size(), 1);

    // With the empty object in place of the forced refusal, the unbinding below succeeds.
    devserver::forceWalletReply(server, walletApi::kDeleteCardPath, {});
    // The third attempt goes through commitEditing on row 0 rather than a swipe and the delete
    // button.
    cards->commitEditing(0);
    answerAlert(0);
    // Two unbinding requests in all: the refused one and this one.
    waitFor(walletApi::kDeleteCardPath, 2);
    EXPECT_EQ(lastBody(walletApi::kDeleteCardPath).value("data").toObject().value("cardNum").toString(),
              "6225880112345674");
    // A second card-list request, the reload after success, empties the list and shows the empty
    // state.
    waitFor(walletApi::kCardListPath, 2);
    EXPECT_TRUE(cards->rows().isEmpty());
    EXPECT_TRUE(cards->isEmptyStateShown());
    EXPECT_TRUE(walletOf(server, userId).value("cards").toArray().isEmpty());
}

TEST_F(BankCardsTest, AddingGoesThroughThePayPassword)
{
    // No card, no pay password: set one first.
    auto *cards = openCards();
    click(cards->addButton());
    ASSERT_EQ(alerts(), QStringList({"信息|尊敬的用户您好，为了保障您的账户资产安全，请您开启支付密码。"}));
    // Answering the alert with its first button leads to the screen that sets a pay password by
    // phone.
    answerAlert(0);
    auto *phone = waitForTop<PayPasswordPhoneScreen>();
    ASSERT_NE(phone, nullptr);
    EXPECT_TRUE(phone->addCardAfterwards()) << "the card form follows the new pay password";
    nav->popViewController(false);

    // A pay password set on this device by this teacher counts before the summary says so.
    platform::UserDefaults::standard().setObject(userId, "payPasswordFirstSetUserId");
    click(cards->addButton());
    EXPECT_TRUE(alerts().isEmpty());
    auto *check = waitForTop<PayPasswordCheckScreen>();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->addCardOnSuccess());
}

TEST_F(BankCardsTest, AddingACardChecksTheNumberAndNamesTheBank)
{
    auto *step1 = open(new AddCardScreen);
    EXPECT_EQ(step1->holderField()->text(), "王小明");  // the teacher's own name
    // Letters are dropped from the number field as they are typed.
    type(step1->numberField(), "62a2");
    EXPECT_EQ(step1->numberField()->text(), "622");
    step1->numberField()->clear();
    // Input beyond 20 digits is cut off.
    type(step1->numberField(), QString(21, QLatin1Char('1')));
    EXPECT_EQ(step1->numberField()->text().size(), 20);

    step1->numberField()->clear();
    // Nine digits that pass the Luhn check are still refused, so the length is checked on its own.
    type(step1->numberField(), "123456782");  // Luhn right, nine digits
    click(step1->nextButton());
    ASSERT_NE(step1->informationAlertView(), nullptr);
    EXPECT_EQ(step1->informationAlertView()->contentLabel()->text(), "银行卡号不正确!");
    click(step1->informationAlertView()->onlyMakeSureButton());

    step1->numberField()->clear();
    type(step1->numberField(), "6212260200012345670");
    step1->holderField()->clear();
    // With the number valid but the holder emptied, the holder check fails next.
    click(step1->nextButton());
    EXPECT_EQ(alerts(), QStringList({"|持卡人不能为空!"}));
    closeAlerts();
    type(step1->holderField(), "李四");
    click(step1->nextButton());
    auto *step2 = waitForTop<AddCardBankScreen>();
    ASSERT_NE(step2, nullptr);
    // The second step names the bank from the card number.
    EXPECT_EQ(step2->bankNameTF()->text(), "中国工商银行");

    // The wheel opens on the bank shown; another pick replaces it.
    click(step2->bankButton());
    ASSERT_NE(step2->picker(), nullptr);
    // The picker opens on row 0 while that first bank is shown; after row 5 is picked, it reopens
    // on row 5.
    EXPECT_EQ(step2->picker()->selectedRowInComponent(0), 0);
    step2->picker()->selectRow(5, 0, false);
    click(step2->picker()->makeSureButton());
    EXPECT_EQ(step2->bankNameTF()->text(), "招商银行");
    click(step2->bankButton());
    EXPECT_EQ(step2->picker()->selectedRowInComponent(0), 5);
    click(step2->picker()->makeSureButton());
    EXPECT_EQ(step2->bankNameTF()->text(), "招商银行");

    // Without the agreement nothing goes.
    click(step2->checkBox());
    // Clearing the agreement box disables the next button, and checking it again enables it.
    EXPECT_FALSE(step2->nextStepBtn()->isEnabled());
    click(step2->checkBox());
    EXPECT_TRUE(step2->nextStepBtn()->isEnabled());

    click(step2->agreementButton());
    auto *agreement = waitForTop<AgreementScreen>();
    ASSERT_NE(agreement, nullptr);
    EXPECT_EQ(agreement->title(), "支付协议");
    nav->popViewController(false);
}

TEST_F(BankCardsTest, ARefusedCardKeepsTheScreenAndAnAcceptedOneGoesBack)
{
    auto *wallet = open(new WalletScreen);
    auto *cards = new BankCardsScreen;
    open(cards);
    addCard(QStringLiteral("中国工商银行"), QStringLiteral("6212260200012345670"));
    auto *step2 = open(new AddCardBankScreen(QStringLiteral("王小明"),
                                             QStringLiteral("6212260200012345670"),
                                             QStringLiteral("中国工商银行")));
    click(step2->nextStepBtn());
    waitFor(walletApi::kAddCardPath);
    EXPECT_EQ(alerts(), QStringList({"信息|该银行卡已绑定"}));
    answerAlert(0);
    // After a refusal, the form stays on top.
    EXPECT_EQ(top(), step2);

    auto *other = open(new AddCardBankScreen(QStringLiteral("王小明"),
                                             QStringLiteral("6225880112345674"), QString()));
    // With no bank name given, the field is empty and sending is refused before any request.
    EXPECT_EQ(other->bankNameTF()->text(), "");
    click(other->nextStepBtn());
    EXPECT_EQ(alerts(), QStringList({"|卡类型不能为空!"}));
    closeAlerts();
    other->bankNameTF()->setText(QStringLiteral("招商银行"));
    click(other->nextStepBtn());
    // The button is disabled while the request is on its way.
    EXPECT_FALSE(other->nextStepBtn()->isEnabled());
    waitFor(walletApi::kAddCardPath, 2);
    const QJsonObject data = lastBody(walletApi::kAddCardPath).value("data").toObject();
    EXPECT_EQ(data.value("cardName").toString(), "招商银行");
    // Besides the bank name, the request carries type "1".
    EXPECT_EQ(data.value("type").toString(), "1");
    EXPECT_EQ(alerts(), QStringList({"信息|银行卡添加成功"}));
    answerAlert(0);
    // The screen leaves animated; finishing the transition lets the top be checked.
    nav->finishTransition();
    EXPECT_EQ(top(), cards);

    // Without the card list the flow ends on the wallet.
    auto *third = open(new AddCardBankScreen(QStringLiteral("王小明"),
                                             QStringLiteral("6013820800012345672"),
                                             QStringLiteral("中国银行")));
    // The card list is taken out of the stack, so success returns to the wallet instead.
    nav->setViewControllers({nav->viewControllers().first(), wallet, third}, false);
    click(third->nextStepBtn());
    waitFor(walletApi::kAddCardPath, 3);
    answerAlert(0);
    nav->finishTransition();
    EXPECT_EQ(top(), wallet);
}

TEST_F(BankCardsTest, TheDetailUnbindsAtOnce)
{
    const QJsonObject card = addCard();
    auto *detail = new BankCardDetailScreen;
    detail->setCardInfo(walletApi::cardFrom(card.toVariantMap()));
    open(detail);
    EXPECT_EQ(detail->bankNoLabel()->text(), "王小明     尾号5674");
    // The logo and the bank's name do not touch.
    QLabel *logo = nullptr;
    // The logo is taken to be the last label found that holds a pixmap.
    for (QLabel *l : detail->findChildren<QLabel *>())
        if (!l->pixmap().isNull())
            logo = l;
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(kwtest::waitUntil([&] { return detail->bankNameLabel()->isVisible(); }));
    const int logoRight = logo->mapTo(detail, QPoint(logo->width(), 0)).x();
    // Both labels start at least 10 pixels right of the logo's right edge.
    EXPECT_GE(detail->bankNameLabel()->mapTo(detail, QPoint(0, 0)).x() - logoRight, 10);
    EXPECT_GE(detail->bankNoLabel()->mapTo(detail, QPoint(0, 0)).x() - logoRight, 10);
    // A number of ten digits or fewer shows unchanged there too.
    auto *shortNumber = new BankCardDetailScreen;
    shortNumber->setCardInfo(walletApi::cardFrom(
        QVariantMap{{"card_name", "昆明农联社"}, {"card_num", "1857200001"}, {"cname", "王小明"}}));
    open(shortNumber);
    EXPECT_EQ(shortNumber->bankNoLabel()->text(), "王小明     1857200001");
    // The short-number screen is popped, so the unbind button is clicked on the first detail
    // screen.
    nav->popViewController(false);
    nav->finishTransition();
    click(detail->unbindButton());
    waitFor(walletApi::kDeleteCardPath);
    // The unbinding is sent without a confirmation alert; the only alert is the success message.
    EXPECT_EQ(alerts(), QStringList({"信息|银行卡解除绑定成功"}));
}
