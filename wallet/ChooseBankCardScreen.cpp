/*
 * Loads the user's bound bank cards, shows them as a column of tappable rows and lets the user
 * pick one. viewDidLoad builds a scroll area whose layout ends in a stretch, then calls bankCard;
 * the reply goes to cardsAnswered, which rebuilds every row and marks the one at m_selectIndex.
 * choose moves the mark, emits cardChosen with the card and its index and pops the screen. The
 * marked index can be set before the list arrives and is kept across rebuilds.
 */
#include "wallet/ChooseBankCardScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Style.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"
#include "wallet/BankCardRow.h"
#include "wallet/WalletUi.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wallet {

namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(ChooseBankCardScreen, "KWChoosBankCardViewController")

ChooseBankCardScreen::ChooseBankCardScreen(QWidget *parent) : BaseScreen(parent) {}

void ChooseBankCardScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("选择银行卡"));
    setNavTitle(this, QStringLiteral("选择银行卡"));
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("chooseContent"));
    ui::fill(content, style::background());
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    // The stretch stays last; rows are inserted at their own index in front of it, so they stack
    // from the top.
    m_list->addStretch(1);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    bankCard();
}

void ChooseBankCardScreen::bankCard()
{
    // The pending call is kept in m_request, and its reply is handed to cardsAnswered.
    m_request = walletApi::cardList([this](const ApiResult &r) { cardsAnswered(r); });
}

void ChooseBankCardScreen::cardsAnswered(const ApiResult &result)
{
    // A result that was never answered returns without a message; only an answered failure shows
    // the HUD text.
    if (!result.answered())
        return;
    if (!result.succeeded()) {
        foundation::hud::showMessage(QStringLiteral("获取账户基本信息失败"));
        return;
    }
    const auto cards = walletApi::readCards(result);
    // An empty or unreadable list keeps the previous m_cards, so the rows are rebuilt from the old
    // cards rather than cleared.
    if (cards && !cards->isEmpty())
        m_cards = *cards;
    for (ChooseBankCardRow *row : m_rows)
        row->deleteLater();
    m_rows.clear();
    for (int i = 0; i < m_cards.size(); ++i) {
        auto *row = new ChooseBankCardRow(m_cards.at(i));
        // Only the row at m_selectIndex is marked, so -1 or an index past the last card marks
        // none.
        row->selectMark()->setVisible(i == m_selectIndex);
        // The lambda captures i, so the emitted index is the row's position in this build.
        connect(row, &ChooseBankCardRow::clicked, this, [this, i] { choose(i); });
        m_list->insertWidget(i, row);
        m_rows.append(row);
    }
}

void ChooseBankCardScreen::choose(int row)
{
    // Taps on indexes outside the current rows are ignored.
    if (row < 0 || row >= m_rows.size())
        return;
    // With -1 or a stale index there is no old mark to hide.
    if (m_selectIndex >= 0 && m_selectIndex < m_rows.size())
        m_rows.at(m_selectIndex)->selectMark()->hide();
    m_rows.at(row)->selectMark()->show();
    m_selectIndex = row;
    emit cardChosen(m_cards.at(row), row);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

KW_REGISTER_SCREEN("ChooseBankCardScreen", "the withdrawal's choice of card, second one marked",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new ChooseBankCardScreen;
                       // The preview sets the index before the reply arrives, so the second card
                       // (招商银行) is drawn marked.
                       screen->setSelectIndex(1);
                       stage.push(screen, {new platform::ViewController});
                       stage.settle(100);
                       screen->cardsAnswered(ui::fixtureReply(R"({"code":2001,"msg":"成功","data":[
                           {"id":"1","card_name":"中国工商银行","card_num":"6212260200012345670","cname":"王小明"},
                           {"id":"2","card_name":"招商银行","card_num":"6225880112345674","cname":"王小明"},
                           {"id":"3","card_name":"昆明农联社","card_num":"1857200001111","cname":"王小明"}]})"));
                       ui::clearMessages(stage.window());
                   })

}  // namespace wallet
