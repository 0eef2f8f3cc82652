/*
 * Builds the screen that binds a new phone number: a number field with the SMS-code button inside
 * it, a code field and a "完成" button. The code button checks the number and calls requestSmsCode.
 * A Sent reply starts the 60-second countdown; a captcha demand opens the popup, whose solved
 * signal resends with the stored captcha answer. "完成" calls changePhoneNumber, and numberChanged
 * hands an accepted verdict to SessionManager before walking the stack back past the verification
 * screens. m_timer and m_num are shared by createTimer, startGetVer, tick and stopTimer:
 * createTimer leaves a paused timer, and startGetVer loads the count before firing it.
 */
#include "account/NewPhoneScreen.h"
#include "account/PhoneVerificationScreen.h"

#include "account/AccountApi.h"
#include "account/RepeatingTimer.h"
#include "account/SmsCodeButton.h"
#include "foundation/model/UiState.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/core/TextChecks.h"
#include "foundation/ui/WidgetFactory.h"
#include "platform/core/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace account {

using foundation::model::UiState;
using foundation::model::SessionManager;
using shell::BaseScreen;
namespace kit = foundation::ui::kit;

namespace {

// Seconds the code button stays locked after a send. tick decrements before it shows the count, so
// the label runs from 59秒 down to 1秒 and the button is freed on the tick that reaches 0.
constexpr int kNewPhoneCountdownSeconds = 60;

// Builds one 50-high row used by both fields. The dialable-characters hint is added to the hints
// the factory already set rather than replacing them.
QLineEdit *rowField(const QString &placeholder)
{
    QLineEdit *field = foundation::widgets::createTextFieldWithFrame(
        QRect(0, 0, 375, 50), foundation::style::systemFont(15), placeholder,
        foundation::style::text(), Qt::AlignLeft, Qt::AlignVCenter,
        foundation::widgets::BorderStyle::None, foundation::style::white());
    kit::style(field, kit::FieldRole::Filled);
    field->setFixedHeight(50);
    field->setClearButtonEnabled(false);
    field->setInputMethodHints(field->inputMethodHints() | Qt::ImhDialableCharactersOnly);
    return field;
}

}  // namespace

NewPhoneScreen::NewPhoneScreen(QWidget *parent) : BaseScreen(parent) {}

NewPhoneScreen::~NewPhoneScreen() = default;

void NewPhoneScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("绑定新手机号"));
    // The base title label is too narrow for six characters: the bar's own title view shows it.
    setNavTitle(this, title());
    platform::Analytics::shared().event(QStringLiteral("huoquyanzhengma_enter"),
                                        QStringLiteral("获取验证码_进入"));
    createViews();
}

void NewPhoneScreen::viewWillDisappear(bool animated)
{
    BaseScreen::viewWillDisappear(animated);
    stopTimer();
}

void NewPhoneScreen::createViews()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);

    m_newTelTextField = rowField(QStringLiteral("输入新的手机号码"));
    m_newTelTextField->setObjectName(QStringLiteral("newTelTextField"));
    // Pasting can overfill the field; the number is cut to its 11 digits as everywhere else.
    foundation::ui::editRules::install(m_newTelTextField,
                                       foundation::ui::editRules::refuseInsertFromAndCut(11));
    m_verBtn = smsCodeButton::make(QStringLiteral("验证码"), QSize(80, 40));
    m_verBtn->setObjectName(QStringLiteral("verBtn"));
    connect(m_verBtn, &QPushButton::clicked, this, [this] { verClick(); });
    // This layout is owned by the field, so the code button sits inside the number field; the
    // stretch pushes it to the right edge, 10 in from it.
    auto *inside = new QHBoxLayout(m_newTelTextField);
    inside->setContentsMargins(0, 0, 10, 0);
    inside->addStretch();
    inside->addWidget(m_verBtn, 0, Qt::AlignVCenter);
    // The right margin of 100 covers the 80-wide button plus its 10 of inset, so typed digits stop
    // before they run under the button.
    m_newTelTextField->setTextMargins(10, 0, 100, 0);
    column->addWidget(m_newTelTextField);

    column->addWidget(kit::separator());  // 0.6 points on the phone

    m_verifyCode = rowField(QStringLiteral("请输入验证码"));
    m_verifyCode->setObjectName(QStringLiteral("verifyCode"));
    foundation::ui::editRules::install(m_verifyCode,
                                       foundation::ui::editRules::refuseInsertFrom(4));
    column->addWidget(m_verifyCode);

    m_doneButton = kit::button(QStringLiteral("完成"), kit::ButtonRole::Primary);
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    connect(m_doneButton, &QPushButton::clicked, this, [this] { nextAction(); });
    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(15, 20, 15, 0);
    buttonRow->addWidget(m_doneButton);
    column->addLayout(buttonRow);
    column->addStretch();

    // Runs after both rows are built, so neither pointer is still null here.
    for (QLineEdit *field : {m_newTelTextField, m_verifyCode}) {
        drawButtonOnKeyBoard(field);
        adoptTextField(field);
    }
}

