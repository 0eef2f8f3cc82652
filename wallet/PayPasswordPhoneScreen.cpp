/*
 * Confirms the account's phone by SMS, the step before a pay password is set. getCodeAction asks
 * for a code; codeAnswered either starts a countdown on the button or, when the server wants a
 * captcha, stores its id in the shared UiState and resends through repeatGetCode once the popup is
 * solved. nextButtonAction sends the typed code with the phone, and a passed check pushes the
 * password-setting screen with the add-card flag handed on. The phone number is read from the
 * session on each use, not kept.
 */
#include "wallet/PayPasswordPhoneScreen.h"

#include "account/CaptchaPopup.h"
#include "account/RepeatingTimer.h"
#include "account/SmsCodeButton.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"
#include "wallet/PayPasswordSetScreen.h"
#include "wallet/WalletApi.h"
#include "wallet/WalletUi.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wallet {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::model::UiState;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(PayPasswordPhoneScreen, "PaySettingViewController")

namespace {

// Seconds the get-code button stays locked after a code is sent; run() takes one off per tick.
constexpr int kCountdown = 60;

QWidget *whiteRow(QWidget *parent)
{
    QFrame *row = ui::framedPanel(style::separator(), parent);
    row->setObjectName(QStringLiteral("whiteRow"));
    row->setFixedHeight(50);
    return row;
}

}  // namespace

PayPasswordPhoneScreen::PayPasswordPhoneScreen(QWidget *parent) : BaseScreen(parent) {}

QString PayPasswordPhoneScreen::phone() const
{
    return foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("priMobile"));
}

void PayPasswordPhoneScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("验证手机号码"));
    setNavTitle(this, QStringLiteral("验证手机号码"));
    platform::reportEvent("yanzhengshoujihaoma_enter", "验证手机号码_进入");

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);

    auto *phoneRow = whiteRow(this);
    auto *phoneLine = new QHBoxLayout(phoneRow);
    phoneLine->setContentsMargins(15, 0, 15, 0);
    m_phone = kit::label(phone(), kit::TextRole::Body, phoneRow);
    m_phone->setObjectName(QStringLiteral("phoneLabel"));
    m_phone->setFont(style::systemFont(14));
    phoneLine->addWidget(m_phone, 1);
    m_getCode = account::smsCodeButton::make(QStringLiteral("获取验证码"), QSize(80, 38));
    m_getCode->setObjectName(QStringLiteral("getCodeButton"));
    account::smsCodeButton::setColor(m_getCode, style::kCyan);
    phoneLine->addWidget(m_getCode);
    column->addWidget(phoneRow);

    auto *codeRow = whiteRow(this);
    auto *codeLine = new QHBoxLayout(codeRow);
    codeLine->setContentsMargins(15, 0, 15, 0);
    m_code = new QLineEdit(codeRow);
    m_code->setObjectName(QStringLiteral("textField"));
    m_code->setAccessibleName(QStringLiteral("手机验证码"));
    m_code->setPlaceholderText(QStringLiteral("手机验证码"));
    // The hint only picks the keyboard; nothing here checks the code beyond being non-empty.
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    m_code->setFrame(false);
    kit::style(m_code, kit::FieldRole::Quiet);
    m_code->setFont(style::systemFont(14));
    drawButtonOnKeyBoard(m_code);
    codeLine->addWidget(m_code);
    column->addWidget(codeRow);

    m_next = kit::button(QStringLiteral("下一步"), kit::ButtonRole::Primary, this);
    m_next->setObjectName(QStringLiteral("nextButton"));
    auto *nextRow = new QHBoxLayout;
    nextRow->setContentsMargins(15, 20, 15, 0);
    nextRow->addWidget(m_next);
    column->addLayout(nextRow);
    column->addStretch(1);

    connect(m_getCode, &QPushButton::clicked, this, [this] { getCodeAction(); });
    connect(m_next, &QPushButton::clicked, this, [this] { nextButtonAction(); });
    // The timer exists only after viewDidLoad, and startGetVer and run() both use it, so the
    // countdown needs the view loaded first; run() is called every 1000 ms while it is not paused.
    m_timer = new account::RepeatingTimer(1000, [this] { run(); }, this);
}

void PayPasswordPhoneScreen::getCodeAction()
{
    // The button is disabled for the request; codeAnswered enables it again on every outcome, and
    // a Sent answer then locks it through the countdown.
    m_getCode->setEnabled(false);
    m_codeCall = walletApi::smsCode(walletApi::smsCodeBody(phone()),
                                    [this](const ApiResult &r) { codeAnswered(r); });
}

