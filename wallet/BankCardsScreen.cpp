/*
 * Lists the account's bound cards, unbinds them and starts adding one. Each viewWillAppear drops
 * the empty-state view and calls addRequest; cardsAnswered stores the cards and showCards rebuilds
 * one BankCardRow per card. A row's "解除绑定" goes through commitEditing's question before unbinding,
 * and an accepted unbinding reloads the list rather than removing the row locally. "添加" runs
 * withdrawButtonClicked, which opens the pay-password check or first offers to set a pay password.
 */
#include "wallet/BankCardsScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Style.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"
#include "wallet/BankCardRow.h"
#include "wallet/PayPasswordCheckScreen.h"
#include "wallet/PayPasswordPhoneScreen.h"
#include "wallet/WalletUi.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wallet {

namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(BankCardsScreen, "KWMyCardsViewController")

BankCardsScreen::BankCardsScreen(QWidget *parent) : BaseScreen(parent) {}

void BankCardsScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("wodeyinhangka_enter", "我的银行卡_进入");
    setTitle(QStringLiteral("我的银行卡"));
    setNavTitle(this, QStringLiteral("我的银行卡"));
    m_add = setRightButton(QStringLiteral("添加"), style::white());
    m_add->setObjectName(QStringLiteral("addButton"));
    // Removes setRightButton's own handler for this screen, so "添加" runs only
    // withdrawButtonClicked.
    disconnect(m_add, &QPushButton::clicked, this, nullptr);
    connect(m_add, &QPushButton::clicked, this, [this] { withdrawButtonClicked(); });

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("cardsContent"));
    ui::fill(content, style::background());
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    // The trailing stretch keeps the rows at the top; showCards inserts each row at its index,
    // ahead of the stretch.
    m_list->addStretch(1);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

void BankCardsScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    if (m_empty)
        m_empty->deleteLater();
    m_empty = nullptr;
    addRequest();
}

void BankCardsScreen::addRequest()
{
    // When offline, no request goes out and the rows already on screen stay.
    if (!checkNetwork())
        return;
    m_refreshCard = walletApi::cardList([this](const ApiResult &r) { cardsAnswered(r); });
}

void BankCardsScreen::cardsAnswered(const ApiResult &result)
{
    // Leaves the current cards and rows untouched.
    if (result.outcome == ApiResult::Outcome::TransportFailed)
        return;
    // An answer that cannot be read counts as no cards, so the list empties and "暂无银行卡" shows.
    m_cards = walletApi::readCards(result).value_or(QList<BankCard>());
    showCards();
}

void BankCardsScreen::showCards()
{
    // Old rows are deleted on a later event-loop turn; m_rows is cleared now so the indices
    // restart at 0.
    for (BankCardRow *row : m_rows)
        row->deleteLater();
    m_rows.clear();
    for (int i = 0; i < m_cards.size(); ++i) {
        auto *row = new BankCardRow(m_cards.at(i));
        // i indexes both m_cards and m_rows of this build. unbind and the cancel handler check it
        // against the current sizes, since a reload can shrink the lists while the question is
        // open.
        connect(row, &BankCardRow::deleteRequested, this, [this, i] { commitEditing(i); });
        m_list->insertWidget(i, row);
        m_rows.append(row);
    }
    if (m_empty)
        m_empty->deleteLater();
    // Any earlier empty-state view is dropped first, so at most one exists.
    m_empty = m_cards.isEmpty() ? ui::emptyState(QStringLiteral("暂无银行卡"), this) : nullptr;
}

void BankCardsScreen::commitEditing(int row)
{
    QPointer<BankCardsScreen> self(this);
    ui::ask(QStringLiteral("信息"), QStringLiteral("你确定要解除绑定吗?"), QStringLiteral("确定"),
            QStringLiteral("取消"),
            [self, row] {
                if (self)
                    self->unbind(row);
            },
            [self, row] {
                // Cancelling closes the swipe of that row, if the row still exists.
                if (self && row < self->m_rows.size())
                    self->m_rows.at(row)->swipeClose();
            });
}

void BankCardsScreen::unbind(int row)
{
    // An out-of-range row, or an unbinding still in flight, is ignored.
    if (row < 0 || row >= m_cards.size() || m_unbind.isPending())
        return;
    if (!checkNetwork())
        return;
    auto *hud = platform::Hud::showHUDAddedTo(nullptr, true);
    hud->setLabelText(QStringLiteral("解除绑定中……"));
    hud->setDimBackground(true);
    setProgressHUD(hud);
    m_unbind = walletApi::deleteCard(m_cards.at(row).cardNum,
                                     [this](const ApiResult &r) { unbindAnswered(r); });
}

void BankCardsScreen::unbindAnswered(const ApiResult &result)
{
    hideHUD();
    if (result.outcome == ApiResult::Outcome::TransportFailed)
        return;
    if (result.outcome == ApiResult::Outcome::NotAnEnvelope) {
        foundation::hud::showMessage(QStringLiteral("解除绑定失败"), this);
        return;
    }
    if (walletApi::cardChangeAccepted(result)) {
        addRequest();
        return;
    }
    // A refusal keeps the card and says why.
    foundation::hud::showError(result.message(QStringLiteral("解除绑定失败")), this);
}

void BankCardsScreen::withdrawButtonClicked()
{
    platform::reportEvent("wodeyinhangka_tianjia_click", "我的银行卡_添加_点击");
    auto *nav = navigationController();
    if (!nav)
        return;
    // If cards are present or m_payPwd holds a pay password, adding goes through
    // PayPasswordCheckScreen with setAddCardOnSuccess set. With neither, the teacher is asked to
    // set a pay password first.
    if (!m_cards.isEmpty() || walletApi::hasPayPassword(m_payPwd)) {
        auto *check = new PayPasswordCheckScreen;
        check->setAddCardOnSuccess(true);
        nav->pushViewController(check, true);
        return;
    }
    QPointer<BankCardsScreen> self(this);
    ui::ask(QStringLiteral("信息"),
            QStringLiteral("尊敬的用户您好，为了保障您的账户资产安全，请您开启支付密码。"),
            QStringLiteral("立即开启"), QStringLiteral("稍后开启"), [self] {
                // The screen or its navigation may be gone by the time the question is answered.
                if (!self || !self->navigationController())
                    return;
                // The teacher tapped "添加": once the pay password is set, the card form.
                auto *phone = new PayPasswordPhoneScreen;
                phone->setAddCardAfterwards(true);
                self->navigationController()->pushViewController(phone, true);
            });
}

void BankCardsScreen::backToBeforeView()
{
    BaseScreen::backToBeforeView();
    platform::reportEvent("wodeyinhangka_back", "我的银行卡_返回");
}

KW_REGISTER_SCREEN("BankCardsScreen", "my bank cards (as the stand-in lists them)",
                   [](platform::ScreenStage &stage) {
                       // The preview signs in and adds two cards before pushing, so the list has
                       // rows.
                       ui::previewSignIn(stage);
                       ui::previewAddCard(stage, QStringLiteral("招商银行"), QStringLiteral("6225880112345674"));
                       ui::previewAddCard(stage, QStringLiteral("中国工商银行"),
                                          QStringLiteral("6212260200012345670"));
                       stage.push(new BankCardsScreen, {new platform::ViewController});
                       stage.settle(300);
                   })

}  // namespace wallet
