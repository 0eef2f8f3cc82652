#include "wallet/WalletScreen.h"

#include "foundation/core/Figures.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Reachability.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"
#include "shell/ScreenNames.h"
#include "shell/SignInRoad.h"
#include "shell/TabPush.h"
#include "wallet/BankCardsScreen.h"
#include "wallet/CouponsScreen.h"
#include "wallet/Money.h"
#include "wallet/PayPasswordCheckScreen.h"
#include "wallet/PayPasswordPhoneScreen.h"
#include "wallet/PaymentRecordsScreen.h"
#include "wallet/RechargePopup.h"
#include "wallet/WalletUi.h"
#include "wallet/WithdrawalScreen.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace wallet {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(WalletScreen, "KWMyWalletViewController")

namespace {

// What a figure of the account shows before the account has been read.
const QString kNotKnown = QStringLiteral("--");

// An amount of the account as written, unless the account carries one that no teacher can
// have (foundation/core/Figures.h): that is not known. An amount left out is the reply's
// default (`written`).
QString shownAmount(const AccountSummary &summary, const char *key, const QString &written)
{
    const QVariant value = summary.raw.value(QLatin1String(key));
    if (!value.isValid() || value.isNull() || foundation::figures::money(value))
        return written;
    return kNotKnown;
}

// A count of the account (the card count, the income ranking) with its unit, unless it is one
// that no teacher can have (foundation/core/Figures.h): that is not known. A count left out,
// null or empty is `missing`.
QString shownCount(const AccountSummary &summary, const char *key, const QString &missing,
                   const QString &unit = {})
{
    const QVariant value = summary.raw.value(QLatin1String(key));
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return missing;
    const auto n = foundation::figures::count(value);
    return n ? QString::number(*n) + unit : kNotKnown;
}

bool signedIn()
{
    return platform::UserDefaults::standard().boolForKey(
        QLatin1String(foundation::model::SessionManager::kIsLoginKey));
}

// The header's figures and captions: centred, in the body colour (figures) or the secondary
// one (captions), at the header's own sizes.
QLabel *centred(QLabel *label, int points)
{
    label->setAlignment(Qt::AlignCenter);
    label->setFont(style::systemFont(points));
    return label;
}

QWidget *strip(QWidget *parent)
{
    auto *band = new QWidget(parent);
    band->setFixedHeight(15);
    band->setAutoFillBackground(true);
    QPalette p = band->palette();
    p.setColor(QPalette::Window, style::background());
    band->setPalette(p);
    return band;
}

}  // namespace

WalletScreen::WalletScreen(QWidget *parent) : BaseScreen(parent) {}

WalletScreen::~WalletScreen()
{
    ui::hideLoading(m_loading);
    if (m_recharge)
        m_recharge->removeFromSuperview();
}

QString WalletScreen::balanceText(const AccountSummary &summary, int role)
{
    if (shownAmount(summary, "amount", QString()) == kNotKnown ||
        shownAmount(summary, "preamount", QString()) == kNotKnown)
        return kNotKnown;
    if (role == 2)
        return summary.amountText;
    return money::format(summary.amountCents - summary.preamountCents);
}

void WalletScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("钱包"));
    setNavTitle(this, QStringLiteral("钱包"));
    platform::reportEvent("wodeqianbao_enter", "我的钱包_进入");
    // The views are built whatever the sign-in: an account reply may reach the wallet after a
    // sign-in that happened while it waited.
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(foundation::notificationNames::kAlipayAnswered, this,
                       [this](const platform::Notification &n) { alipayFinish(n); });
    center.addObserver(foundation::notificationNames::kWeChatPayAnswered, this,
                       [this](const platform::Notification &n) { weChatPayResult(n); });
    m_payPwd.clear();
    buildViews();
}

void WalletScreen::viewWillAppear(bool animated)
{
    if (!signedIn()) {
        showSignInInstead();
        return;
    }
    BaseScreen::viewWillAppear(animated);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
    getAccountInfo();
    if (m_withdrawalWaits) {
        // Looked at on the next turn: a road that passes by the wallet (the pay password set,
        // then on to the card form) shows it for an instant only.
        QPointer<WalletScreen> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->resumeWithdrawal();
        });
    }
}

void WalletScreen::resumeWithdrawal()
{
    auto *nav = navigationController();
    if (!m_withdrawalWaits || !nav || nav->topViewController() != this)
        return;
    m_withdrawalWaits = false;
    m_resuming = true;
    withdrawButtonPressed();
    m_resuming = m_cardsCall.isPending();
}

