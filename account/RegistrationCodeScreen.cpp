/*
 * Runs the step where a code sent to the registration number is typed in and checked. The
 * countdown starts when the screen loads, because the previous step has already sent a code. Each
 * Countdown tick drives the resend button's text, colour and enabled state. Both network replies
 * are guarded by a QPointer, so a reply that arrives after the screen is gone does nothing. An
 * accepted check passes a copy of the registration, now with the code, to
 * RegistrationPasswordScreen.
 */
#include "account/RegistrationCodeScreen.h"

#include "account/RegistrationPasswordScreen.h"
#include "account/ScreenParts.h"
#include "account/SmsCodeButton.h"
#include "foundation/net/Connectivity.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace account {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::model::SessionManager;

RegistrationCodeScreen::RegistrationCodeScreen(const api::Registration &registration,
                                               QWidget *parent)
    : BaseScreen(parent), m_registration(registration)
{
}

void RegistrationCodeScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("填写验证码"));
    platform::reportEvent("shezhiyanzheng_enter", "设置验证_进入");
    buildViews();
    // The first step has just had a code sent: that send counts as the first.
    m_countdown->start(kCountdownSeconds);
}

void RegistrationCodeScreen::buildViews()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The number is shown in full, with no masking.
    m_sentLabel = kit::label(QStringLiteral("已发送验证码到:%1").arg(m_registration.phone),
                             kit::TextRole::Secondary);
    m_sentLabel->setObjectName(QStringLiteral("sentLabel"));
    m_sentLabel->setFixedHeight(style::kRowHeight);
    m_sentLabel->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
    column->addWidget(m_sentLabel);

    QFrame *panel = kit::card();
    kit::cardLayout(panel)->setContentsMargins(0, 0, 0, 0);
    auto *codeRow = new kit::FormRow(QStringLiteral("登录注册icon3@3x"),
                                     QStringLiteral("输入验证码"));
    codeRow->setLineVisible(false);
    m_codeField = codeRow->field();
    m_codeField->setObjectName(QStringLiteral("codeField"));
    m_codeField->setInputMethodHints(Qt::ImhDigitsOnly);
    // Installs the edit rule built from kCodeLimit on the code field.
    foundation::ui::editRules::install(m_codeField,
                                       foundation::ui::editRules::refuseInsertFrom(kCodeLimit));
    drawButtonOnKeyBoard(m_codeField);
    m_codeButton = smsCodeButton::make(QStringLiteral("获取验证码"), QSize(90, 34));
    m_codeButton->setObjectName(QStringLiteral("codeButton"));
    m_codeButton->setAccessibleName(QStringLiteral("获取验证码"));
    connect(m_codeButton, &QPushButton::clicked, this, &RegistrationCodeScreen::resendCode);
    codeRow->setTrailing(m_codeButton);
    kit::cardLayout(panel)->addWidget(codeRow);
    column->addWidget(panel);

    auto *actions = new QVBoxLayout;
    actions->setContentsMargins(style::kMargin, 30, style::kMargin, 0);
    m_nextButton = kit::button(QStringLiteral("下一步"));
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    connect(m_nextButton, &QPushButton::clicked, this, &RegistrationCodeScreen::nextStepBtnClick);
    actions->addWidget(m_nextButton);
    column->addLayout(actions);
    column->addStretch();

    m_countdown = new Countdown(this);
    connect(m_countdown, &Countdown::ticked, this, &RegistrationCodeScreen::countdownTicked);
}

void RegistrationCodeScreen::countdownTicked(int remaining)
{
    // While ticks are positive the button is disabled and shows the seconds left. A tick of 0 or
    // below enables it with "重新获取" in green.
    if (remaining > 0) {
        m_codeButton->setEnabled(false);
        m_codeButton->setText(QStringLiteral("%1秒").arg(remaining));
        smsCodeButton::setColor(m_codeButton, style::kBorder);
        return;
    }
    m_codeButton->setEnabled(true);
    m_codeButton->setText(QStringLiteral("重新获取"));
    smsCodeButton::setColor(m_codeButton, style::kGreen);
}

void RegistrationCodeScreen::resendCode()
{
    // The reply may arrive after the screen is closed; the guard turns such a reply into a no-op.
    QPointer<RegistrationCodeScreen> self(this);
    m_resendCall = api::requestSmsCode(
        m_registration.phone, api::CodeBody::Plain, std::nullopt,
        [self](const api::SmsCodeReply &reply) {
            if (!self)
                return;
            // This step has no captcha of its own: a 5555 shows its message like any refusal.
            if (reply.outcome == api::SmsCodeReply::Outcome::Refused ||
                reply.outcome == api::SmsCodeReply::Outcome::CaptchaRequired)
                foundation::hud::showError(reply.message, self);
        });
    // The countdown runs whatever the answer.
    m_countdown->start(kCountdownSeconds);
}

void RegistrationCodeScreen::nextStepBtnClick()
{
    // Disabled against double taps. Every early return below, and every reply, enables it again.
    m_nextButton->setEnabled(false);
    platform::reportEvent("shezhiyanzheng_xiayibu_click", "设置验证_下一步_点击");
    m_codeField->clearFocus();
    // The network check comes before the empty-code check, so with no connection only the network
    // alert shows.
    if (!foundation::net::isConnectionAvailable()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        m_nextButton->setEnabled(true);
        return;
    }
    if (m_codeField->text().isEmpty()) {
        foundation::hud::showError(QStringLiteral("验证码不能为空"));
        m_nextButton->setEnabled(true);
        return;
    }
    // An empty registration number falls back to the stored priMobile value.
    const QString phone = m_registration.phone.isEmpty()
                              ? SessionManager::shared().userInfoValueForKey(QStringLiteral("priMobile"))
                              : m_registration.phone;
    const QString code = m_codeField->text();
    QPointer<RegistrationCodeScreen> self(this);
    m_checkCall = api::checkSmsCode(
        phone, code, QStringLiteral("getValidateContentCode"), [self, code](const api::Verdict &v) {
            if (!self)
                return;
            self->m_nextButton->setEnabled(true);
            if (v.outcome == api::Verdict::Outcome::Refused) {
                foundation::hud::showError(v.message, self);
                return;
            }
            // A verdict that is neither refused nor accepted only re-enables the button.
            if (!v.accepted())
                return;
            // Copies the registration and adds the code to the copy, leaving this screen's
            // m_registration unchanged.
            api::Registration registration = self->m_registration;
            registration.smsCode = code;
            if (platform::NavigationController *nav = self->navigationController())
                nav->pushViewController(new RegistrationPasswordScreen(registration), true);
        });
}

void RegistrationCodeScreen::backToBeforeView()
{
    // Reported before the base navigation runs.
    platform::reportEvent("shezhiyanzheng_back", "设置验证_返回");
    BaseScreen::backToBeforeView();
}

}  // namespace account
