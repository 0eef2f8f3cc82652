/*
 * Second step of adding a bank card: a row showing the bank named by the card's prefix that opens
 * a one-column picker of a fixed bank list, an agreement tick box with its link, and a next button
 * that sends holder, bank and number to the server. The screen is the picker's own data source,
 * and banks() supplies both the row count and each row's text. The picker's confirm writes the
 * chosen name into the label that the request later reads. The reply re-enables the button; once
 * the card is accepted, confirming the alert pops back to the nearest card list, else the nearest
 * wallet screen, else the root.
 */
#include "wallet/AddCardBankScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"
#include "wallet/AgreementScreen.h"
#include "wallet/BankCardsScreen.h"
#include "wallet/WalletApi.h"
#include "wallet/WalletScreen.h"
#include "wallet/WalletUi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wallet {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;
using foundation::ui::PickerPopup;


// Only stores the three values; the widgets are built in viewDidLoad, and an empty bank name
// leaves the bank to be picked.
AddCardBankScreen::AddCardBankScreen(const QString &holder, const QString &cardNum,
                                     const QString &bankName, QWidget *parent)
    : BaseScreen(parent), m_holder(holder), m_cardNum(cardNum), m_bankNameFromPrefix(bankName)
{}

// Built once, on first call; the list's order is the picker's row order, so a row number indexes
// straight into it.
const QStringList &AddCardBankScreen::banks()
{
    static const QStringList list = {
        QStringLiteral("中国工商银行"), QStringLiteral("中国建设银行"), QStringLiteral("中国农业银行"),
        QStringLiteral("中国银行"),     QStringLiteral("北京银行"),     QStringLiteral("招商银行"),
        QStringLiteral("中国光大银行"), QStringLiteral("广发银行"),     QStringLiteral("华夏银行"),
        QStringLiteral("交通银行"),     QStringLiteral("中国民生银行"), QStringLiteral("平安银行"),
        QStringLiteral("浦发银行"),     QStringLiteral("兴业银行"),     QStringLiteral("中国邮政储蓄银行"),
        QStringLiteral("中信银行"),
    };
    return list;
}

void AddCardBankScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("填写银行卡信息"));
    setNavTitle(this, QStringLiteral("填写银行卡信息"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);

    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("bankRow"));
    ui::fill(row, style::white());
    row->setFixedHeight(50);
    // The row's words with the button that opens the bank picker laid over them, in one cell.
    auto *stack = new QGridLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(15, 0, 15, 0);
    stack->addLayout(line, 0, 0);
    line->addWidget(kit::label(QStringLiteral("卡类型"), kit::TextRole::Body, row));
    line->addStretch(1);
    // A prefix that names no bank leaves the label empty, so the bank must be picked.
    m_bankName = kit::label(m_bankNameFromPrefix, kit::TextRole::Caption, row);
    m_bankName->setObjectName(QStringLiteral("bankNameTF"));
    m_bankName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(m_bankName);
    auto *arrow = new QLabel(row);
    ui::setPicture(arrow, QStringLiteral("右箭头.png"), QSize(7, 12));
    line->addWidget(arrow);
    // The whole row opens the bank picker.
    m_bankButton = kit::button(QString(), kit::ButtonRole::Plain, row);
    m_bankButton->setObjectName(QStringLiteral("bankButton"));
    m_bankButton->setAccessibleName(QStringLiteral("选择银行名称"));
    // Ignored size policy lets the button fill the cell without its own size hint changing the
    // row's layout.
    m_bankButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    stack->addWidget(m_bankButton, 0, 0);
    // Raised above the labels so it, not they, receives the clicks.
    m_bankButton->raise();
    connect(m_bankButton, &QPushButton::clicked, this, [this] { createPickView(); });
    column->addWidget(row);

    auto *agreeRow = new QHBoxLayout;
    agreeRow->setContentsMargins(15, 10, 15, 10);
    agreeRow->setSpacing(5);
    // The starting icon matches m_agreed starting true, and the next button starts enabled.
    m_checkBox = kit::iconButton(QStringLiteral("复选框.png"), QStringLiteral("同意用户协议"),
                                 QSize(20, 20), this);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    connect(m_checkBox, &QPushButton::clicked, this, [this] { checkBoxClick(); });
    agreeRow->addWidget(m_checkBox);
    auto *read = kit::label(QStringLiteral("我看过并同意"), kit::TextRole::Caption, this);
    read->setFont(style::systemFont(11));
    agreeRow->addWidget(read);
    m_agree = kit::button(QStringLiteral("《用户协议》"), kit::ButtonRole::Text, this);
    m_agree->setObjectName(QStringLiteral("agreementButton"));
    kit::styleLook(m_agree, kit::ButtonRole::Text, 11);
    connect(m_agree, &QPushButton::clicked, this, [this] { agreeBtnClick(); });
    agreeRow->addWidget(m_agree);
    agreeRow->addStretch(1);
    column->addLayout(agreeRow);

    m_next = kit::button(QStringLiteral("下一步"), kit::ButtonRole::Primary, this);
    m_next->setObjectName(QStringLiteral("nextStepBtn"));
    auto *nextRow = new QHBoxLayout;
    nextRow->setContentsMargins(15, 0, 15, 0);
    nextRow->addWidget(m_next);
    column->addLayout(nextRow);
    column->addStretch(1);
    connect(m_next, &QPushButton::clicked, this, [this] { addCardRequest(); });
}

// One row for each entry of banks(), 16 rows.
int AddCardBankScreen::numberOfRowsInComponent(PickerPopup *, int) { return int(banks().size()); }