void WalletScreen::viewWillDisappear(bool animated)
{
    BaseScreen::viewWillDisappear(animated);
    ui::hideLoading(m_loading);
}

void WalletScreen::buildViews()
{
    m_rechargeButton = setRightButton(QStringLiteral("充值"), style::white());
    m_rechargeButton->setObjectName(QStringLiteral("rechargeButton"));
    disconnect(m_rechargeButton, &QPushButton::clicked, this, nullptr);
    connect(m_rechargeButton, &QPushButton::clicked, this, [this] { rechargeButtonPressed(); });

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("walletContent"));
    ui::fill(content, style::background());
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);

    // The header: balance, pending income and the three income columns.
    auto *header = new QWidget(content);
    header->setObjectName(QStringLiteral("walletHeader"));
    ui::fill(header, style::white());
    auto *top = new QVBoxLayout(header);
    top->setContentsMargins(0, 5, 0, 0);
    top->setSpacing(0);
    auto *caption = kit::label(QStringLiteral("账户余额(元)"), kit::TextRole::Secondary, header);
    caption->setFont(style::systemFont(14));
    caption->setContentsMargins(10, 0, 0, 0);
    caption->setFixedHeight(30);
    top->addWidget(caption);
    // Until the account is read its figures are not known: "--", never a zero balance.
    m_amountLabel = centred(kit::label(kNotKnown, kit::TextRole::Body, header), 37);
    m_amountLabel->setObjectName(QStringLiteral("amountLabel"));
    m_amountLabel->setFixedHeight(50);
    top->addWidget(m_amountLabel);
    m_frozenLabel = centred(
        kit::label(QStringLiteral("待入账:%1").arg(kNotKnown), kit::TextRole::Secondary, header), 14);
    m_frozenLabel->setObjectName(QStringLiteral("frozenLabel"));
    m_frozenLabel->setFixedHeight(30);
    top->addWidget(m_frozenLabel);
    top->addSpacing(10);
    top->addWidget(strip(header));

    auto *band = new QWidget(header);
    band->setFixedHeight(70);
    auto *grid = new QGridLayout(band);
    grid->setContentsMargins(0, 5, 0, 5);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    const QString captions[] = {QStringLiteral("累计收入(元)"), QStringLiteral("业绩收入(元)"),
                                QStringLiteral("收入排行(名)")};
    QLabel **values[] = {&m_totalAmountLabel, &m_achievementAmountLabel, &m_rankLabel};
    const char *names[] = {"totalAmountLabel", "achievementAmountLabel", "ranklabel"};
    for (int i = 0; i < 3; ++i) {
        *values[i] = centred(kit::label(kNotKnown, kit::TextRole::Body, band), 20);
        (*values[i])->setObjectName(QLatin1String(names[i]));
        grid->addWidget(*values[i], 0, i * 2);
        grid->addWidget(centred(kit::label(captions[i], kit::TextRole::Caption, band), 12), 1, i * 2);
        if (i < 2)
            grid->addWidget(kit::separator(Qt::Vertical, band), 0, i * 2 + 1, 2, 1);
        grid->setColumnStretch(i * 2, 1);
    }
    top->addWidget(band);
    // The middle column opens the recommendation records: a clear button over it.
    QPushButton *achievement = kit::button(QString(), kit::ButtonRole::Plain, band);
    achievement->setObjectName(QStringLiteral("achievementButton"));
    achievement->setAccessibleName(QStringLiteral("业绩收入"));
    achievement->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(achievement, &QPushButton::clicked, this, [this] { achievementButtonClick(); });
    grid->addWidget(achievement, 0, 2, 2, 1);
    top->addSpacing(5);
    top->addWidget(strip(header));
    column->addWidget(header);

    struct RowSpec {
        const char *icon;
        const char *title;
        std::function<void()> tap;
    };
    const RowSpec rows[] = {
        {"钱包_提现.png", "提现",
         [this] {
             platform::reportEvent("wodeqianbao_tixian_click", "我的钱包_提现_点击");
             withdrawButtonPressed();
         }},
        {"钱包_我的银行卡.png", "我的银行卡",
         [this] {
             platform::reportEvent("wodeqianbao_wodeyinhangka_click", "我的钱包_我的银行卡_点击");
             auto *cards = new BankCardsScreen;
             cards->setPayPwd(m_payPwd);
             if (auto *nav = navigationController())
                 nav->pushViewController(cards, true);
             else
                 delete cards;
         }},
        {"钱包_收支明细.png", "收支明细",
         [this] {
             platform::reportEvent("wodeqianbao_shouzhimingxi_click", "我的钱包_收支明细_点击");
             if (auto *nav = navigationController())
                 nav->pushViewController(new PaymentRecordsScreen, true);
         }},
        // The coupons stand beside the records: nothing else in the client opens them.
        {"钱包_代金券.png", "我的代金券",
         [this] {
             if (auto *nav = navigationController())
                 nav->pushViewController(new CouponsScreen, true);
         }},
    };
    for (const RowSpec &spec : rows) {
        auto *row = new ui::MenuRow(QString::fromUtf8(spec.icon), QString::fromUtf8(spec.title),
                                    content);
        connect(row, &ui::MenuRow::clicked, this, spec.tap);
        m_rows.append(row);
        column->addWidget(row);
    }
    m_rows.at(1)->setValue(kNotKnown);
    m_rows.last()->setLineVisible(false);
    column->addStretch(1);
}

