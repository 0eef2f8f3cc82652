/*
 * The withdrawal flow: WithdrawalScreen lays out a card row and an amount field, checks the typed
 * amount against the summary's withdrawable cents, then opens a fresh PasswordPopup whose save
 * button sends the pay password to be verified. Only a "Right" answer sends the withdrawal, and an
 * accepted withdrawal pushes WithdrawalResultScreen. m_verify and m_withdraw hold the calls in
 * flight: getMoneyClick does nothing while either is pending, and saveDBarCode does nothing while
 * verification is pending. WithdrawalResultScreen builds its title/value rows at construction, and
 * both its done button and its back button pop to the nearest WalletScreen. Three registrations
 * stage these screens for the screens tool.
 */
#include "wallet/WithdrawalScreen.h"

#include "foundation/core/Calendar.h"
#include "foundation/core/DeviceClock.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"
#include "wallet/CardText.h"
#include "wallet/ChooseBankCardScreen.h"
#include "wallet/Money.h"
#include "wallet/WalletScreen.h"
#include "wallet/WalletUi.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace wallet {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;


namespace {

// The pay-password popup of the withdrawal: made anew at every opening, so a typed password
// never outlives it.
class PasswordPopup final : public platform::PopupView
{
public:
    // The 40 pixels of spacing before the title balance the 40-pixel close button after it, so the
    // stretched title stays centred in the box.
    PasswordPopup()
    {
        setDimColor(style::dim());
        setBoxWidth(335);
        auto *column = new QVBoxLayout(box());
        column->setContentsMargins(0, 15, 0, 0);
        column->setSpacing(0);
        auto *head = new QHBoxLayout;
        auto *title = kit::label(QStringLiteral("请输入支付密码"), kit::TextRole::Body, box());
        title->setFont(style::systemFont(16));
        title->setAlignment(Qt::AlignCenter);
        close = kit::iconButton(QStringLiteral("弹出框的关闭.png"), QStringLiteral("关闭"),
                                QSize(40, 40), box());
        head->addSpacing(40);
        head->addWidget(title, 1);
        head->addWidget(close, 0, Qt::AlignTop);
        column->addLayout(head);
        field = new QLineEdit(box());
        field->setObjectName(QStringLiteral("passwordTextField"));
        field->setAccessibleName(QStringLiteral("支付密码"));
        // Password echo hides what is typed, and the clear button lets a wrong entry be wiped in
        // one tap.
        field->setEchoMode(QLineEdit::Password);
        field->setClearButtonEnabled(true);
        field->setFixedHeight(40);
        field->setTextMargins(10, 0, 0, 0);
        kit::style(field, kit::FieldRole::Boxed);
        field->setFont(style::systemFont(style::kBodyPoints));
        auto *fieldRow = new QHBoxLayout;
        fieldRow->setContentsMargins(20, 20, 20, 30);
        fieldRow->addWidget(field);
        column->addLayout(fieldRow);
        column->addWidget(kit::separator(Qt::Horizontal, box()));
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(0);
        cancel = kit::button(QStringLiteral("取消"), kit::ButtonRole::PopupLeft, box());
        save = kit::button(QStringLiteral("确定"), kit::ButtonRole::PopupRight, box());
        save->setObjectName(QStringLiteral("saveButton"));
        cancel->setFixedHeight(50);
        save->setFixedHeight(50);
        buttons->addWidget(cancel, 1);
        buttons->addWidget(kit::separator(Qt::Vertical, box()));
        buttons->addWidget(save, 1);
        column->addLayout(buttons);
    }

    // Public so WithdrawalScreen can wire the buttons and read the field without going through
    // accessors.
    QLineEdit *field = nullptr;
    QPushButton *close = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *save = nullptr;

protected:
    // The press position and the box geometry are both in the popup's own coordinates, so the
    // containment test needs no mapping; presses inside the box go on to the base handler.
    void mousePressEvent(QMouseEvent *event) override
    {
        // A tap on the dimmed backdrop closes the popup.
        if (!box()->geometry().contains(event->position().toPoint())) {
            removeFromSuperview();
            return;
        }
        PopupView::mousePressEvent(event);
    }
};

// Builds a 52-pixel white row: an 80-pixel title, then `value` stretched to fill, then `trailing`
// only when it is not null (the amount row passes nullptr).
QWidget *formRow(const QString &title, QWidget *value, QWidget *trailing, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("formRow"));
    ui::fill(row, style::white());
    row->setFixedHeight(52);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(15, 0, 15, 0);
    auto *label = kit::label(title, kit::TextRole::Body, row);
    label->setFixedWidth(80);
    line->addWidget(label);
    line->addWidget(value, 1);
    if (trailing)
        line->addWidget(trailing);
    return row;
}

}  // namespace

