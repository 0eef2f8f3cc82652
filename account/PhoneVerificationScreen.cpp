/*
 * Runs one phone-verification screen in one of three modes: login-password recovery, pay-password
 * recovery, or checking the bound number before a change. viewDidLoad hands off to m_mode, which
 * picks the title and builds the controls for the first mode flag that is set, so the flags must
 * be set before the screen loads. In the two recovery modes the code button sends an SMS-code
 * request. Its reply starts a one-second RepeatingTimer countdown, opens the captcha popup, or
 * re-enables the button. The next button then sends either the code check, which leads to a
 * password screen, or the bound-number check, which leads to NewPhoneScreen. A single full-screen
 * loading overlay is shared by the checks and closed by every reply and by the destructor.
 */
#include "account/PhoneVerificationScreen.h"

#include "account/AccountApi.h"
#include "account/NewPhoneScreen.h"
#include "account/PasswordScreens.h"
#include "account/RepeatingTimer.h"
#include "account/SmsCodeButton.h"
#include "account/SmsRequests.h"
#include "foundation/model/Codes.h"
#include "foundation/model/UiState.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/AnimatedImage.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/Helpers.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "foundation/core/TextChecks.h"
#include "foundation/ui/WidgetFactory.h"
#include "platform/core/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace account {

using foundation::model::UiState;
using foundation::model::SessionManager;
using foundation::ui::LoadingOverlay;
using shell::BaseScreen;
namespace kit = foundation::ui::kit;

namespace {

// The three titles are also compared in backToBeforeView to choose the back event, so a title
// change here changes which event is reported.
const QString kFindPasswordTitle = QStringLiteral("找回密码");
const QString kFindPayPwdTitle = QStringLiteral("找回支付密码");
const QString kChangePhoneTitle = QStringLiteral("修改手机号");
constexpr int kCountdownSeconds = 60;
// Used both as the edit-rule limit of the phone fields and as the minimum length
// postCheckRequestTel accepts.
constexpr int kPhoneLength = 11;
constexpr int kCodeLength = 4;

// The validation alerts: no title, the single button "确定".
void alert(const QString &message) { platform::AlertController::showMessage(QString(), message); }

// Builds a 345×45 borderless white field with a digits-only input hint; an empty icon selects the
// overload without a left icon.
QLineEdit *formField(const QString &placeholder, const QString &icon)
{
    const QRect frame(0, 0, 345, 45);
    QLineEdit *field =
        icon.isEmpty()
            ? foundation::widgets::createTextFieldWithFrame(
                  frame, foundation::style::systemFont(15), placeholder, foundation::style::text(),
                  Qt::AlignLeft, Qt::AlignVCenter, foundation::widgets::BorderStyle::None,
                  foundation::style::white())
            : foundation::widgets::createTextFieldWithFrame(
                  frame, foundation::style::systemFont(15), placeholder, foundation::style::text(),
                  Qt::AlignLeft, Qt::AlignVCenter, foundation::widgets::BorderStyle::None,
                  foundation::style::white(), icon);
    field->setFixedHeight(frame.height());
    field->setInputMethodHints(field->inputMethodHints() | Qt::ImhDigitsOnly);
    return field;
}

// The number with its 4th to 7th characters hidden, for the bound-number label.
QString maskedBoundNumber(const QString &number)
{
    // Example: "13800138000" gives "138" + "****" + "8000" = "138****8000"; a five-character
    // "12345" gives "123****", because mid(7) is empty past the end.
    if (number.isEmpty())
        return number;
    return number.left(3) + QStringLiteral("****") + number.mid(7);
}

}  // namespace

PhoneVerificationScreen::PhoneVerificationScreen(QWidget *parent) : BaseScreen(parent) {}

// Removes any loading overlay still on the key window, because the overlay is not a child of this
// screen.
PhoneVerificationScreen::~PhoneVerificationScreen() { stopLoading(); }

void PhoneVerificationScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    // Runs after the base load, so the opener's mode flags are already in place when m_mode reads
    // them.
    m_mode();
}

