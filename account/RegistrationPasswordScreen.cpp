/*
 * Runs the last registration step: two password fields and an optional invitation field. When "完
 * 成" is tapped it checks them, sends the account to api::registerAccount, and then signs in
 * through SessionManager with the earlier phone number and the typed password. m_registered links
 * the two calls. It is set only when the registration reply is accepted, and from then on
 * startRegister skips the checks and the registration and goes straight to signIn. The register
 * button is disabled while either call is out and is enabled again on every reply path that still
 * finds the screen alive. A finished sign-in posts the registration notification and closes the
 * navigation stack.
 */
#include "account/RegistrationPasswordScreen.h"

#include "account/ScreenParts.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Hud.h"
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

namespace {

// After each edit the text is cut to its first `limit` characters.
foundation::ui::editRules::Rule cutTo(int limit)
{
    // The old text is ignored and only the proposed one is cut. Example with the password limit of
    // 16: pasting 20 characters into an empty field keeps the first 16.
    return [limit](const QString &, QString &proposed) {
        proposed = foundation::ui::editRules::cutToLength(proposed, limit);
        return true;
    };
}

// Logs one analytics event. startRegister calls it for an empty password, an empty confirmation
// and a space in the password alike.
void passwordMissing()
{
    platform::Analytics::shared().event(QStringLiteral("passwordSetting_pw_isNul"));
}

}  // namespace

RegistrationPasswordScreen::RegistrationPasswordScreen(const api::Registration &registration,
                                                       QWidget *parent)
    : BaseScreen(parent), m_registration(registration)
{
}

void RegistrationPasswordScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("tianxiemima_enter", "填写密码_进入");
    setTitle(QStringLiteral("设置密码"));
    buildViews();
}

void RegistrationPasswordScreen::buildViews()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);

    QFrame *panel = kit::card();
    kit::cardLayout(panel)->setContentsMargins(0, 0, 0, 0);
    auto *passRow = new kit::FormRow(QStringLiteral("登录注册icon1@3x"),
                                     QStringLiteral("请设置6-16位密码"));
    m_passField = passRow->field();
    m_passField->setObjectName(QStringLiteral("passwordField"));
    auto *confirmRow = new kit::FormRow(QStringLiteral("登录注册icon1@3x"),
                                        QStringLiteral("请再次确认密码"));
    m_confirmField = confirmRow->field();
    m_confirmField->setObjectName(QStringLiteral("confirmField"));
    // Both password fields hide their text and share the 16-character cut. The 6-character minimum
    // is checked only when "完 成" is tapped, not while typing.
    for (QLineEdit *field : {m_passField, m_confirmField}) {
        field->setEchoMode(QLineEdit::Password);
        foundation::ui::editRules::install(field, cutTo(kPasswordLimit));
    }
    auto *inviteRow = new kit::FormRow(QStringLiteral("登录注册icon3@3x"),
                                       QStringLiteral("邀请码(非必填)"));
    inviteRow->setLineVisible(false);
    m_inviteField = inviteRow->field();
    m_inviteField->setObjectName(QStringLiteral("inviteField"));
    // Digits-only is a hint to the input method; the rule enforced here is the cut at 11
    // characters.
    m_inviteField->setInputMethodHints(Qt::ImhDigitsOnly);
    foundation::ui::editRules::install(m_inviteField, cutTo(kInviteLimit));
    drawButtonOnKeyBoard(m_inviteField);
    inviteRow->setTrailing(kit::label(QStringLiteral("(我是被”知屿“用户推荐的)"),
                                      kit::TextRole::Caption));
    for (auto *row : {passRow, confirmRow, inviteRow})
        kit::cardLayout(panel)->addWidget(row);
    column->addWidget(panel);

    auto *actions = new QVBoxLayout;
    actions->setContentsMargins(style::kMargin, 30, style::kMargin, 0);
    m_registerButton = kit::button(QStringLiteral("完 成"));
    m_registerButton->setObjectName(QStringLiteral("registerButton"));
    connect(m_registerButton, &QPushButton::clicked, this, &RegistrationPasswordScreen::startRegister);
    actions->addWidget(m_registerButton);
    column->addLayout(actions);
    column->addStretch();

    for (QLineEdit *field : {m_passField, m_confirmField, m_inviteField})
        adoptTextField(field);
}

