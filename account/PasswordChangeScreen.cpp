/*
 * One screen serves three password flows chosen by two flags: changing the login password with
 * old, new and confirm fields, setting a new login password during recovery (m_isFindPassword),
 * and setting the pay password (m_isFindPayPwd). The flags must be set before viewDidLoad, because
 * createViewsOnce reads them for the title, the button text and whether the old field exists. The
 * button checks the new and confirm fields, sends the request that matches the flow, and stays
 * disabled until the reply. Each flow has its own reply handler that picks the refusal message. A
 * success shows a HUD and, after a delay, pops back, to the nearest sign-in screen after recovery
 * and to the root otherwise.
 */
#include "account/PasswordChangeScreen.h"

#include "account/AccountApi.h"
#include "account/SignInScreen.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WidgetFactory.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace account {

using shell::BaseScreen;
namespace kit = foundation::ui::kit;

namespace {

// This one success text is used by all three flows.
const QString kSuccessText = QStringLiteral("密码重置成功");
// Compared word for word with the server's "msg" in payPasswordAnswered, so it must match the
// server's text exactly.
const QString kSamePayPassword = QStringLiteral("新密码与旧密码一致，请重新输入");
constexpr int kPasswordFieldHeight = 50;
// The pop waits one second so that the success HUD can be seen first.
constexpr int kPopDelayMs = 1000;

}  // namespace

PasswordChangeScreen::PasswordChangeScreen(QWidget *parent) : BaseScreen(parent) {}

PasswordChangeScreen::~PasswordChangeScreen() = default;

void PasswordChangeScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bgScrollView());
    bgScrollView()->show();
    createViewsOnce();
}

void PasswordChangeScreen::createViewsOnce()
{
    // The pay-password flow sets neither title nor event here; only the change flow gets the
    // old-password field.
    const bool change = !m_isFindPassword && !m_isFindPayPwd;
    m_buttonText = change ? QStringLiteral("完成") : QStringLiteral("确认");
    m_column = new QVBoxLayout(bgContentView());
    m_column->setContentsMargins(0, 15, 0, 0);
    m_column->setSpacing(0);
    if (change) {
        setTitle(QStringLiteral("修改密码"));
        platform::reportEvent("xiugaimima_enter", "修改密码_进入");
        createOldPasswordField();
    } else if (m_isFindPassword) {
        platform::reportEvent("shezhixinmima_enter", "设置新密码_进入");
    }
    createViews();
    // The stretch keeps the fields and the button at the top of a tall content view.
    m_column->addStretch();
    // The fields have their places as soon as the screen is built.
    m_column->activate();
}

QLineEdit *PasswordChangeScreen::makeField(int tag, const QString &placeholder)
{
    QLineEdit *field = foundation::widgets::createTextFieldWithFrame(
        QRect(0, 0, bgContentView()->width(), kPasswordFieldHeight), foundation::style::systemFont(14),
        placeholder, foundation::style::text(), Qt::AlignLeft, Qt::AlignVCenter,
        foundation::widgets::BorderStyle::None, foundation::style::white(),
        QStringLiteral("登录注册icon1@3x"));
    field->setParent(bgContentView());
    // Each field gets a distinct name from its tag, for example "passwordField" followed by the
    // new-password tag.
    field->setObjectName(QStringLiteral("passwordField%1").arg(tag));
    field->setProperty("tag", tag);
    field->setFixedHeight(kPasswordFieldHeight);
    field->setEchoMode(QLineEdit::Password);
    // The left view is 40 points wide here, narrower than the factory's usual margin.
    field->setTextMargins(40, 0, 0, 0);
    adoptTextField(field);
    // The field is the sender, so the connection ends when the field is destroyed.
    connect(field, &QLineEdit::textChanged, this, [this, field] { textFieldDidChange(field); });
    m_column->addWidget(field);
    return field;
}

void PasswordChangeScreen::createOldPasswordField()
{
    m_oldField = makeField(kOldPasswordTag, QStringLiteral("请输入旧密码(6到16个字符，区分大小写)"));
    // The next field overlaps by one point so that the two borders make one line.
    m_oldField->setFixedHeight(kPasswordFieldHeight - 1);
}