void PhoneVerificationScreen::m_mode()
{
    QString title;
    // Flags are tested in a fixed order: password recovery wins over pay recovery, which wins over
    // phone change. With no flag set the title stays empty and the form gets no fields.
    if (m_isFindPassword) {
        title = kFindPasswordTitle;
        // Only password recovery and phone change report an entry event; pay recovery reports
        // none.
        platform::reportEvent("zhaohuimima_enter", "找回密码_进入");
    } else if (m_isFindPayPwd) {
        title = kFindPayPwdTitle;
    } else if (m_changePhoneNum) {
        title = kChangePhoneTitle;
        platform::reportEvent("bangdingshouji_enter", "绑定手机_进入");
    }
    setTitle(title);
    setNavTitle(this, title);
    // The bound-number label exists only in change mode, and createViews then adds it to the form.
    // Pay mode builds its own label inside createViews.
    if (!m_isFindPassword && !m_isFindPayPwd && m_changePhoneNum)
        createLabels();
    createViews();
}

void PhoneVerificationScreen::createLabels()
{
    const QString stored = SessionManager::shared().userInfoValueForKey("priMobile");
    m_phoneLabel = kit::label(QStringLiteral("当前绑定手机号：%1").arg(maskedBoundNumber(stored)),
                              kit::TextRole::Body);
    m_phoneLabel->setObjectName(QStringLiteral("boundPhoneLabel"));
    m_phoneLabel->setWordWrap(true);  // up to three lines
    m_phoneLabel->setMargin(15);
    // Caps the label at three body-font lines plus 30, which covers the 15-point margin on the top
    // and on the bottom.
    m_phoneLabel->setMaximumHeight(
        3 * QFontMetrics(foundation::style::systemFont(foundation::style::kBodyPoints))
                .lineSpacing() +
        30);
    // The number stands on a white band across the screen.
    m_phoneLabel->setAutoFillBackground(true);
    QPalette band = m_phoneLabel->palette();
    band.setColor(QPalette::Window, foundation::style::white());
    m_phoneLabel->setPalette(band);
}

QWidget *PhoneVerificationScreen::createCodeRow()
{
    m_codeTextField = formField(QStringLiteral("请输入验证码"), QStringLiteral("登录注册icon3@3x"));
    m_codeTextField->setObjectName(QStringLiteral("codeTextField"));
    m_codeTextField->setClearButtonEnabled(false);
    // Installs the edit rule built from kCodeLength (4) on the code field.
    foundation::ui::editRules::install(m_codeTextField,
                                       foundation::ui::editRules::refuseInsertFrom(kCodeLength));

    // The code button sits at the field's right end, as the field's right view.
    m_codeButton = smsCodeButton::make(QStringLiteral("获取验证码"), QSize(95, 35));
    m_codeButton->setObjectName(QStringLiteral("codeButton"));
    connect(m_codeButton, &QPushButton::clicked, this, [this] { huoquyanzhengmaButtonClick(); });
    // A layout owned by the line edit puts the button inside the field, pushed to its right end by
    // the stretch.
    auto *inside = new QHBoxLayout(m_codeTextField);
    inside->setContentsMargins(0, 0, 5, 0);
    inside->addStretch();
    inside->addWidget(m_codeButton, 0, Qt::AlignVCenter);
    QMargins margins = m_codeTextField->textMargins();
    // Keeps typed text from running under the button by reserving the button's width plus 10 on
    // the right.
    margins.setRight(m_codeButton->width() + 10);
    m_codeTextField->setTextMargins(margins);
    return m_codeTextField;
}

