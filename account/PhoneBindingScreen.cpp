/*
 * Runs the phone activation through three chained requests. The code button requests an SMS code
 * for the number and the stored outside account's type, and an accepted request starts the resend
 * countdown. "确定" has the code checked; a right code leads to bindAndSignIn, which binds the
 * stored account to the number and hands the returned token to the session manager. From the check
 * on, the window overlay and a disabled "确定" last until an outcome, and confirmEnded takes both
 * down. m_loading records whether the overlay is up so the destructor can remove it.
 */
#include "account/PhoneBindingScreen.h"

#include "account/AccountApi.h"
#include "account/OutsideAccount.h"
#include "account/SmsCodeButton.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/core/TextChecks.h"
#include "foundation/model/SessionManager.h"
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

namespace {

// The number's length: the edit rule below cuts any longer proposed text to it, so a 13-character
// paste keeps 11.
constexpr int kBindingPhoneLength = 11;

}  // namespace

PhoneBindingScreen::PhoneBindingScreen(QWidget *parent) : BaseScreen(parent) {}

// Takes down the window overlay this screen raised if the screen is destroyed between a confirm's
// start and its end.
PhoneBindingScreen::~PhoneBindingScreen()
{
    if (m_loading)
        parts::setWindowLoading(false);
}

void PhoneBindingScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("激活手机"));
    platform::reportEvent("bangdingshoujihao_enter", "绑定手机号_进入");
    buildViews();
}

void PhoneBindingScreen::buildViews()
{
    // A note, the card with the two rows, then "确定"; the stretch below pushes them all to the top.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(style::kMargin, 15, style::kMargin, 0);
    column->setSpacing(15);

    QLabel *note = kit::label(QStringLiteral("为了能正常接收预约消息，发布在线课程等服务，请激活账号"),
                              kit::TextRole::Secondary);
    note->setWordWrap(true);
    column->addWidget(note);

    QFrame *panel = kit::card();
    kit::cardLayout(panel)->setContentsMargins(0, 0, 0, 0);
    auto *phoneRow = new kit::FormRow(QStringLiteral("登录注册icon2@3x"),
                                      QStringLiteral("请输入手机号码"));
    m_phoneField = phoneRow->field();
    m_phoneField->setObjectName(QStringLiteral("phoneField"));
    m_phoneField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // A longer text (a paste) is cut to the number's 11 digits after each change.
    foundation::ui::editRules::install(m_phoneField, [](const QString &, QString &proposed) {
        proposed = foundation::ui::editRules::cutToLength(proposed, kBindingPhoneLength);
        return true;
    });
    // The code button sits at the end of the phone row; countdownTicked later drives its text,
    // color and enabled state.
    m_codeButton = smsCodeButton::make(QStringLiteral("获取验证码"), QSize(100, 34));
    m_codeButton->setObjectName(QStringLiteral("codeButton"));
    m_codeButton->setAccessibleName(QStringLiteral("获取验证码"));
    connect(m_codeButton, &QPushButton::clicked, this, &PhoneBindingScreen::codeButtonClicked);
    phoneRow->setTrailing(m_codeButton);
    kit::cardLayout(panel)->addWidget(phoneRow);

    auto *codeRow = new kit::FormRow(QStringLiteral("登录注册icon3@3x"),
                                     QStringLiteral("手机验证码"));
    codeRow->setLineVisible(false);
    m_codeField = codeRow->field();
    m_codeField->setObjectName(QStringLiteral("codeField"));
    m_codeField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    kit::cardLayout(panel)->addWidget(codeRow);
    column->addWidget(panel);

    m_nextButton = kit::button(QStringLiteral("确定"));
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    connect(m_nextButton, &QPushButton::clicked, this, &PhoneBindingScreen::nextButtonClicked);
    column->addWidget(m_nextButton);
    column->addStretch();

    for (QLineEdit *field : {m_phoneField, m_codeField}) {
        drawButtonOnKeyBoard(field);
        adoptTextField(field);
    }

    // The countdown belongs to the screen and is started only by startGetVer; each tick reaches
    // countdownTicked.
    m_countdown = new Countdown(this);
    connect(m_countdown, &Countdown::ticked, this, &PhoneBindingScreen::countdownTicked);
}

void PhoneBindingScreen::codeButtonClicked()
{
    // The checks run in order: connectivity, then the number's format, then whether a code request
    // is already out. The first that fails ends the tap.
    if (!foundation::net::isConnectionAvailable()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        return;
    }
    if (!foundation::text::isMobilephone(m_phoneField->text())) {
        parts::alertTitle(QStringLiteral("请您输入格式正确的手机号!"));
        return;
    }
    // One code at a time: a second tap while the request is out sends nothing more.
    if (m_codeCall.isPending())
        return;
    QPointer<PhoneBindingScreen> self(this);
    // Only an accepted reply starts the 60-second countdown, so after a refused or failed request
    // the button is still usable for another tap.
    m_codeCall = api::requestBindingCode(
        m_phoneField->text(), OutsideAccount::stored().type, [self](const api::Verdict &reply) {
            // The reply can arrive after the screen is destroyed; the QPointer is then null and
            // the reply is dropped. The same guard opens every callback below.
            if (!self)
                return;
            switch (reply.outcome) {
            case api::Verdict::Outcome::Accepted:
                foundation::hud::showSuccess(QStringLiteral("获取验证码成功"));
                self->startGetVer();
                break;
            case api::Verdict::Outcome::Refused:
                foundation::hud::showMessage(reply.message);
                break;
            case api::Verdict::Outcome::NotAnswered:
            case api::Verdict::Outcome::TransportFailed:
                foundation::hud::showError(QStringLiteral("获取验证码失败,请检查网络连接!"));
                break;
            }
        });
}