void PasswordChangeScreen::createViews()
{
    m_newField = makeField(kNewPasswordTag, QStringLiteral("请重新设置密码(6到16个字符，区分大小写)"));
    m_confirmField = makeField(kConfirmPasswordTag, QStringLiteral("请再次输入"));
    // 20 points between the last field and the button row.
    m_column->addSpacing(20);

    m_button = kit::button(m_buttonText, kit::ButtonRole::Primary, bgContentView());
    m_button->setObjectName(QStringLiteral("alterPwdButton"));
    connect(m_button, &QPushButton::clicked, this, [this] { alterPwdAction(); });
    auto *buttonRow = new QHBoxLayout;
    // 12-point side margins keep the button clear of the screen edges, while the fields run edge
    // to edge.
    buttonRow->setContentsMargins(12, 0, 12, 0);
    buttonRow->addWidget(m_button);
    m_column->addLayout(buttonRow);
}

QLineEdit *PasswordChangeScreen::fieldWithTag(int tag) const
{
    switch (tag) {
    case kOldPasswordTag:
        return m_oldField;
    case kNewPasswordTag:
        return m_newField;
    case kConfirmPasswordTag:
        return m_confirmField;
    default:
        // In the two recovery flows the old field is never built, so asking for its tag there
        // gives null too.
        return nullptr;
    }
}

void PasswordChangeScreen::textFieldDidChange(QLineEdit *field)
{
    const QString cut = foundation::ui::editRules::cutToLength(field->text(), kMaxLength);
    // setText fires textChanged again; that second pass finds nothing left to cut, so there is no
    // loop.
    if (cut != field->text())
        field->setText(cut);
}

void PasswordChangeScreen::alterPwdAction()
{
    if (isLegalOrNot())
        alterUserPassword();
}

// The first failing check shows an alert and stops; only the new and confirm fields are checked,
// and their upper length is already enforced while typing. For example, an empty new field gives
// "新密码不能为空!" before the confirm field is looked at.
bool PasswordChangeScreen::isLegalOrNot()
{
    const QString newPassword = m_newField->text();
    const QString confirm = m_confirmField->text();
    auto refuse = [](const QString &title, const QString &message = QString()) {
        platform::AlertController::showMessage(title, message);
        return false;
    };
    if (newPassword.isEmpty())
        return refuse(QStringLiteral("新密码不能为空!"));
    if (newPassword.length() < kMinLength)
        return refuse(QStringLiteral("密码长度不能小于6位!"));
    // Only the plain space character is refused; a tab or other whitespace passes.
    if (newPassword.contains(QLatin1Char(' ')))
        return refuse(QString(), QStringLiteral("密码中不可包含空格!"));
    if (confirm.isEmpty())
        return refuse(QStringLiteral("再次输入密码不能为空!"));
    if (confirm != newPassword)
        return refuse(QStringLiteral("两次密码输入不一致！"));
    return true;
}

void PasswordChangeScreen::alterUserPassword()
{
    // The change event is reported for every flow, including recovery and pay password.
    platform::reportEvent("xiugaimima_wancheng_click", "修改密码_完成_返回");
    if (m_isFindPassword) {
        platform::reportEvent("shezhixinmima_baocun_click", "设置新密码_保存_点击");
        findPassword();
    } else if (m_isFindPayPwd) {
        findPayPwd();
    } else {
        alterPassword();
    }
}

void PasswordChangeScreen::setSending(bool sending)
{
    // A second tap while a password change is in flight would send it twice.
    if (m_button)
        m_button->setEnabled(!sending);
}

void PasswordChangeScreen::findPassword()
{
    // Only the recovery flow has this second guard; resetAnswered clears it whatever the outcome.
    if (m_isPostRequest)
        return;
    m_isPostRequest = true;
    setSending(true);
    // Assigning m_request replaces any request it held before.
    m_request = api::resetLoginPassword(m_primobile, m_newField->text(),
                                        [this](const api::PasswordReply &r) { resetAnswered(r); });
}