void PhoneVerificationScreen::createViews()
{
    // The screen's layout stacks the mode's form, then the next-button row, then a stretch that
    // keeps both at the top.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *form = new QVBoxLayout;
    form->setContentsMargins(15, 20, 15, 0);
    form->setSpacing(15);

    if (m_isFindPassword) {
        m_phoneTextField =
            formField(QStringLiteral("请输入注册的手机号"), QStringLiteral("登录注册icon2@3x"));
        m_phoneTextField->setObjectName(QStringLiteral("phoneTextField"));
        foundation::ui::editRules::install(
            m_phoneTextField, foundation::ui::editRules::refuseInsertFromAndCut(kPhoneLength));
        form->addWidget(m_phoneTextField);
        form->addWidget(createCodeRow());
    } else if (m_isFindPayPwd) {
        const QString stored = SessionManager::shared().userInfoValueForKey("priMobile");
        m_phoneLabel = kit::label(
            QStringLiteral("验证码将发送到注册手机号：%1")
                .arg(foundation::helpers::changePhoneNumberToSecureWithPhoneNumber(stored)),
            kit::TextRole::Body);
        m_phoneLabel->setObjectName(QStringLiteral("payPhoneLabel"));
        m_phoneLabel->setWordWrap(true);
        form->addWidget(m_phoneLabel);
        form->addWidget(createCodeRow());
    } else if (m_changePhoneNum) {
        // Change mode drops the form's margins and spacing so the white label band and the
        // separator span the full width.
        form->setContentsMargins(0, 0, 0, 0);
        form->setSpacing(0);
        form->addWidget(m_phoneLabel);
        form->addSpacing(15);
        form->addWidget(kit::separator());
        m_currentPhoneField = formField(QStringLiteral("请输入您当前绑定的手机号码"), QString());
        m_currentPhoneField->setObjectName(QStringLiteral("currentPhoneTextField"));
        m_currentPhoneField->setFixedHeight(50);
        kit::style(m_currentPhoneField, kit::FieldRole::Filled);
        QMargins margins = m_currentPhoneField->textMargins();
        margins.setLeft(margins.left() + 5);
        m_currentPhoneField->setTextMargins(margins);
        foundation::ui::editRules::install(
            m_currentPhoneField, foundation::ui::editRules::refuseInsertFromAndCut(kPhoneLength));
        form->addWidget(m_currentPhoneField);
    }

    m_nextButton = kit::button(QStringLiteral("下一步"), kit::ButtonRole::Primary);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    connect(m_nextButton, &QPushButton::clicked, this, [this] {
        // Phone change takes the bound-number check only when neither recovery flag is set; every
        // other case sends the SMS-code check.
        if (m_changePhoneNum && !m_isFindPassword && !m_isFindPayPwd)
            nextActionTel();
        else
            nextAction();
    });
    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(15, 25, 15, 0);
    buttonRow->addWidget(m_nextButton);

    column->addLayout(form);
    column->addLayout(buttonRow);
    column->addStretch();

    // Each mode creates only some of the three fields, so the null ones are skipped. The rest get
    // the keyboard button and are adopted by the base screen.
    for (QLineEdit *field : {m_phoneTextField, m_codeTextField, m_currentPhoneField}) {
        if (!field)
            continue;
        drawButtonOnKeyBoard(field);
        adoptTextField(field);
    }
    // Only the recovery modes have a code button, so only they get the paused countdown timer.
    if (m_isFindPassword || m_isFindPayPwd)
        createTimer();
}

QString PhoneVerificationScreen::phone() const
{
    // Pay recovery and phone change both fall back to the stored priMobile value.
    if (m_isFindPassword)
        return m_phoneTextField->text();
    return SessionManager::shared().userInfoValueForKey("priMobile");
}

// ---- SMS code ---------------------------------------------------------------------------------

void PhoneVerificationScreen::huoquyanzhengmaButtonClick()
{
    // Disabled at once so repeated taps send no second request. It is enabled again on a
    // validation failure or by enableCodeButton when the reply comes.
    m_codeButton->setEnabled(false);
    dismissKeyBoard();
    if (m_isFindPassword) {
        const QString typed = m_phoneTextField->text();
        // An empty number gets the "cannot be empty" alert; a non-empty number that fails
        // isMobilephone gets the "incorrect number" alert. Pay mode skips both checks and sends to
        // the stored number.
        if (typed.isEmpty() || !foundation::text::isMobilephone(typed)) {
            alert(typed.isEmpty() ? QStringLiteral("手机号不能为空!")
                                  : QStringLiteral("手机号码不正确!"));
            m_codeButton->setEnabled(true);
            return;
        }
    }
    sendCode(false);
}