void NewPhoneScreen::verClick()
{
    // The button is disabled before the check so a second tap cannot start a second send; only an
    // invalid number gives it straight back.
    m_verBtn->setEnabled(false);
    if (!foundation::text::isMobilephone(m_newTelTextField->text())) {
        platform::AlertController::showMessage(QString(), QStringLiteral("手机号码不正确!"));
        m_verBtn->setEnabled(true);
        return;
    }
    sendCode(false);
}

void NewPhoneScreen::repeatGetCode() { sendCode(true); }

void NewPhoneScreen::sendCode(bool afterCaptcha)
{
    // Only the resend after the image captcha carries an answer; a first send goes out with none.
    std::optional<api::CaptchaAnswer> captcha;
    if (afterCaptcha)
        captcha = api::storedCaptchaAnswer();
    // Each send overwrites the handle of the one before in m_getNumPost.
    m_getNumPost = api::requestSmsCode(
        m_newTelTextField->text(), api::CodeBody::Plain, captcha,
        [this](const api::SmsCodeReply &r) {
            if (r.outcome == api::SmsCodeReply::Outcome::Sent) {
                foundation::hud::showMessage(QStringLiteral("发送成功"), this);
                // The countdown starts only once the server confirms the send. The grey colour
                // marks the locked button until tick restores green.
                startGetVer();
                m_verBtn->setEnabled(false);
                smsCodeButton::setColor(m_verBtn, foundation::style::kBorder);
                return;
            }
            // Nothing is under way any more: the button can be tapped again.
            m_verBtn->setEnabled(true);
            stopTimer();
            // The captcha id from the reply is kept in the shared UiState before the popup opens;
            // other outcomes that are not Refused only free the button.
            if (r.outcome == api::SmsCodeReply::Outcome::CaptchaRequired) {
                UiState::shared().setTokenidStr(r.captchaId);
                showCodeAlertView();
            } else if (r.outcome == api::SmsCodeReply::Outcome::Refused) {
                foundation::hud::showMessage(r.message, this);
            }
        });
    // The timer is made, paused, as soon as the request leaves, so a Sent reply only has to load
    // the count and fire it.
    createTimer();
}

void NewPhoneScreen::showCodeAlertView()
{
    // Each solved signal of the popup resends the code through repeatGetCode, this time with the
    // stored captcha answer.
    connect(CaptchaPopup::showOnKeyWindow(), &CaptchaPopup::solved, this,
            &NewPhoneScreen::repeatGetCode);
}

void NewPhoneScreen::createTimer()
{
    // A timer is made only when none exists. An existing timer that is not running is paused
    // again; a running one is left alone, so a countdown under way is never reset here.
    if (!m_timer || !m_timer->isRunning()) {
        if (!m_timer)
            m_timer = new RepeatingTimer(
                1000, [this] { tick(); }, this);
        m_timer->pause();
    }
}

void NewPhoneScreen::startGetVer()
{
    // The count is reloaded before the first fire, so every confirmed send starts a full 60
    // seconds.
    m_num = kNewPhoneCountdownSeconds;
    createTimer();
    m_timer->fireNow();
}

