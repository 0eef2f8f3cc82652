#include "account/PasswordChangeScreen.h"

#include "foundation/net/ApiRequest.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WidgetFactory.h"
#include "platform/core/Logging.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/UiClock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace account {

using foundation::net::ApiReply;
using foundation::net::ApiRequest;
using foundation::model::SessionManager;
using shell::BaseScreen;

namespace {

const QString kChangeName = QStringLiteral("repetUserPassword");
const QString kFindName = QStringLiteral("findUserPassword");
const QString kFindPayName = QStringLiteral("findUserPayPassword");
const QString kChangePath = QStringLiteral("~/ubus/services/resetLoginPassPwd");
const QString kFindPath = QStringLiteral("~/ubus/services/userinfo/resetLoginPwd/");
const QString kFindPayPath = QStringLiteral("~/api/user/pay/setpayPwd/");
const QString kSuccessText = QStringLiteral("密码重置成功");
const QString kSamePayPassword = QStringLiteral("新密码与旧密码一致，请重新输入");
constexpr int kFieldHeight = 50;
constexpr int kPopDelayMs = 1000;

QString text(const QJsonObject &reply, const char *key)
{
    const QJsonValue v = reply.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

QString digest(const QString &password) { return SessionManager::saltedPasswordHash(password); }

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
    const bool change = !m_isFindPassword && !m_isFindPayPwd;
    m_buttonText = change ? QStringLiteral("完成") : QStringLiteral("确认");
    m_nextTop = 15;
    if (change) {
        setTitle(QStringLiteral("修改密码"));
        platform::reportEvent("xiugaimima_enter", "修改密码_进入");
        createOldPasswordField();
    } else if (m_isFindPassword) {
        platform::reportEvent("shezhixinmima_enter", "设置新密码_进入");
    }
    createViews();
}

QLineEdit *PasswordChangeScreen::makeField(int tag, int top, const QString &placeholder)
{
    const int width = bgContentView()->width();
    QLineEdit *field = foundation::widgets::createTextFieldWithFrame(
        QRect(0, top, width, kFieldHeight), foundation::style::systemFont(14), placeholder,
        foundation::style::text(), Qt::AlignLeft, Qt::AlignVCenter,
        foundation::widgets::BorderStyle::None, Qt::white, QStringLiteral("登录注册icon1@3x"));
    field->setParent(bgContentView());
    field->setObjectName(QStringLiteral("passwordField%1").arg(tag));
    field->setProperty("tag", tag);
    field->setEchoMode(QLineEdit::Password);
    // The left view is 40 points wide here, narrower than the factory's usual margin.
    field->setTextMargins(40, 0, 0, 0);
    adoptTextField(field);
    connect(field, &QLineEdit::textChanged, this, [this, field] { textFieldDidChange(field); });
    field->show();
    return field;
}

void PasswordChangeScreen::createOldPasswordField()
{
    m_oldField = makeField(kOldPasswordTag, m_nextTop,
                           QStringLiteral("请输入旧密码(6到16个字符，区分大小写)"));
    // The next field overlaps by one point so that the two borders make one line.
    m_nextTop += kFieldHeight - 1;
}

void PasswordChangeScreen::createViews()
{
    m_newField = makeField(kNewPasswordTag, m_nextTop,
                           QStringLiteral("请重新设置密码(6到16个字符，区分大小写)"));
    m_nextTop += kFieldHeight;
    m_confirmField = makeField(kConfirmPasswordTag, m_nextTop, QStringLiteral("请再次输入"));
    m_nextTop += kFieldHeight + 20;

    const int width = bgContentView()->width();
    m_button = foundation::widgets::createButtonWithType(
        foundation::widgets::ButtonType::Custom, QRect(12, m_nextTop, width - 24, 44), m_buttonText,
        Qt::white, this, [this] { alterPwdAction(); });
    m_button->setParent(bgContentView());
    m_button->setObjectName(QStringLiteral("alterPwdButton"));
    m_button->setStyleSheet(m_button->styleSheet().replace(QStringLiteral("border-radius: 4px"),
                                                           QStringLiteral("border-radius: 3px")));
    m_button->show();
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
        return nullptr;
    }
}

void PasswordChangeScreen::textFieldDidChange(QLineEdit *field)
{
    const QString cut = foundation::ui::editRules::cutToLength(field->text(), kMaxLength);
    if (cut != field->text())
        field->setText(cut);
}

void PasswordChangeScreen::alterPwdAction()
{
    if (isLegalOrNot())
        alterUserPassword();
}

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