void PhoneVerificationScreen::repeatGetCode() { sendCode(true); }

void PhoneVerificationScreen::sendCode(bool afterCaptcha)
{
    // Each send replaces m_codeCall. afterCaptcha is true only on the resend after the captcha
    // popup is solved.
    m_codeCall = api::requestRecoveryCode(phone(), afterCaptcha, [this](const api::SmsCodeReply &r) {
        switch (r.outcome) {
        case api::SmsCodeReply::Outcome::Sent:
            startGetVer();
            break;
        case api::SmsCodeReply::Outcome::CaptchaRequired:
            enableCodeButton();
            // Keeps the captcha id in the shared UiState before the popup opens, so the later
            // resend can go out with it.
            UiState::shared().setTokenidStr(r.captchaId);
            showCodeAlertView();
            break;
        case api::SmsCodeReply::Outcome::Refused:
            enableCodeButton();
            stopLoading();
            foundation::hud::showError(r.message, this);
            break;
        case api::SmsCodeReply::Outcome::NotAnswered:
            foundation::hud::showError(QString(), this);
            enableCodeButton();
            break;
        case api::SmsCodeReply::Outcome::TransportFailed:
            enableCodeButton();
            break;
        }
        // Runs after every outcome, so no overlay is left on screen whatever the reply.
        stopLoading();
    });
}

void PhoneVerificationScreen::showCodeAlertView()
{
    // Each popup gets its own connection; solving it calls repeatGetCode, which resends with
    // afterCaptcha true.
    connect(CaptchaPopup::showOnKeyWindow(), &CaptchaPopup::solved, this,
            &PhoneVerificationScreen::repeatGetCode);
}

// ---- Countdown --------------------------------------------------------------------------------

void PhoneVerificationScreen::createTimer()
{
    // The timer is created once with a 1000 ms period and left paused. startGetVer calls this
    // again, which only pauses the existing timer.
    if (!m_timer)
        m_timer = new RepeatingTimer(
            1000, [this] { run(); }, this);
    m_timer->pause();
}

void PhoneVerificationScreen::startGetVer()
{
    // Resets to 60 before the first tick, so a resend during a countdown starts over from the full
    // count.
    m_time = kCountdownSeconds;
    createTimer();
    // Runs the first tick at once, so the button reads "60秒" without waiting a second.
    m_timer->fireNow();
}

void PhoneVerificationScreen::run()
{
    // Trace: ticks show 60 down to 1 and leave m_time at 0. The next tick enables the button,
    // shows "重新获取", resets m_time to 60 and pauses the timer.
    if (m_time > 0) {
        m_codeButton->setEnabled(false);
        m_codeButton->setText(QStringLiteral("%1秒").arg(m_time));
        smsCodeButton::setColor(m_codeButton, foundation::style::kBorder);
        --m_time;
        return;
    }
    m_codeButton->setEnabled(true);
    m_time = kCountdownSeconds;
    m_codeButton->setText(QStringLiteral("重新获取"));
    smsCodeButton::setColor(m_codeButton, foundation::style::kCyan);
    m_timer->pause();
}

void PhoneVerificationScreen::enableCodeButton()
{
    // While a countdown runs the button belongs to it.
    if (m_codeButton && !(m_timer && m_timer->isRunning()))
        m_codeButton->setEnabled(true);
}

// ---- Checks -----------------------------------------------------------------------------------

void PhoneVerificationScreen::nextAction() { postCheckRequest(); }

void PhoneVerificationScreen::postCheckRequest()
{
    const QString code = m_codeTextField->text();
    // An empty code is stopped before any overlay or request; other lengths go to the server as
    // typed.
    if (code.isEmpty()) {
        alert(QStringLiteral("验证码不能为空!"));
        return;
    }
    showLoading();
    m_codeTextField->clearFocus();
    m_checkCall = api::checkRecoveryCode(phone(), code, [this](const api::Verdict &verdict) {
        stopLoading();
        // A NotAnswered verdict only closes the overlay. A refusal shows the server's message, and
        // a transport failure re-enables the code button.
        if (verdict.outcome == api::Verdict::Outcome::Accepted)
            openPasswordScreen();
        else if (verdict.outcome == api::Verdict::Outcome::Refused)
            foundation::hud::showError(verdict.message, this);
        else if (verdict.outcome == api::Verdict::Outcome::TransportFailed)
            enableCodeButton();
    });
    // Reported once the request has been sent, whatever its outcome.
    platform::reportEvent("zhaohuimima_xiayibu_click", "找回密码_下一步_点击");
}

