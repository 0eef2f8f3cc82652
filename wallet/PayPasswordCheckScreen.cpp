/*
 * Checks the teacher's pay password, either by sending the typed text to the server or by a
 * biometric prompt offered as soon as the screen loads on a device where a pay password was
 * accepted before. Both paths meet in succeeded(), which pushes the card form when
 * addCardOnSuccess is set and otherwise only emits verified(true), so the flag has to be set
 * before load, since the finger path can finish right after it. A server check in flight is
 * tracked by m_check, which blocks a second tap, and it owns the progress HUD that answered() and
 * the destructor take down.
 */
#include "wallet/PayPasswordCheckScreen.h"

#include "foundation/model/SessionManager.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/LocalAuth.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"
#include "wallet/AddCardScreen.h"
#include "wallet/CardText.h"
#include "wallet/PayPasswordPhoneScreen.h"
#include "wallet/WalletApi.h"
#include "wallet/WalletUi.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace wallet {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;
using foundation::model::SessionManager;

KW_REGISTER_CLASS(PayPasswordCheckScreen, "KWVerifyPayPassViewController")

PayPasswordCheckScreen::PayPasswordCheckScreen(QWidget *parent) : BaseScreen(parent) {}

PayPasswordCheckScreen::~PayPasswordCheckScreen()
{
    // The HUD was added to no view of this screen, so a check still pending when the screen goes
    // away would leave it showing; it is hidden here without animation.
    if (auto *hud = progressHUD())
        hud->hide(false);
}

void PayPasswordCheckScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("yanzhengzhifumima_enter", "验证支付密码_进入");
    setTitle(QStringLiteral("验证支付密码"));
    setNavTitle(this, QStringLiteral("验证支付密码"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordTextField"));
    m_password->setAccessibleName(QStringLiteral("输入支付密码"));
    m_password->setPlaceholderText(QStringLiteral("输入支付密码"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setClearButtonEnabled(true);
    // 50 high with the lines above and below it.
    m_password->setFixedHeight(48);
    m_password->setTextMargins(15, 0, 0, 0);
    kit::style(m_password, kit::FieldRole::Filled);
    m_password->setFont(style::systemFont(style::kBodyPoints));
    // The edit rule decides which edits the field accepts, so the text sent later is already
    // limited to what acceptsPayPasswordEdit lets through.
    ui::installEditRule(m_password, cardText::acceptsPayPasswordEdit);
    adoptTextField(m_password);
    column->addWidget(kit::separator(Qt::Horizontal, this));
    column->addWidget(m_password);
    column->addWidget(kit::separator(Qt::Horizontal, this));

    m_forget = kit::button(QStringLiteral("忘记支付密码?"), kit::ButtonRole::Text, this);
    m_forget->setFont(style::systemFont(13));
    m_forget->setFixedSize(100, 20);
    auto *forgetRow = new QHBoxLayout;
    forgetRow->setContentsMargins(0, 10, 10, 0);
    forgetRow->addStretch(1);
    forgetRow->addWidget(m_forget);
    column->addLayout(forgetRow);

    m_next = kit::button(QStringLiteral("下一步"), kit::ButtonRole::Primary, this);
    m_next->setObjectName(QStringLiteral("nextButton"));
    auto *nextRow = new QHBoxLayout;
    nextRow->setContentsMargins(10, 20, 10, 0);
    nextRow->addWidget(m_next);
    column->addLayout(nextRow);
    column->addStretch(1);

    connect(m_next, &QPushButton::clicked, this, [this] { nextStepBtnClick(); });
    connect(m_forget, &QPushButton::clicked, this, [this] { forgetPasswordClick(); });
    connect(m_password, &QLineEdit::returnPressed, this, [this] { m_password->clearFocus(); });

    // The biometric offer depends on this key, which answered() sets only after the server has
    // accepted a typed password; a finger success never sets it.
    if (platform::UserDefaults::standard().boolForKey(
            QLatin1String(SessionManager::kTouchIdPayKey)))
        startTouchId();
}

void PayPasswordCheckScreen::startTouchId()
{
    auto &auth = platform::LocalAuth::shared();
    // Without biometrics available nothing is shown and the screen simply waits for the typed
    // password.
    if (!auth.canEvaluatePolicy(platform::LocalAuth::kBiometrics))
        return;
    // The prompt can answer after the screen is gone; the guarded pointer turns the main-thread
    // step into a no-op then.
    QPointer<PayPasswordCheckScreen> self(this);
    auth.evaluatePolicy(platform::LocalAuth::kBiometrics, QStringLiteral("使用指纹验证支付"),
                        [self](bool ok, int) {
                            // The platform's thread: only log here, act on the main thread.
                            if (!ok) {
                                // A refused or cancelled finger only logs, and the typed password
                                // path stays open.
                                qCInfo(lcUi) << "touchID 错误";
                                return;
                            }
                            qCInfo(lcUi) << "touchID 正确";
                            platform::runOnMain([self] {
                                if (self)
                                    self->succeeded();
                            });
                        });
}

void PayPasswordCheckScreen::nextStepBtnClick()
{
    platform::reportEvent("yanzhengzhifumima_xiayibu_click", "验证支付密码_下一步_点击");
    // A tap while the server check runs is ignored, so there is only ever one HUD and one reply at
    // a time.
    if (m_check.isPending())
        return;
    if (m_password->text().isEmpty()) {
        foundation::hud::showError(QStringLiteral("请输入支付密码"), this);
        return;
    }
    m_password->clearFocus();
    // The HUD is kept through setProgressHUD so that answered() and the destructor can find and
    // hide it.
    auto *hud = platform::Hud::showHUDAddedTo(nullptr, true);
    hud->setLabelText(QStringLiteral("支付密码验证中..."));
    hud->setDimBackground(true);
    setProgressHUD(hud);
    m_next->setEnabled(false);
    // The reply comes to answered(), and m_check stays pending until then, which is what the guard
    // above reads.
    m_check = walletApi::verifyPayPassword(m_password->text(),
                                           [this](const ApiResult &r) { answered(r); });
}

void PayPasswordCheckScreen::answered(const ApiResult &result)
{
    // HUD and button are restored before anything else, on every outcome including a transport
    // failure.
    if (auto *hud = progressHUD())
        hud->hide(false);
    setProgressHUD(nullptr);
    m_next->setEnabled(true);
    // With no reply from the server there is no verdict to read, so only a general failure is
    // shown.
    if (result.outcome == ApiResult::Outcome::TransportFailed) {
        foundation::hud::showError(QStringLiteral("验证失败"), this);
        return;
    }
    switch (walletApi::readPayPasswordCheck(result)) {
    case walletApi::PayPasswordCheck::Right:
        succeeded();
        // Storing the key makes later visits to this screen offer the finger at load.
        platform::UserDefaults::standard().setBool(true, QLatin1String(SessionManager::kTouchIdPayKey));
        break;
    case walletApi::PayPasswordCheck::Wrong:
        foundation::hud::showError(QStringLiteral("支付密码错误"));
        break;
    case walletApi::PayPasswordCheck::Refused:
        // Refused shows the server's own message, with the wrong-password text passed to
        // message().
        foundation::hud::showError(result.message(QStringLiteral("支付密码错误")));
        break;
    }
}

void PayPasswordCheckScreen::succeeded()
{
    // Without the flag the screen stays where it is; whoever listens to verified decides what
    // comes next.
    if (!m_addCardOnSuccess) {
        emit verified(true);
        return;
    }
    if (auto *nav = navigationController())
        nav->pushViewController(new AddCardScreen, true);
}

void PayPasswordCheckScreen::forgetPasswordClick()
{
    platform::reportEvent("yanzhengzhifumima_wangjimima_click", "验证支付密码_忘记密码_点击");
    if (auto *nav = navigationController()) {
        auto *phone = new PayPasswordPhoneScreen;
        // The SMS screen gets the same flag, so a newly set password can still lead on to the card
        // form.
        phone->setAddCardAfterwards(m_addCardOnSuccess);
        nav->pushViewController(phone, true);
    }
}

void PayPasswordCheckScreen::backToBeforeView()
{
    platform::reportEvent("yanzhengzhifumima_back", "验证支付密码_返回");
    BaseScreen::backToBeforeView();
}

KW_REGISTER_SCREEN("PayPasswordCheckScreen", "the pay-password check before adding a card",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new PayPasswordCheckScreen;
                       // The registered entry opens the screen in the card-adding flow, over one
                       // plain view controller.
                       screen->setAddCardOnSuccess(true);
                       stage.push(screen, {new platform::ViewController});
                   })

}  // namespace wallet