void PayPasswordPhoneScreen::repeatGetCode()
{
    const UiState &state = UiState::shared();
    m_getCode->setEnabled(false);
    // The resend carries the captcha id saved from the first answer and the code string, both read
    // from UiState at the moment of the call.
    m_codeCall = walletApi::smsCode(
        walletApi::smsCodeAfterCaptchaBody(phone(), state.tokenidStr(), state.codeStr()),
        [this](const ApiResult &r) { codeAnswered(r); });
}

void PayPasswordPhoneScreen::codeAnswered(const ApiResult &result)
{
    // Enabling first leaves the button usable after a transport failure or a refusal, so the
    // teacher can ask again.
    m_getCode->setEnabled(true);
    const walletApi::SmsCodeAnswer answer = walletApi::readSmsCode(result);
    switch (answer.outcome) {
    case walletApi::SmsCodeAnswer::Outcome::TransportFailed:
        break;
    case walletApi::SmsCodeAnswer::Outcome::Sent:
        startGetVer();
        break;
    case walletApi::SmsCodeAnswer::Outcome::CaptchaRequired: {
        // The id is stored before the popup shows, because repeatGetCode reads it back from
        // UiState once the popup reports solved.
        UiState::shared().setTokenidStr(answer.captchaId);
        auto *captcha = account::CaptchaPopup::showOnKeyWindow();
        connect(captcha, &account::CaptchaPopup::solved, this, [this] { repeatGetCode(); });
        break;
    }
    case walletApi::SmsCodeAnswer::Outcome::Refused:
        foundation::hud::showError(answer.msg, this);
        break;
    }
}

void PayPasswordPhoneScreen::startGetVer()
{
    m_time = kCountdown;
    // Firing at once shows the count straight away: with 60 the first tick sets "60秒" and leaves
    // 59, the sixtieth shows "1秒" and leaves 0, and the next tick unlocks the button.
    m_timer->fireNow();
}

void PayPasswordPhoneScreen::run()
{
    if (m_time != 0) {
        m_getCode->setEnabled(false);
        m_getCode->setText(QStringLiteral("%1秒").arg(m_time));
        account::smsCodeButton::setColor(m_getCode, style::kBorder);
        --m_time;
        return;
    }
    // At zero the button returns to its first text and colour, and the timer is paused until the
    // next startGetVer fires it again.
    m_getCode->setEnabled(true);
    m_time = kCountdown;
    m_getCode->setText(QStringLiteral("获取验证码"));
    account::smsCodeButton::setColor(m_getCode, style::kCyan);
    m_timer->pause();
}

void PayPasswordPhoneScreen::nextButtonAction()
{
    if (m_checkCall.isPending())
        return;
    // Only emptiness is checked here; whether the code is right is the server's answer.
    if (m_code->text().isEmpty()) {
        foundation::hud::showMessage(QStringLiteral("请输入验证码"), this);
        return;
    }
    platform::reportEvent("yanzhengshoujihaoma_xiayibu_click", "验证手机号码_下一步_点击");
    m_next->setEnabled(false);
    m_checkCall = walletApi::smsCheck(phone(), m_code->text(),
                                      [this](const ApiResult &r) { checkAnswered(r); });
}

void PayPasswordPhoneScreen::checkAnswered(const ApiResult &result)
{
    m_next->setEnabled(true);
    // Without a reply the button comes back and nothing is shown; a refusal shows the server's
    // message instead.
    if (!result.answered())
        return;
    if (!result.succeeded()) {
        foundation::hud::showError(result.msg, this);
        return;
    }
    if (auto *nav = navigationController()) {
        // The setting screen is pushed over this one, and it later removes this screen and itself
        // from the stack by counting on that order.
        auto *set = new PayPasswordSetScreen;
        set->setAddCardAfterwards(m_addCardAfterwards);
        nav->pushViewController(set, true);
    }
}

void PayPasswordPhoneScreen::backToBeforeView()
{
    platform::reportEvent("yanzhengshoujihaoma_back", "验证手机号码_返回");
    BaseScreen::backToBeforeView();
}

KW_REGISTER_SCREEN("PayPasswordPhoneScreen", "the SMS check before setting the pay password",
                   [](platform::ScreenStage &stage) {
                       // The preview signs in first, because the phone number shown and sent comes
                       // from the session.
                       ui::previewSignIn(stage);
                       stage.push(new PayPasswordPhoneScreen, {new platform::ViewController});
                   })

}  // namespace wallet