void NewPhoneScreen::tick()
{
    // Worked example: from 60 the first tick shows 59秒. When m_num goes from 1 to 0, the label,
    // the enabled state and the green colour come back and the timer is dropped.
    --m_num;
    if (m_num > 0) {
        m_verBtn->setText(QStringLiteral("%1秒").arg(m_num));
        return;
    }
    m_verBtn->setText(QStringLiteral("验证码"));
    m_verBtn->setEnabled(true);
    smsCodeButton::setColor(m_verBtn, foundation::style::kGreen);
    stopTimer();
}

void NewPhoneScreen::stopTimer()
{
    // Returns early without a timer, so it can run alike on a failed send, at the end of a
    // countdown and when the screen disappears.
    if (!m_timer)
        return;
    m_timer->pause();
    // deleteLater rather than delete, because stopTimer is reached from tick, the timer's own
    // callback. Nulling the pointer lets the next createTimer build a fresh timer.
    m_timer->deleteLater();
    m_timer = nullptr;
}

void NewPhoneScreen::nextAction()
{
    platform::Analytics::shared().event(QStringLiteral("huoquyanzhengma_baocun_click"),
                                        QStringLiteral("获取验证码_保存_点击"));
    // The number changes on the server: no second update while one is under way.
    m_doneButton->setEnabled(false);
    // The new number and the typed code go to the server together; the verdict comes back through
    // numberChanged.
    m_changeTelNum = api::changePhoneNumber(
        m_newTelTextField->text(), m_verifyCode->text(),
        [this](const api::Verdict &verdict) { numberChanged(verdict); });
}

void NewPhoneScreen::alterPhoneNumber()
{
    // Sends m_vercode, not the code field, and shares numberChanged with nextAction.
    m_alterPhoneNumberPost = api::resetPhoneNumber(
        m_newTelTextField->text(), m_vercode,
        [this](const api::Verdict &verdict) { numberChanged(verdict); });
}

void NewPhoneScreen::numberChanged(const api::Verdict &verdict)
{
    // The button is re-enabled on every verdict. Only Refused shows the server message; any other
    // verdict that is not accepted returns without a word.
    m_doneButton->setEnabled(true);
    if (verdict.outcome == api::Verdict::Outcome::Refused)
        foundation::hud::showError(verdict.message, this);
    if (!verdict.accepted())
        return;
    // The session update can finish after the screen is gone, so the callbacks check this guarded
    // pointer before navigating.
    QPointer<NewPhoneScreen> self = this;
    const auto changed = [self] {
        // The teacher is told, on the window, since the screen goes.
        foundation::hud::showSuccess(QStringLiteral("手机号更换成功"));
        if (self)
            self->backToRoadStart();
    };
    SessionManager::shared().phoneNumberChanged(
        m_newTelTextField->text(), changed, [self, changed](const QString &) {
            // Only a refusal of the session has signed the teacher out: the number moved, the
            // teacher signs in with it. The main screen has closed the screens of the session,
            // this one too: then the window says so. Anything else keeps the teacher signed in
            // with the new number, and the sign-in is tried again.
            if (!SessionManager::checkLoginStatus()) {
                foundation::hud::showError(QStringLiteral("手机号已更换，请重新登录"),
                                           self && self->isVisible() ? self.data() : nullptr);
                return;
            }
            changed();
        });
}

void NewPhoneScreen::backToRoadStart()
{
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // Below this screen lie the check of the bound number, and under it the screen the teacher
    // started from (设置).
    const QList<platform::ViewController *> stack = nav->viewControllers();
    // Walks down from this screen, skipping PhoneVerificationScreen entries. For a stack [root, S,
    // verification, this], at starts at 3, steps past 2 and stops at 1, so S is shown.
    qsizetype at = stack.indexOf(this);
    while (--at >= 0 && qobject_cast<PhoneVerificationScreen *>(stack.at(at))) {
    }
    // If this screen is missing, indexOf gives -1 and the loop stops at -2; that case and a stack
    // with only verification screens below both pop to the root.
    if (at >= 0)
        nav->popToViewController(stack.at(at), true);
    else
        nav->popToRootViewController(true);
}

void NewPhoneScreen::backToBeforeView()
{
    BaseScreen::backToBeforeView();
    platform::Analytics::shared().event(QStringLiteral("huoquyanzhengma_back"),
                                        QStringLiteral("获取验证码_返回"));
}

}  // namespace account