QLabel *WalletScreen::countLabel() const
{
    return m_rows.size() > 1 ? m_rows.at(1)->valueLabel() : nullptr;
}

ui::MenuRow *WalletScreen::row(const QString &title) const
{
    for (ui::MenuRow *r : m_rows)
        if (r->titleLabel()->text() == title)
            return r;
    return nullptr;
}

bool WalletScreen::isLoadingShown() const { return !m_loading.isNull(); }

void WalletScreen::push(const QString &className)
{
    // Pushed on the next turn: a push from inside an appearance transition would nest in it.
    QPointer<WalletScreen> self(this);
    QTimer::singleShot(0, this, [self, className] {
        if (!self)
            return;
        auto *nav = self->navigationController();
        if (!nav)
            return;
        if (auto *screen = shell::ScreenFactory::make(className))
            nav->pushViewController(screen, true);
    });
}

void WalletScreen::showSignInInstead()
{
    // The sign-in screen takes the wallet's place on the stack: one sign-in screen, and its
    // back returns to the page that opened the wallet. Done on the next turn: the wallet is
    // still being pushed.
    QPointer<WalletScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || signedIn())
            return;
        auto *nav = self->navigationController();
        if (!nav)
            return;
        QList<platform::ViewController *> stack = nav->viewControllers();
        if (!stack.contains(self.data()))
            return;
        stack.removeAll(self.data());
        // Signed in, the teacher comes back to the wallet, on the same tab of the main screen
        // the sign-in leads to.
        if (platform::ViewController *signIn = shell::signInRoad::makeSignIn(
                shell::signInRoad::tabOf(self), [](platform::NavigationController &tab) {
                    shell::tabPush::pushOnto(&tab, shell::ScreenFactory::make(shell::screenNames::kWallet));
                }))
            stack.append(signIn);
        if (!stack.isEmpty())
            nav->setViewControllers(stack, true);
    });
}

void WalletScreen::getAccountInfo()
{
    if (!checkNetwork())
        return;
    ui::showLoading(m_loading);
    m_accountCall = walletApi::accountInfo(
        [this](const ApiResult &result) { accountAnswered(result); });
}

void WalletScreen::accountAnswered(const ApiResult &result)
{
    ui::hideLoading(m_loading);
    // A reply that cannot be read (not the marketplace's envelope, or a success without an
    // account record) answers nothing, as a lost one: the balance shown stays, and the teacher
    // is told that loading failed.
    if (result.outcome != ApiResult::Outcome::Answered) {
        requestFailed();
        return;
    }
    const auto summary = walletApi::readAccountSummary(result);
    if (!summary && result.succeeded()) {
        requestFailed();
        return;
    }
    if (!summary) {
        m_summary = AccountSummary();
        return;
    }
    m_summary = summary;
    const int role = foundation::text::leadingInt(
        foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("role")));
    m_amountLabel->setText(balanceText(*summary, role));
    m_frozenLabel->setText(QStringLiteral("待入账:%1")
                               .arg(shownAmount(*summary, "preamount", summary->preamountText)));
    m_payPwd = summary->payPwd;
    m_rankLabel->setText(shownCount(*summary, "ranking", QStringLiteral("暂无")));
    m_achievementAmountLabel->setText(shownAmount(*summary, "jixiao", summary->jixiao));
    m_totalAmountLabel->setText(shownAmount(*summary, "gross_wages", summary->grossWages));
    m_rows.at(1)->setValue(
        shownCount(*summary, "card_count", QStringLiteral("0张"), QStringLiteral("张")));
}

void WalletScreen::withdrawButtonPressed()
{
    if (m_cardsCall.isPending() || m_checkCall.isPending())
        return;
    if (!checkNetwork())
        return;
    ui::showLoading(m_loading);
    m_cardsCall = walletApi::cardList([this](const ApiResult &result) { cardsAnswered(result); });
}

