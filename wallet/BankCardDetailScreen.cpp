/*
 * Shows one bound card and unbinds it from the bar button. viewDidLoad reads m_card, so
 * setCardInfo must be called before the view loads. rightButtonClick shows a dimmed HUD, disables
 * the button and calls deleteCard. answered hides the HUD and re-enables the button. It then stays
 * silent on a transport failure, shows a fixed or server message on other failures, or confirms
 * success and goes back.
 */
#include "wallet/BankCardDetailScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"
#include "wallet/CardText.h"
#include "wallet/WalletUi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace wallet {

namespace kit = foundation::ui::kit;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(BankCardDetailScreen, "KWCardDetailViewController")

namespace {
constexpr int kBankLogoGap = 12;
}  // namespace

BankCardDetailScreen::BankCardDetailScreen(QWidget *parent) : BaseScreen(parent) {}

void BankCardDetailScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("银行卡详情"));
    setNavTitle(this, QStringLiteral("银行卡详情"));
    m_unbind = setRightButton(QStringLiteral("解除绑定"), foundation::style::white());
    // Drops whatever setRightButton connected from this button to this screen, so a click runs
    // only rightButtonClick.
    disconnect(m_unbind, &QPushButton::clicked, this, nullptr);
    connect(m_unbind, &QPushButton::clicked, this, [this] { rightButtonClick(); });

    const QString name = m_card.cardName.trimmed();
    auto *card = kit::card(this);
    auto *row = new QHBoxLayout;
    row->setSpacing(kBankLogoGap);  // the bank's name stands clear of its logo
    auto *logo = new QLabel(card);
    // A blank name shows a fixed picture; "招商银行" loads "招商银行.png".
    ui::setPicture(logo, name.isEmpty() ? QStringLiteral("信息确认银联卡.png")
                                        : name + QStringLiteral(".png"),
                   QSize(50, 50), true);
    row->addWidget(logo);
    auto *texts = new QVBoxLayout;
    m_bank = kit::label(name, kit::TextRole::Title, card);
    // Holder first, then the number; a number over 10 characters shrinks to "尾号" and its last
    // four, so "6225880112345674" shows as "尾号5674".
    m_number = kit::label(QStringLiteral("%1     %2").arg(m_card.holder, cardText::listNumber(m_card.cardNum)),
                          kit::TextRole::Secondary, card);
    texts->addWidget(m_bank);
    texts->addWidget(m_number);
    row->addLayout(texts, 1);
    kit::cardLayout(card)->addLayout(row);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 0);
    column->addWidget(card);
    column->addStretch(1);
}

void BankCardDetailScreen::rightButtonClick()
{
    // A second tap while a deletion is in flight sends nothing.
    if (m_call.isPending())
        return;
    auto *hud = platform::Hud::showHUDAddedTo(nullptr, true);
    hud->setLabelText(QStringLiteral("解除绑定中……"));
    hud->setDimBackground(true);
    setProgressHUD(hud);
    m_unbind->setEnabled(false);
    m_call = walletApi::deleteCard(m_card.cardNum, [this](const ApiResult &r) { answered(r); });
}

void BankCardDetailScreen::answered(const ApiResult &result)
{
    hideHUD();
    m_unbind->setEnabled(true);
    if (result.outcome == ApiResult::Outcome::TransportFailed)
        return;
    if (result.outcome == ApiResult::Outcome::NotAnEnvelope) {
        foundation::hud::showMessage(QStringLiteral("解除绑定失败"), this);
        return;
    }
    // Only an envelope reaches here; a refusal shows result.message with "解除绑定失败" passed as its
    // fallback.
    if (!walletApi::cardChangeAccepted(result)) {
        foundation::hud::showError(result.message(QStringLiteral("解除绑定失败")), this);
        return;
    }
    // The alert may outlive the screen; the guarded pointer stops its callback from acting on a
    // deleted screen.
    QPointer<BankCardDetailScreen> self(this);
    ui::alert(QStringLiteral("信息"), QStringLiteral("银行卡解除绑定成功"), QStringLiteral("确认"),
              [self] {
                  if (self)
                      self->BaseScreen::backToBeforeView();
              });
}

KW_REGISTER_SCREEN("BankCardDetailScreen", "one bound card with its unbinding",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new BankCardDetailScreen;
                       screen->setCardInfo(walletApi::cardFrom(
                           {{"id", "1"}, {"card_name", "招商银行"},
                            {"card_num", "6225880112345674"}, {"cname", "王小明"}}));
                       stage.push(screen, {new platform::ViewController});
                   })

}  // namespace wallet