ApiRequest *PasswordChangeScreen::freshRequest(ApiRequest *&slot)
{
    // Each sending gets its own request object; the button is held disabled meanwhile, so the
    // previous one has nothing left in flight.
    if (slot)
        slot->deleteLater();
    slot = new ApiRequest(this, &PasswordChangeScreen::getUserPwdSuccess,
                          &PasswordChangeScreen::getUserPwdFailed, this);
    return slot;
}

void PasswordChangeScreen::setSending(bool sending)
{
    // A second tap while a password change is in flight would send it twice.
    if (m_button)
        m_button->setEnabled(!sending);
}

void PasswordChangeScreen::findPassword()
{
    if (m_isPostRequest)
        return;
    m_isPostRequest = true;
    setSending(true);
    const QVariantMap body{
        {QStringLiteral("newpwd"), digest(m_newField->text())},
        {QStringLiteral("useraccount"), m_primobile},
    };
    freshRequest(m_findRequest)->addRequestWithUrlString(kFindPath, body, false, true, kFindName);
}

void PasswordChangeScreen::findPayPwd()
{
    SessionManager &login = SessionManager::shared();
    setSending(true);
    const QVariantMap body{
        {QStringLiteral("objId"), QStringLiteral("SetpayPwdRequest")},
        {QStringLiteral("token"), login.userInfoValueForKey(QStringLiteral("token"))},
        {QStringLiteral("data"),
         QVariantMap{
             {QStringLiteral("userid"), login.userInfoValueForKey(QStringLiteral("user_id"))},
             {QStringLiteral("newpaypwd"), digest(m_newField->text())},
         }},
    };
    freshRequest(m_findPayRequest)
        ->addRequestWithUrlString(kFindPayPath, body, false, true, kFindPayName);
}

void PasswordChangeScreen::alterPassword()
{
    setSending(true);
    // The old password is not checked here: the server compares it.
    const QVariantMap body{
        {QStringLiteral("userid"),
         SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id"))},
        {QStringLiteral("newpwd"), digest(m_newField->text())},
        {QStringLiteral("oldpwd"), digest(m_oldField ? m_oldField->text() : QString())},
        {QStringLiteral("type"), QStringLiteral("login")},
    };
    freshRequest(m_alterRequest)
        ->addRequestWithUrlString(kChangePath, body, false, true, kChangeName);
}

void PasswordChangeScreen::succeeded()
{
    foundation::hud::showSuccess(kSuccessText, this);
    platform::UiClock::instance().singleShot(kPopDelayMs, this, [this] { popAction(); });
}

void PasswordChangeScreen::getUserPwdSuccess(const ApiReply &request)
{
    const QString name = request.name();
    if (name != kChangeName && name != kFindName && name != kFindPayName)
        return;
    const QJsonObject reply = QJsonDocument::fromJson(request.responseData()).object();
    platform::UserDefaults &defaults = platform::UserDefaults::standard();

    if (name == kChangeName) {
        if (text(reply, "status") == QLatin1String("ok")) {
            // The sign-in settings keep no password, so there is nothing of them to update.
            succeeded();
            return;
        }
        setSending(false);
        const bool same = m_oldField && m_oldField->text() == m_newField->text();
        foundation::hud::showMessage(same ? QStringLiteral("新旧密码一致，请重新输入!")
                                          : QStringLiteral("密码输入不正确，请再次输入!"),
                                     this);
        return;
    }

    if (name == kFindName) {
        m_isPostRequest = false;
        if (text(reply, "status") == QLatin1String("ok")) {
            defaults.setObject(m_primobile, QLatin1String(SessionManager::kLastAccountKey));
            defaults.synchronize();
            if (m_lookForBackPassWordBlock)
                m_lookForBackPassWordBlock();
            succeeded();
            return;
        }
        setSending(false);
        QString message = text(reply, "Error_msg");
        if (message.isEmpty())
            message = text(reply, "msg");
        if (!message.isEmpty())
            foundation::hud::showMessage(message, this);
        return;
    }

    // The pay password.
    const QString msg = text(reply, "msg");
    if (msg == QStringLiteral("成功")) {
        succeeded();
    } else {
        setSending(false);
        QString message = text(reply, "Error_msg");
        // A refusal without its own text says what "msg" says (shown below when it is the
        // same-password text).
        if (message.isEmpty() && msg != kSamePayPassword)
            message = msg;
        if (!message.isEmpty())
            foundation::hud::showMessage(message, this);
    }
    if (msg == kSamePayPassword)
        foundation::hud::showMessage(msg, this);
}

void PasswordChangeScreen::getUserPwdFailed(const ApiReply &request)
{
    qCInfo(lcNet) << "password request failed" << request.name() << request.errorString();
    m_isPostRequest = false;
    setSending(false);
}

void PasswordChangeScreen::popAction() { backToRootVC(); }

}  // namespace account