void WalletScreen::cardsAnswered(const ApiResult &result)
{
    ui::hideLoading(m_loading);
    if (result.outcome == ApiResult::Outcome::TransportFailed) {
        m_resuming = false;
        requestFailed();
        return;
    }
    const auto cards = walletApi::readCards(result);
    m_cards = cards.value_or(QList<BankCard>());
    const bool resuming = std::exchange(m_resuming, false);
    // The withdrawal needs a card to send the money to: without one the teacher is led to
    // add a card (or first to set a pay password). Back from that road without one, the
    // teacher chose not to: nothing is asked again.
    if (m_cards.isEmpty()) {
        if (!resuming)
            askForPayPasswordOrCard();
        return;
    }
    m_checkCall =
        walletApi::withdrawalCheck([this](const ApiResult &r) { checkAnswered(r); });
    foundation::hud::showMessage(QStringLiteral("验证提现中..."), this);
}

void WalletScreen::checkAnswered(const ApiResult &result)
{
    if (result.outcome == ApiResult::Outcome::TransportFailed) {
        requestFailed();
        return;
    }
    if (!result.answered())
        return;
    if (result.code != ApiResult::kSuccess) {
        ui::alert(QStringLiteral("信息"), result.msg);
        return;
    }
    auto *screen = new WithdrawalScreen(m_cards, m_summary.value_or(AccountSummary()));
    if (auto *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        delete screen;
}

void WalletScreen::askForPayPasswordOrCard()
{
    QPointer<WalletScreen> self(this);
    if (walletApi::hasPayPassword(m_payPwd)) {
        ui::ask(QStringLiteral("信息"), QStringLiteral("您目前未增加银行卡,你确定现在增加银行卡吗?"),
                QStringLiteral("立即增加"), QStringLiteral("稍后增加"), [self] {
                    if (!self || !self->navigationController())
                        return;
                    self->m_withdrawalWaits = true;
                    auto *check = new PayPasswordCheckScreen;
                    check->setAddCardOnSuccess(true);
                    self->navigationController()->pushViewController(check, true);
                });
        return;
    }
    ui::ask(QStringLiteral("信息"),
            QStringLiteral("尊敬的用户您好，为了保障您的账户资产安全，请您开启支付密码。"),
            QStringLiteral("立即开启"), QStringLiteral("稍后开启"), [self] {
                if (!self || !self->navigationController())
                    return;
                // The withdrawal needs a card too: once the pay password is set, the card form.
                self->m_withdrawalWaits = true;
                auto *phone = new PayPasswordPhoneScreen;
                phone->setAddCardAfterwards(true);
                self->navigationController()->pushViewController(phone, true);
            });
}

void WalletScreen::requestFailed()
{
    ui::hideLoading(m_loading);
    foundation::hud::showError(QStringLiteral("网络请求失败"), this);
}

void WalletScreen::achievementButtonClick() { push(QStringLiteral("KWRecommendRecordWebViewController")); }

void WalletScreen::backToBeforeView()
{
    platform::reportEvent("wodeqianbao_back", "我的钱包_返回");
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

KW_REGISTER_SCREEN("WalletScreen", "the wallet of the demo teacher",
                   [](platform::ScreenStage &stage) {
                       ui::previewSignIn(stage);
                       stage.push(new WalletScreen, {new platform::ViewController});
                       stage.settle(300);
                   })

KW_REGISTER_SCREEN("WalletScreen.notYetRead",
                   "the wallet before its account is read (offline): figures \"--\"",
                   [](platform::ScreenStage &stage) {
                       ui::previewSignIn(stage);
                       platform::Reachability::setForcedOffline(true);
                       auto *wallet = new WalletScreen;
                       stage.push(wallet, {new platform::ViewController});
                       stage.settle(300);
                       platform::Reachability::setForcedOffline(false);
                       // The figures, not the messages of the offline moment.
                       const QList<QWidget *> views{wallet, stage.window()};
                       for (QWidget *view : views)
                           for (platform::Hud *hud : platform::Hud::allHUDsForView(view))
                               hud->hide(false);
                   })

KW_REGISTER_SCREEN("WalletScreen.recharge", "the wallet with its recharge popup open",
                   [](platform::ScreenStage &stage) {
                       ui::previewSignIn(stage);
                       auto *wallet = new WalletScreen;
                       stage.push(wallet, {new platform::ViewController});
                       stage.settle(300);
                       wallet->rechargeButtonPressed();
                       stage.settle(100);
                   })

}  // namespace wallet
