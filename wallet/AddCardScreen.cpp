/*
 * First step of adding a bank card: a panel with the holder's name and the card number, the holder
 * taken from the session's "c_name" when it is set. The next button checks the number with
 * cardText::isValidNumber and shows a one-button popup when it fails. It then requires a holder
 * and pushes AddCardBankScreen with the bank guessed from the number's first six digits. Entering
 * the screen, tapping next and going back each report an analytics event, and a registered preview
 * fills both fields.
 */
#include "wallet/AddCardScreen.h"

#include "foundation/model/SessionManager.h"
#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"
#include "wallet/AddCardBankScreen.h"
#include "wallet/BankBinTable.h"
#include "wallet/CardText.h"
#include "wallet/WalletUi.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wallet {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

KW_REGISTER_CLASS(AddCardScreen, "KWMyAddCardViewController")

namespace {

// Shared look for both inputs: the placeholder also serves as the accessible name, the text sits
// on the right, and the field is frameless and 30 pixels high.
QLineEdit *cardField(const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setAlignment(Qt::AlignRight);
    field->setFrame(false);
    field->setFixedHeight(30);
    kit::style(field, kit::FieldRole::Quiet);
    field->setFont(style::systemFont(12));
    return field;
}

}  // namespace

AddCardScreen::AddCardScreen(QWidget *parent) : BaseScreen(parent) {}

// An empty result leaves the next screen's bank label empty, so the bank has to be picked there.
QString AddCardScreen::judgeBankName(const QString &prefix) { return bankNameForPrefix(prefix); }

void AddCardScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("tianjiayinhangka_enter", "添加银行卡_进入");
    setTitle(QStringLiteral("添加银行卡"));
    setNavTitle(this, QStringLiteral("添加银行卡"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("cardPanel"));
    ui::fill(panel, style::white());
    panel->setFixedHeight(112);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(15, 0, 20, 0);
    grid->setVerticalSpacing(0);
    auto *holderTitle = kit::label(QStringLiteral("持卡人"), kit::TextRole::Body, panel);
    holderTitle->setFont(style::systemFont(16));
    auto *numberTitle = kit::label(QStringLiteral("卡   号"), kit::TextRole::Body, panel);
    numberTitle->setFont(style::systemFont(16));
    m_holder = cardField(QStringLiteral("持卡人姓名"), panel);
    m_holder->setObjectName(QStringLiteral("holderField"));
    m_number = cardField(QStringLiteral("银行卡号"), panel);
    m_number->setObjectName(QStringLiteral("numberField"));
    // The hint asks for a digit keyboard; the edit rules installed below refuse edits that
    // cardText does not accept.
    m_number->setInputMethodHints(Qt::ImhDigitsOnly);
    ui::installEditRule(m_number, cardText::acceptsNumberEdit);
    ui::installEditRule(m_holder, cardText::acceptsHolderEdit);
    adoptTextField(m_holder);
    adoptTextField(m_number);
    drawButtonOnKeyBoard(m_holder);
    drawButtonOnKeyBoard(m_number);
    grid->addWidget(holderTitle, 0, 0);
    grid->addWidget(m_holder, 0, 1);
    // The separator spans both columns on the middle row, between the two fields.
    grid->addWidget(kit::separator(Qt::Horizontal, panel), 1, 0, 1, 2);
    grid->addWidget(numberTitle, 2, 0);
    grid->addWidget(m_number, 2, 1);
    // Only the field column stretches, so the titles keep their width.
    grid->setColumnStretch(1, 1);
    column->addWidget(panel);

    auto *note = kit::label(QStringLiteral("注：请如实填写信息，否则不能提现"), kit::TextRole::Secondary, this);
    note->setFont(style::systemFont(13));
    note->setContentsMargins(15, 10, 15, 10);
    column->addWidget(note);
    m_next = kit::button(QStringLiteral("下一步"), kit::ButtonRole::Primary, this);
    m_next->setObjectName(QStringLiteral("nextButton"));
    auto *nextRow = new QHBoxLayout;
    nextRow->setContentsMargins(15, 0, 15, 0);
    nextRow->addWidget(m_next);
    column->addLayout(nextRow);
    column->addStretch(1);
    connect(m_next, &QPushButton::clicked, this, [this] { nextStepClick(); });

    const QString name = foundation::model::SessionManager::shared().userInfoValueForKey(
        QStringLiteral("c_name"));
    // Without a name in the session the field stays empty and shows its placeholder.
    if (!name.isEmpty())
        m_holder->setText(name);
}

void AddCardScreen::nextStepClick()
{
    platform::reportEvent("tianjiayinhangka_xiayibu_click", "添加银行卡_下一步_点击");
    // Focus is dropped from both fields before the checks run.
    m_holder->clearFocus();
    m_number->clearFocus();
    const QString number = m_number->text();
    if (!cardText::isValidNumber(number)) {
        // Only one popup at a time: an earlier one still on screen is removed before the new one
        // is shown.
        if (m_alert)
            m_alert->removeFromSuperview();
        m_alert = new foundation::ui::ConfirmPopup;
        if (auto *window = platform::Window::keyWindow())
            window->addOverlay(m_alert);
        m_alert->contentLabel()->setText(QStringLiteral("银行卡号不正确!"));
        m_alert->setIsOnlyOneButton(true);
        m_alert->onlyMakeSureButton()->setText(QStringLiteral("确定"));
        m_alert->show();
        return;
    }
    // The holder is checked only after the number has passed.
    if (m_holder->text().isEmpty()) {
        ui::alert(QString(), QStringLiteral("持卡人不能为空!"));
        return;
    }
    const QString prefix = number.left(6);
    // The long table is asked as well; the bank sent with the card is this screen's own answer.
    BankBinTable::shared().getBankNameWithBankBin(prefix);
    // The next screen gets the typed holder and the full number, plus the bank name for the
    // prefix; without a navigation controller it is deleted unshown.
    auto *next = new AddCardBankScreen(m_holder->text(), number, judgeBankName(prefix));
    if (auto *nav = navigationController())
        nav->pushViewController(next, true);
    else
        delete next;
}

void AddCardScreen::backToBeforeView()
{
    // The base class handles going back first, then the event is reported.
    BaseScreen::backToBeforeView();
    platform::reportEvent("tianjiayinhangka_back", "添加银行卡_返回");
}

// The preview sets both fields after the push, replacing any name taken from the session.
KW_REGISTER_SCREEN("AddCardScreen", "adding a card: holder and number",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new AddCardScreen;
                       stage.push(screen, {new platform::ViewController});
                       screen->holderField()->setText(QStringLiteral("王小明"));
                       screen->numberField()->setText(QStringLiteral("6212260200012345670"));
                   })

}  // namespace wallet