// An empty list gets one default BankCard, so selectedCard always has an element to return.
WithdrawalScreen::WithdrawalScreen(const QList<BankCard> &cards, const AccountSummary &summary,
                                   QWidget *parent)
    : BaseScreen(parent), m_cards(cards), m_summary(summary)
{
    if (m_cards.isEmpty())
        m_cards.append(BankCard());
}

const BankCard &WithdrawalScreen::selectedCard() const
{
    // Clamps the index into the list: with 2 cards, an index of 5 gives card 1 and -1 gives card
    // 0. The constructor keeps the list non-empty, so the upper bound is never below 0.
    return m_cards.at(qBound(0, m_selectIndex, int(m_cards.size()) - 1));
}

QLineEdit *WithdrawalScreen::passwordTextField() const
{
    // The static_cast relies on getMoneyClick being the only place that sets m_popup, and it
    // always stores a PasswordPopup there.
    auto *popup = static_cast<PasswordPopup *>(m_popup.data());
    return popup ? popup->field : nullptr;
}

QPushButton *WithdrawalScreen::saveButton() const
{
    auto *popup = static_cast<PasswordPopup *>(m_popup.data());
    return popup ? popup->save : nullptr;
}

void WithdrawalScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("提现"));
    setNavTitle(this, QStringLiteral("提现"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);

    // m_selectIndex starts at 0, so the row opens on the first card.
    const BankCard &first = selectedCard();
    m_cardButton = new QPushButton(cardText::cardSummary(first.cardName, first.cardNum, first.holder), this);
    m_cardButton->setObjectName(QStringLiteral("chooseBankCard"));
    kit::styleLook(m_cardButton, kit::ButtonRole::Value, 12);
    auto *arrow = new QLabel(this);
    ui::setPicture(arrow, QStringLiteral("右箭头.png"), QSize(7, 12));
    column->addWidget(formRow(QStringLiteral("银行卡"), m_cardButton, arrow, this));
    column->addWidget(kit::separator(Qt::Horizontal, this));
    connect(m_cardButton, &QPushButton::clicked, this, [this] { chooseBankCardClick(); });

    m_money = new QLineEdit(this);
    m_money->setObjectName(QStringLiteral("money"));
    m_money->setAccessibleName(QStringLiteral("金额(元)"));
    m_money->setAlignment(Qt::AlignRight);
    m_money->setFrame(false);
    m_money->setClearButtonEnabled(true);
    m_money->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The placeholder shows the limit, formatted from cents, that getMoneyClick enforces.
    m_money->setPlaceholderText(
        QStringLiteral("本次最多可提现%1元").arg(money::format(m_summary.withdrawableCents())));
    kit::style(m_money, kit::FieldRole::Quiet);
    m_money->setFont(style::systemFont(12));
    drawButtonOnKeyBoard(m_money);
    column->addWidget(formRow(QStringLiteral("金额(元)"), m_money, nullptr, this));

    m_withdrawButton = kit::button(QStringLiteral("提现"), kit::ButtonRole::Primary, this);
    m_withdrawButton->setObjectName(QStringLiteral("withdrawButton"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(15, 20, 15, 0);
    buttonRow->addWidget(m_withdrawButton);
    column->addLayout(buttonRow);
    column->addStretch(1);
    connect(m_withdrawButton, &QPushButton::clicked, this, [this] { getMoneyClick(); });
}

void WithdrawalScreen::chooseBankCardClick()
{
    // The chooser opens on the current selection; its cardChosen answer is applied to this
    // screen's own copy of the cards.
    auto *chooser = new ChooseBankCardScreen;
    chooser->setSelectIndex(m_selectIndex);
    connect(chooser, &ChooseBankCardScreen::cardChosen, this,
            [this](const BankCard &card, int row) {
                // The chooser lists the cards anew: keep its record for the withdrawal.
                if (row >= 0 && row < m_cards.size())
                    m_cards[row] = card;
                else
                    m_cards.append(card);
                // A row inside the list selects that row. Any other row selects the appended card:
                // with 2 cards and a row of 5 (or -1), the card goes to index 2 and index 2 is
                // selected.
                m_selectIndex = row >= 0 && row < m_cards.size() ? row : int(m_cards.size()) - 1;
                m_cardButton->setText(cardText::cardSummary(card.cardName, card.cardNum, card.holder));
            });
    // Without a navigation controller nothing would own the chooser, so it is deleted here.
    if (auto *nav = navigationController())
        nav->pushViewController(chooser, true);
    else
        delete chooser;
}

void WithdrawalScreen::getMoneyClick()
{
    m_money->clearFocus();
    // One withdrawal at a time: a second tap while a check or a withdrawal is in flight is
    // ignored.
    if (m_withdraw.isPending() || m_verify.isPending())
        return;
    const qint64 limit = m_summary.withdrawableCents();
    const auto cents = money::parseTyped(m_money->text());
    // parseTyped gives no value for text it cannot read as an amount, which includes an empty
    // field.
    if (!cents) {
        ui::alert(QString(), QStringLiteral("请输入正确的金额!"));
        return;
    }
    // Only a larger amount is refused: typing exactly the limit passes, and one cent more gets the
    // alert.
    if (*cents > limit) {
        ui::alert(QString(), QStringLiteral("当前可提现额度%1").arg(money::format(limit)));
        return;
    }
    // The amount is kept both as cents and as formatted text; the text is what the withdrawal
    // request and the result screen carry.
    m_cents = *cents;
    m_moneyText = money::format(*cents);
    // Any earlier popup is removed first, so at most one is shown and a previously typed password
    // is dropped along with it.
    closePopup();
    auto *popup = new PasswordPopup;
    m_popup = popup;
    connect(popup->close, &QPushButton::clicked, this, [this] { closePopup(); });
    connect(popup->cancel, &QPushButton::clicked, this, [this] { closePopup(); });
    connect(popup->save, &QPushButton::clicked, this, [this] { saveDBarCode(); });
    popup->showOn(window());
    popup->field->setFocus();
}

void WithdrawalScreen::closePopup()
{
    if (m_popup)
        m_popup->removeFromSuperview();
    // Cleared even when the popup is already gone, so the field and button accessors return
    // nullptr afterwards.
    m_popup = nullptr;
}

void WithdrawalScreen::saveDBarCode()
{
    auto *field = passwordTextField();
    // Returns when no popup is open or a check is already in flight, so a double tap sends one
    // request.
    if (!field || m_verify.isPending())
        return;
    if (auto *w = window())
        w->endEditing(true);
    // An empty password gets an error HUD and no request.
    if (field->text().isEmpty()) {
        foundation::hud::showError(QStringLiteral("请输入支付密码"));
        return;
    }
    // saveButton is not null here because the field came from the same open popup. The button
    // stays disabled until checkAnswered runs.
    saveButton()->setEnabled(false);
    m_verify = walletApi::verifyPayPassword(field->text(),
                                            [this](const ApiResult &r) { checkAnswered(r); });
}

void WithdrawalScreen::checkAnswered(const ApiResult &result)
{
    // Re-enabled on every outcome so the user can try again; the guard covers a popup closed while
    // the check was in flight.
    if (auto *save = saveButton())
        save->setEnabled(true);
    // A network failure leaves the popup open with the password still typed, so saving again
    // retries.
    if (result.outcome == ApiResult::Outcome::TransportFailed) {
        foundation::hud::showError(QStringLiteral("网络请求失败"));
        return;
    }
    switch (walletApi::readPayPasswordCheck(result)) {
    case walletApi::PayPasswordCheck::Right:
        // The withdrawal is sent before the popup closes; closing it drops the typed password.
        sendWithdrawal();
        closePopup();
        break;
    case walletApi::PayPasswordCheck::Wrong:
        foundation::hud::showError(QStringLiteral("支付密码错误"));
        break;
    case walletApi::PayPasswordCheck::Refused:
        // A refusal shows the server's message, or the generic wrong-password text when the answer
        // carries none.
        foundation::hud::showError(result.message(QStringLiteral("支付密码错误")));
        break;
    }
}

void WithdrawalScreen::sendWithdrawal()
{
    // The withdraw button stays disabled until withdrawalAnswered runs; m_withdraw then blocks
    // getMoneyClick as well.
    m_withdrawButton->setEnabled(false);
    // Sends the summary's amount text together with the chosen amount text and the selected card's
    // id.
    m_withdraw = walletApi::withdraw(m_summary.amountText, m_moneyText, selectedCard().id,
                                     [this](const ApiResult &r) { withdrawalAnswered(r); });
}

void WithdrawalScreen::withdrawalAnswered(const ApiResult &result)
{
    m_withdrawButton->setEnabled(true);
    if (result.outcome == ApiResult::Outcome::TransportFailed) {
        foundation::hud::showError(QStringLiteral("网络请求失败"));
        return;
    }
    // A reply with no usable answer is dropped silently; only a transport failure gets a message.
    if (!result.answered())
        return;
    const walletApi::WithdrawalAnswer answer = walletApi::readWithdrawal(result);
    if (answer.accepted) {
        const QDateTime now = foundation::dates::DeviceClock::now();
        // The expected arrival date is the day given by getFollowDay for the device's current
        // time, as a day string.
        const QString date = foundation::calendar::dayStringFromDate(foundation::calendar::getFollowDay(now));
        if (auto *nav = navigationController())
            nav->pushViewController(new WithdrawalResultScreen(selectedCard(), date, m_moneyText),
                                    true);
    }
    // The codes are checked after the result screen may already have been pushed, so the alert or
    // HUD shows over it whenever an accepted answer also carries one of these codes.
    if (answer.code == 5001) {
        ui::alert(QString(), answer.msg);
        return;
    }
    if (answer.code == 5004) {
        // The balance changed since the wallet read it: say so for a moment, then let go.
        auto *hud = platform::Hud::showHUDAddedTo(nullptr, true);
        hud->setMode(platform::Hud::Text);
        hud->setLabelText(QStringLiteral("账户余额不正确"));
        hud->setDimBackground(true);
        // hide(true, 1000) is called at once, so the HUD goes away by itself and no caller has to
        // remove it.
        hud->hide(true, 1000);
        return;
    }
    // Any other refusal shows the server's message; a refusal with an empty message shows nothing.
    if (!answer.accepted && !answer.msg.isEmpty())
        foundation::hud::showError(answer.msg);
}

// ---- the result ----------------------------------------------------------------------------

WithdrawalResultScreen::WithdrawalResultScreen(const BankCard &card, const QString &canGetTime,
                                               const QString &money, QWidget *parent)
    : BaseScreen(parent), m_card(card), m_canGetTime(canGetTime), m_money(money)
{
    // The rows are built here, not in viewDidLoad, so rowValue answers before the view loads. The
    // list order is the display order, and the card row shows only the last four digits of the
    // number.
    m_rows = {{QStringLiteral("预计入账时间"), QStringLiteral("%1之前").arg(m_canGetTime)},
              {QStringLiteral("入账金额"), QStringLiteral("%1元").arg(m_money)},
              {QStringLiteral("入账银行卡"),
               QStringLiteral("%1 尾号%2").arg(m_card.cardName, cardText::lastFour(m_card.cardNum))}};
}

// A linear search: an unknown title gives an empty string, and with duplicate titles the first one
// wins.
QString WithdrawalResultScreen::rowValue(const QString &title) const
{
    for (const auto &row : m_rows)
        if (row.first == title)
            return row.second;
    return {};
}

void WithdrawalResultScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("提现详情"));
    setNavTitle(this, QStringLiteral("提现详情"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("resultHeader"));
    ui::fill(header, style::white());
    header->setFixedHeight(200);
    auto *top = new QVBoxLayout(header);
    top->setContentsMargins(0, 50, 0, 0);
    top->setSpacing(10);
    auto *picture = new QLabel(header);
    ui::setPicture(picture, QStringLiteral("成功.png"), QSize(70, 70));
    top->addWidget(picture, 0, Qt::AlignHCenter);
    auto *done = kit::label(QStringLiteral("提现申请已提交!"), kit::TextRole::Body, header);
    done->setAlignment(Qt::AlignCenter);
    top->addWidget(done);
    top->addStretch(1);
    column->addWidget(header);
    column->addWidget(kit::separator(Qt::Horizontal, this));
    // One 52-pixel white row per entry, with the title on the left and the value right-aligned as
    // a caption.
    for (const auto &[title, value] : m_rows) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("resultRow"));
        ui::fill(row, style::white());
        row->setFixedHeight(52);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(15, 0, 15, 0);
        line->addWidget(kit::label(title, kit::TextRole::Body, row));
        auto *v = kit::label(value, kit::TextRole::Caption, row);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(v, 1);
        column->addWidget(row);
        column->addWidget(kit::separator(Qt::Horizontal, this));
    }
    m_done = kit::button(QStringLiteral("完成"), kit::ButtonRole::Primary, this);
    m_done->setObjectName(QStringLiteral("doneButton"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(15, 20, 15, 0);
    buttonRow->addWidget(m_done);
    column->addLayout(buttonRow);
    column->addStretch(1);
    connect(m_done, &QPushButton::clicked, this, [this] { nextStepBtnClick(); });
}

void WithdrawalResultScreen::nextStepBtnClick()
{
    auto *nav = navigationController();
    if (!nav)
        return;
    // Back to the wallet the withdrawal started from (the second screen when there is none).
    const QList<platform::ViewController *> stack = nav->viewControllers();
    // Searches from the top of the stack down, so the nearest WalletScreen below this screen is
    // the one reached.
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        if (qobject_cast<WalletScreen *>(*it)) {
            nav->popToViewController(*it, true);
            return;
        }
    }
    // With one screen or none on the stack there is nowhere to go, and the tap does nothing.
    if (stack.size() > 1)
        nav->popToViewController(stack.at(1), true);
}