void PasswordChangeScreen::findPayPwd()
{
    setSending(true);
    m_request = api::setPayPassword(m_newField->text(),
                                    [this](const api::PasswordReply &r) { payPasswordAnswered(r); });
}

void PasswordChangeScreen::alterPassword()
{
    setSending(true);
    // The old field exists only in the change flow, which is the only flow that reaches this call.
    m_request = api::changeLoginPassword(m_oldField ? m_oldField->text() : QString(),
                                         m_newField->text(),
                                         [this](const api::PasswordReply &r) { changeAnswered(r); });
}

void PasswordChangeScreen::succeeded()
{
    foundation::hud::showSuccess(kSuccessText, this);
    // The button stays disabled after a success, so no second request can go out before the pop.
    platform::UiClock::instance().singleShot(kPopDelayMs, this, [this] { popAction(); });
}

void PasswordChangeScreen::changeAnswered(const api::PasswordReply &reply)
{
    // A transport failure only re-enables the button; no message is shown here.
    if (reply.outcome == api::PasswordReply::Outcome::TransportFailed) {
        setSending(false);
        return;
    }
    if (reply.changed()) {
        // The sign-in settings keep no password, so there is nothing of them to update.
        succeeded();
        return;
    }
    setSending(false);
    // The message is chosen on the device: when the old and new fields hold the same text, for
    // example both "abc123", the same-password text is shown; otherwise the wrong-password text is
    // shown.
    const bool same = m_oldField && m_oldField->text() == m_newField->text();
    foundation::hud::showMessage(same ? QStringLiteral("新旧密码一致，请重新输入!")
                                      : QStringLiteral("密码输入不正确，请再次输入!"),
                                 this);
}

void PasswordChangeScreen::resetAnswered(const api::PasswordReply &reply)
{
    m_isPostRequest = false;
    if (reply.outcome == api::PasswordReply::Outcome::TransportFailed) {
        setSending(false);
        return;
    }
    if (reply.changed()) {
        // The last account stays the last one that signed in: the recovered number is only
        // handed to the sign-in screen the recovery returns to.
        if (m_lookForBackPassWordBlock)
            m_lookForBackPassWordBlock();
        succeeded();
        return;
    }
    setSending(false);
    // The server's errorMsg is preferred, with msg as the fallback; a refusal that carries neither
    // shows nothing.
    const QString message = reply.errorMsg.isEmpty() ? reply.msg : reply.errorMsg;
    if (!message.isEmpty())
        foundation::hud::showMessage(message, this);
}

void PasswordChangeScreen::payPasswordAnswered(const api::PasswordReply &reply)
{
    if (reply.outcome == api::PasswordReply::Outcome::TransportFailed) {
        setSending(false);
        return;
    }
    if (reply.changed()) {
        succeeded();
        return;
    }
    setSending(false);
    QString message = reply.errorMsg;
    // A refusal without its own text says what "msg" says (shown below when it is the
    // same-password text).
    if (message.isEmpty() && reply.msg != kSamePayPassword)
        message = reply.msg;
    if (!message.isEmpty())
        foundation::hud::showMessage(message, this);
    if (reply.msg == kSamePayPassword)
        foundation::hud::showMessage(reply.msg, this);
}

void PasswordChangeScreen::popAction()
{
    // A recovered password is for signing in: the road ends on the sign-in screen it started
    // from (which then asks for the recovered number), wherever that screen was pushed.
    auto *nav = navigationController();
    if (m_isFindPassword && nav) {
        const QList<platform::ViewController *> stack = nav->viewControllers();
        // The stack is searched from the top, so the sign-in screen nearest the top is the one
        // returned to.
        for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
            if (qobject_cast<SignInScreen *>(*it)) {
                nav->popToViewController(*it, true);
                return;
            }
        }
    }
    // Reached in the change and pay-password flows, when there is no navigation controller, or
    // when no sign-in screen is on the stack.
    backToRootVC();
}

}  // namespace account