void RegistrationPasswordScreen::startRegister()
{
    qCInfo(lcApp) << "完成注册按钮点击事件";
    dismissKeyBoard();
    platform::reportEvent("tianxiemima_wancheng_click", "填写密码_完成_点击");
    // Registered already, the sign-in alone is left to do.
    if (m_registered) {
        signIn();
        return;
    }
    const QString password = m_passField->text();
    const QString confirm = m_confirmField->text();
    // The checks run in this order and the first failure wins. Example: password "abc" with an
    // empty confirmation reports the length, not the empty confirmation. The space test comes
    // after the equality test, so testing confirm there is the same as testing the password.
    QString refusal;
    if (password.isEmpty()) {
        passwordMissing();
        refusal = QStringLiteral("密码不能为空!");
    } else if (password.length() < kPasswordMinimum) {
        refusal = QStringLiteral("密码设置不能少于6位");
    } else if (confirm.isEmpty()) {
        passwordMissing();
        refusal = QStringLiteral("确认密码不能为空!");
    } else if (confirm.length() < kPasswordMinimum) {
        refusal = QStringLiteral("密码设置不能少于6位");
    } else if (confirm != password) {
        refusal = QStringLiteral("两次输入的密码不一致!");
    } else if (confirm.contains(QLatin1Char(' '))) {
        passwordMissing();
        refusal = QStringLiteral("密码中不可包含空格!");
    }
    if (!refusal.isEmpty()) {
        parts::alertMessage(refusal);
        return;
    }

    api::Registration registration = m_registration;
    registration.password = password;
    // A null text is replaced by an empty, non-null string; any other text is sent as typed.
    registration.inviteCode = m_inviteField->text().isNull() ? QStringLiteral("") : m_inviteField->text();
    // The account is made on the server: no second registration while this one is out.
    m_registerButton->setEnabled(false);
    // The HUD may come back null; setProgressHUD stores whatever came back, so the reply can hide
    // it or skip it.
    platform::Hud *hud = platform::Hud::showHUDAddedTo(nullptr, true);
    if (hud) {
        hud->setLabelText(QStringLiteral("注册中..."));
        hud->setDimBackground(true);
    }
    setProgressHUD(hud);
    // The reply may arrive after the screen is gone. The QPointer is null then, and the callback
    // does nothing, not even hide the HUD.
    QPointer<RegistrationPasswordScreen> self(this);
    m_registerCall = api::registerAccount(registration, [self](const api::Verdict &v) {
        if (!self)
            return;
        if (platform::Hud *progress = self->progressHUD())
            progress->hide(true);
        self->setProgressHUD(nullptr);
        self->m_registerButton->setEnabled(true);
        // Only a Refused verdict shows the server's message. Any other outcome that is not
        // accepted ends silently, with the button already enabled again for another try.
        if (v.outcome == api::Verdict::Outcome::Refused) {
            foundation::hud::showMessage(v.message);
            return;
        }
        if (!v.accepted())
            return;
        // Set before signIn, so a failed sign-in leaves the screen in the sign-in-only state.
        self->m_registered = true;
        // The password now belongs to the account: it stays as registered.
        self->m_passField->setReadOnly(true);
        self->m_confirmField->setReadOnly(true);
        self->signIn();
    });
}

void RegistrationPasswordScreen::signIn()
{
    // The button stays off until one of the two sign-in callbacks answers, so a second tap cannot
    // start a parallel sign-in. This also covers the direct entry from startRegister, which did
    // not disable it.
    m_registerButton->setEnabled(false);
    QPointer<RegistrationPasswordScreen> self(this);
    // The password is read from the field because m_registration holds none. The read-only fields
    // keep it equal to what was registered.
    SessionManager::shared().loginWithUsername(
        m_registration.phone, m_passField->text(), true,
        [self] {
            // Logged before the self check, so it appears even when the screen is already gone.
            qCInfo(lcApp) << "注册成功后登陆成功";
            if (!self)
                return;
            self->m_registerButton->setEnabled(true);
            self->registerSuccessed();
        },
        [self](const QString &message) {
            qCInfo(lcApp) << "注册成功后登录失败";
            if (!self)
                return;
            self->m_registerButton->setEnabled(true);
            // Tapping "完 成" again goes through the m_registered branch of startRegister and only
            // repeats this sign-in.
            foundation::hud::showError(
                QStringLiteral("注册成功，登录失败：%1，请点击“完 成”重新登录").arg(message), self);
        });
}

void RegistrationPasswordScreen::registerSuccessed()
{
    // Posted before looking for a navigation controller, so observers hear of the finished
    // registration even when the screen has none.
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kRegistrationFinished);
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // Goes back to the root of this stack first and then dismisses the whole stack, both animated.
    nav->popToRootViewController(true);
    nav->dismissViewController(true);
}

void RegistrationPasswordScreen::backToBeforeView()
{
    platform::reportEvent("tianxiemima_back", "填写密码_返回");
    BaseScreen::backToBeforeView();
}

}  // namespace account