bool WithdrawalResultScreen::navigationShouldPopOnBackButton()
{
    // Returns false so the navigation controller does not pop this screen as well; the back button
    // goes where the done button goes.
    nextStepBtnClick();
    return false;
}

KW_REGISTER_SCREEN("WithdrawalScreen", "the withdrawal: card, amount and limit",
                   [](platform::ScreenStage &stage) {
                       // A fixed summary and a single card; the screen is pushed above a plain
                       // ViewController so it has a screen to go back to.
                       AccountSummary summary;
                       summary.amountText = QStringLiteral("1280.00");
                       summary.amountCents = 128000;
                       summary.preamountCents = 15000;
                       const BankCard card = walletApi::cardFrom(
                           {{"id", "1"}, {"card_name", "中国工商银行"},
                            {"card_num", "6212260200012345670"}, {"cname", "王小明"}});
                       stage.push(new WithdrawalScreen({card}, summary), {new platform::ViewController});
                   })

KW_REGISTER_SCREEN("WithdrawalScreen.password", "the withdrawal's pay-password popup",
                   [](platform::ScreenStage &stage) {
                       AccountSummary summary;
                       summary.amountText = QStringLiteral("1280.00");
                       summary.amountCents = 128000;
                       const BankCard card = walletApi::cardFrom(
                           {{"id", "1"}, {"card_name", "招商银行"},
                            {"card_num", "6225880112345674"}, {"cname", "王小明"}});
                       auto *screen = new WithdrawalScreen({card}, summary);
                       stage.push(screen, {new platform::ViewController});
                       // Types 200 into the amount and calls getMoneyClick to open the popup, so
                       // the popup is staged on top of the screen.
                       screen->money()->setText(QStringLiteral("200"));
                       screen->getMoneyClick();
                       // Waits 100 ms so the popup is showing when the stage is captured.
                       stage.settle(100);
                   })

KW_REGISTER_SCREEN("WithdrawalResultScreen", "the withdrawal was accepted",
                   [](platform::ScreenStage &stage) {
                       const BankCard card = walletApi::cardFrom(
                           {{"id", "1"}, {"card_name", "中国工商银行"},
                            {"card_num", "6212260200012345670"}, {"cname", "王小明"}});
                       // A fixed date and amount, so the rows show known text without a withdrawal
                       // having been made.
                       stage.push(new WithdrawalResultScreen(card, QStringLiteral("2016-12-15"),
                                                             QStringLiteral("200.00")),
                                  {new platform::ViewController});
                   })

}  // namespace wallet