// Reuses the label the picker hands back when there is one; a new label is fixed at 240x30, the
// same width and row height this screen reports for the component.
QWidget *AddCardBankScreen::viewForRow(PickerPopup *, int row, int, QWidget *reusing)
{
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label) {
        label = new QLabel;
        label->setFixedSize(240, 30);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(style::systemFont(17));
    }
    // value() returns an empty string for a row outside the list.
    label->setText(banks().value(row));
    return label;
}

void AddCardBankScreen::createPickView()
{
    // While m_picker still points at a live popup, another tap does nothing.
    if (m_picker)
        return;
    m_picker = PickerPopup::loadFromNib();
    if (auto *window = platform::Window::keyWindow()) {
        window->addOverlay(m_picker);
    }
    m_picker->setDataSource(this);
    m_picker->titleLabel()->setText(QStringLiteral("选择银行名称"));
    m_picker->reloadData();
    // The wheel opens on the bank shown now (the one the card's number named).
    const int current = int(banks().indexOf(m_bankName->text()));
    m_picker->selectRow(current < 0 ? 0 : current, 0, false);
    // The callbacks hold a guarded pointer, so a confirm or cancel that comes after the screen is
    // gone does nothing.
    QPointer<AddCardBankScreen> self(this);
    m_picker->setCancelButtonClick([self] {
        if (self && self->m_picker)
            self->m_picker->removeFromSuperview();
    });
    m_picker->setMakeSureButtonClick([self](int) {
        if (!self || !self->m_picker)
            return;
        const int row = self->m_picker->selectedRowInComponent(0);
        // If the picker reports a row outside the list, for example -1, the first bank is used.
        self->m_bankName->setText(banks().value(row, banks().first()));
        self->m_picker->removeFromSuperview();
    });
    m_picker->show();
}

// Flips the agreement; the next button is enabled only while it is agreed, and addCardRequest
// checks the flag as well.
void AddCardBankScreen::checkBoxClick()
{
    m_agreed = !m_agreed;
    m_checkBox->setIcon(platform::Images::icon(m_agreed ? QStringLiteral("复选框.png")
                                                        : QStringLiteral("复选框2.png")));
    m_next->setEnabled(m_agreed);
}

void AddCardBankScreen::agreeBtnClick()
{
    auto *page = new AgreementScreen;
    page->setIsUser(false);
    // Without a navigation controller the page is never shown, so it is deleted here.
    if (auto *nav = navigationController())
        nav->pushViewController(page, true);
    else
        delete page;
}

void AddCardBankScreen::addCardRequest()
{
    // A request already pending, or no agreement, sends nothing, so a double tap cannot add the
    // card twice.
    if (m_add.isPending() || !m_agreed)
        return;
    if (m_bankName->text().isEmpty()) {
        ui::alert(QString(), QStringLiteral("卡类型不能为空!"));
        return;
    }
    auto *hud = platform::Hud::showHUDAddedTo(nullptr, true);
    hud->setLabelText(QStringLiteral("增加银行卡中..."));
    hud->setDimBackground(true);
    setProgressHUD(hud);
    // The button stays disabled until answered() runs.
    m_next->setEnabled(false);
    m_add = walletApi::addCard(m_holder, m_bankName->text(), m_cardNum,
                               [this](const ApiResult &r) { answered(r); });
}

void AddCardBankScreen::answered(const ApiResult &result)
{
    // The hud goes and the button returns to its agreed state on every outcome, including
    // failures.
    hideHUD();
    m_next->setEnabled(m_agreed);
    // A transport failure returns with no message from this screen.
    if (result.outcome == ApiResult::Outcome::TransportFailed)
        return;
    if (result.outcome == ApiResult::Outcome::NotAnEnvelope) {
        foundation::hud::showMessage(QStringLiteral("添加失败"), this);
        return;
    }
    if (!walletApi::cardChangeAccepted(result)) {
        // A refused card keeps what was typed, so it can be mended and sent again.
        ui::alert(QStringLiteral("信息"), result.msg, QStringLiteral("确认"));
        return;
    }
    // The screen may be gone before the alert is confirmed, so leave() runs only while it still
    // exists.
    QPointer<AddCardBankScreen> self(this);
    ui::alert(QStringLiteral("信息"), QStringLiteral("银行卡添加成功"), QStringLiteral("确认"),
              [self] {
                  if (self)
                      self->leave();
              });
}

// Searches from the top of the stack down, so the nearest card list wins over a deeper one; the
// wallet screen is tried only when no card list is open.
void AddCardBankScreen::leave()
{
    auto *nav = navigationController();
    if (!nav)
        return;
    const QList<platform::ViewController *> stack = nav->viewControllers();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        if (qobject_cast<BankCardsScreen *>(*it)) {
            nav->popToViewController(*it, true);
            return;
        }
    }
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        if (qobject_cast<WalletScreen *>(*it)) {
            nav->popToViewController(*it, true);
            return;
        }
    }
    nav->popToRootViewController(true);
}

// Preview entries: the screen is pushed over a plain controller, so it is not the root of the
// stack.
KW_REGISTER_SCREEN("AddCardBankScreen", "adding a card: the bank and the agreement",
                   [](platform::ScreenStage &stage) {
                       stage.push(new AddCardBankScreen(QStringLiteral("王小明"),
                                                        QStringLiteral("6212260200012345670"),
                                                        QStringLiteral("中国工商银行")),
                                  {new platform::ViewController});
                   })

KW_REGISTER_SCREEN("AddCardBankScreen.picker", "adding a card: the bank picker open",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new AddCardBankScreen(QStringLiteral("王小明"),
                                                            QStringLiteral("6225880112345674"),
                                                            QStringLiteral("招商银行"));
                       stage.push(screen, {new platform::ViewController});
                       // The second preview opens the picker right after the push, with the wheel
                       // on the prefix's bank.
                       screen->createPickView();
                   })

}  // namespace wallet