void PhoneVerificationScreen::nextActionTel() { postCheckRequestTel(); }

void PhoneVerificationScreen::postCheckRequestTel()
{
    const QString typed = m_currentPhoneField->text();
    // Only the length is checked here: any text of 11 characters goes to the server.
    if (typed.size() < kPhoneLength) {
        alert(QStringLiteral("手机号不正确"));
        return;
    }
    showLoading();
    m_checkCall = api::checkBoundPhone(typed, [this](const api::Verdict &verdict) {
        stopLoading();
        switch (verdict.outcome) {
        case api::Verdict::Outcome::Accepted:
            // The new-number screen is pushed only when a navigation controller is present;
            // otherwise the accepted verdict has no visible effect.
            if (auto *nav = navigationController())
                nav->pushViewController(new NewPhoneScreen, true);
            break;
        case api::Verdict::Outcome::Refused:
            foundation::hud::showMessage(verdict.message, this);
            break;
        case api::Verdict::Outcome::NotAnswered:
            foundation::hud::showMessage(QString(), this);
            break;
        case api::Verdict::Outcome::TransportFailed:
            enableCodeButton();
            break;
        }
    });
    platform::reportEvent("bangdingshouji_xiayibu_click", "绑定手机_下一步_点击");
}

// ---- Next screens ---------------------------------------------------------------------------

void PhoneVerificationScreen::openPasswordScreen()
{
    auto *nav = navigationController();
    if (!nav)
        return;
    platform::ViewController *screen =
        m_isFindPassword ? passwordScreens::findLoginPassword(m_phoneTextField->text(),
                                                              m_lookForBackPassWordBlock)
                         : passwordScreens::findPayPassword();
    // A null screen pushes nothing.
    if (screen)
        nav->pushViewController(screen, true);
}

// ---- Loading overlay --------------------------------------------------------------------------

LoadingOverlay *PhoneVerificationScreen::loadingView() const { return m_loadingView.data(); }

void PhoneVerificationScreen::showLoading()
{
    // Closes any earlier overlay first, so at most one is on screen.
    stopLoading();
    // The overlay covers the device screen. It goes onto the key window when there is one, or is
    // shown as its own window otherwise.
    m_loadingView = new LoadingOverlay(QRect(QPoint(), platform::Device::screenSizePoints()));
    if (platform::Window *window = platform::Window::keyWindow())
        window->addOverlay(m_loadingView);
    else
        m_loadingView->show();
}

void PhoneVerificationScreen::stopLoading()
{
    if (!m_loadingView)
        return;
    m_loadingView->gifView()->stopGif();
    m_loadingView->hide();
    // deleteLater rather than delete, because this may run inside the reply callback the overlay's
    // event loop is serving. The QPointer is cleared so later calls return early.
    m_loadingView->deleteLater();
    m_loadingView = nullptr;
}

// ---- Back and touches -------------------------------------------------------------------------

void PhoneVerificationScreen::backToBeforeView()
{
    // Read before the base back runs. The events are keyed by title, so pay recovery reports no
    // back event.
    const QString title = this->title();
    BaseScreen::backToBeforeView();
    if (title == kChangePhoneTitle)
        platform::reportEvent("bangdingshouji_back", "绑定手机_返回");
    else if (title == kFindPasswordTitle)
        platform::reportEvent("zhaohuimima_back", "找回密码_返回");
}

void PhoneVerificationScreen::mousePressEvent(QMouseEvent *event)
{
    // A touch beside the fields ends editing and puts the view back under the bar.
    BaseScreen::mousePressEvent(event);
    // Runs after the base class has handled the press.
    removeFirstRespand();
}

}  // namespace account