// Each tick with time left keeps the button off and shows the count, e.g. 42 gives "重新获取42秒" in
// the placeholder color. Zero turns it back on with its first text in green.
void PhoneBindingScreen::countdownTicked(int remaining)
{
    if (remaining > 0) {
        m_codeButton->setEnabled(false);
        m_codeButton->setText(QStringLiteral("重新获取%1秒").arg(remaining));
        smsCodeButton::setColor(m_codeButton, style::kPlaceholder);
        return;
    }
    m_codeButton->setEnabled(true);
    m_codeButton->setText(QStringLiteral("获取验证码"));
    smsCodeButton::setColor(m_codeButton, style::kGreen);
}

void PhoneBindingScreen::nextButtonClicked()
{
    platform::reportEvent("bangdingshoujihao_queding_click", "绑定手机号_确定_点击");
    if (!foundation::net::isConnectionAvailable()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        return;
    }
    m_phoneField->clearFocus();
    // Here the number is only checked for being non-empty; its format is checked at the code
    // request.
    if (m_phoneField->text().isEmpty()) {
        parts::alertTitle(QStringLiteral("请输入手机号!"));
        return;
    }
    if (m_codeField->text().isEmpty()) {
        parts::alertTitle(QStringLiteral("请输入验证码!"));
        return;
    }
    // From here the overlay is up and "确定" is off. Every outcome but Right ends them through
    // confirmEnded; Right carries them into bindAndSignIn.
    m_loading = true;
    parts::setWindowLoading(true);
    m_nextButton->setEnabled(false);
    QPointer<PhoneBindingScreen> self(this);
    m_checkCall = api::checkBindingCode(
        m_phoneField->text(), m_codeField->text(), [self](const api::BindingCodeReply &reply) {
            if (!self)
                return;
            switch (reply.outcome) {
            case api::BindingCodeReply::Outcome::Right:
                // The overlay stays and "确定" stays off through the binding sign-in.
                self->bindAndSignIn();
                break;
            case api::BindingCodeReply::Outcome::Wrong:
                self->confirmEnded();
                parts::alertTitle(QStringLiteral("验证码错误"));
                break;
            case api::BindingCodeReply::Outcome::Refused:
                self->confirmEnded();
                foundation::hud::showMessage(reply.message);
                break;
            case api::BindingCodeReply::Outcome::NotAnswered:
            case api::BindingCodeReply::Outcome::TransportFailed:
                self->confirmEnded();
                foundation::hud::showMessage(QStringLiteral("请求失败,请检查网络连接！"));
                break;
            }
        });
}

// The stored outside account and the typed number go to the binding request. Its reply decides
// between the token sign-in and ending the confirm with a message.
void PhoneBindingScreen::bindAndSignIn()
{
    QPointer<PhoneBindingScreen> self(this);
    // No password: this road binds the number alone; the teacher signs in by the token.
    m_bindCall = api::bindOutsideAccount(
        OutsideAccount::stored(), m_phoneField->text(), std::nullopt,
        [self](const api::OutsideSignInReply &reply) {
            if (!self)
                return;
            switch (reply.outcome) {
            case api::OutsideSignInReply::Outcome::SignedIn:
                // "确定" comes back on as soon as the binding succeeds, but the overlay and
                // m_loading stay until the token sign-in answers.
                self->m_nextButton->setEnabled(true);
                // The success callback ends the confirm and returns to the root. The failure
                // callback ends it and shows the session manager's message.
                foundation::model::SessionManager::shared().loginWithToken(
                    reply.token,
                    [self] {
                        if (!self)
                            return;
                        self->confirmEnded();
                        // Without a navigation controller the confirm still ends, but the screen
                        // stays.
                        if (platform::NavigationController *nav = self->navigationController())
                            nav->popToRootViewController(true);
                    },
                    [self](const QString &message) {
                        if (!self)
                            return;
                        self->confirmEnded();
                        foundation::hud::showMessage(message);
                    });
                break;
            case api::OutsideSignInReply::Outcome::Refused:
            case api::OutsideSignInReply::Outcome::NotBound:
                self->confirmEnded();
                // Accepted without a token, or refused without a reason: still a failure.
                foundation::hud::showMessage(reply.message.isEmpty() ? QStringLiteral("绑定失败")
                                                                     : reply.message);
                break;
            case api::OutsideSignInReply::Outcome::NotAnswered:
            case api::OutsideSignInReply::Outcome::TransportFailed:
                self->confirmEnded();
                foundation::hud::showError(QStringLiteral("发送失败,请检查网络！"));
                break;
            }
        });
}

// The outcomes of the check, the binding and the token sign-in all end here, except a right code
// and a successful binding, which pass on to the next step.
void PhoneBindingScreen::confirmEnded()
{
    m_loading = false;
    parts::setWindowLoading(false);
    m_nextButton->setEnabled(true);
}

// The back event is reported first, then the base screen does the leaving.
void PhoneBindingScreen::backToBeforeView()
{
    platform::reportEvent("bangdingshoujihao_back", "绑定手机号_返回");
    BaseScreen::backToBeforeView();
}

// Restarts the countdown at 60 seconds; its ticks then go to countdownTicked.
void PhoneBindingScreen::startGetVer() { m_countdown->start(kCountdownSeconds); }

}  // namespace account
