#include "account/NewPhoneScreen.h"

#include "account/RepeatingTimer.h"
#include "account/SmsCodeButton.h"
#include "account/SmsRequests.h"
#include "foundation/model/UiState.h"
#include "foundation/net/ApiRequest.h"
#include "foundation/net/ReplyEnvelope.h"
#include "foundation/net/ReplyParser.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Style.h"
#include "foundation/core/TextChecks.h"
#include "foundation/ui/WidgetFactory.h"
#include "platform/core/Device.h"
#include "platform/core/NumberText.h"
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
using foundation::net::ApiReply;
using foundation::net::ApiRequest;
using foundation::net::ReplyEnvelope;
using foundation::model::SessionManager;
using shell::BaseScreen;

namespace {

constexpr int kCountdownSeconds = 60;

QLineEdit *rowField(const QString &placeholder)
{
    QLineEdit *field = foundation::widgets::createTextFieldWithFrame(
        QRect(0, 0, 375, 50), foundation::style::systemFont(15), placeholder,
        foundation::style::text(), Qt::AlignLeft, Qt::AlignVCenter,
        foundation::widgets::BorderStyle::None, Qt::white);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; }"));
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
    m_alterPhoneNumberPost = std::make_unique<ApiRequest>(
        this, &NewPhoneScreen::postChangeRequestFinished, &NewPhoneScreen::postChangeRequestFailed);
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
    auto *inside = new QHBoxLayout(m_newTelTextField);
    inside->setContentsMargins(0, 0, 10, 0);
    inside->addStretch();
    inside->addWidget(m_verBtn, 0, Qt::AlignVCenter);
    m_newTelTextField->setTextMargins(10, 0, 100, 0);
    column->addWidget(m_newTelTextField);

    auto *separator = new QWidget;
    separator->setFixedHeight(1);  // 0.6 points on the phone
    separator->setStyleSheet(QStringLiteral("background: #eaeaea;"));
    column->addWidget(separator);

    m_verifyCode = rowField(QStringLiteral("请输入验证码"));
    m_verifyCode->setObjectName(QStringLiteral("verifyCode"));
    foundation::ui::editRules::install(m_verifyCode,
                                       foundation::ui::editRules::refuseInsertFrom(4));
    column->addWidget(m_verifyCode);

    m_doneButton = foundation::widgets::createButtonWithType(
        foundation::widgets::ButtonType::Custom, QRect(0, 0, 345, 44), QStringLiteral("完成"),
        Qt::white, this, [this] { nextAction(); });
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    m_doneButton->setFixedHeight(44);
    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(15, 20, 15, 0);
    buttonRow->addWidget(m_doneButton);
    column->addLayout(buttonRow);
    column->addStretch();

    for (QLineEdit *field : {m_newTelTextField, m_verifyCode}) {
        drawButtonOnKeyBoard(field);
        adoptTextField(field);
    }
}

void NewPhoneScreen::verClick()
{
    m_verBtn->setEnabled(false);
    if (!foundation::text::isMobilephone(m_newTelTextField->text())) {
        platform::AlertController::showMessage(QString(), QStringLiteral("手机号码不正确!"));
        m_verBtn->setEnabled(true);
        return;
    }
    sendCode(smsRequests::plainCodeRequest(m_newTelTextField->text()));
}

void NewPhoneScreen::repeatGetCode()
{
    QVariantMap body = smsRequests::codeRequestAfterCaptcha(m_newTelTextField->text());
    sendCode(body);
}

void NewPhoneScreen::sendCode(const QVariantMap &body)
{
    m_getNumPost = std::make_unique<ApiRequest>(this, &NewPhoneScreen::postChangeRequestFinished,
                                                &NewPhoneScreen::postChangeRequestFailed);
    m_getNumPost->addRequestWithUrlString(QString::fromLatin1(smsRequests::kObtainCodePath), body,
                                          false, true, QStringLiteral("getNumber"));
    createTimer();
}

void NewPhoneScreen::showCodeAlertView()
{
    connect(CaptchaPopup::showOnKeyWindow(), &CaptchaPopup::solved, this,
            &NewPhoneScreen::repeatGetCode);
}

void NewPhoneScreen::createTimer()
{
    if (!m_timer || !m_timer->isRunning()) {
        if (!m_timer)
            m_timer = new RepeatingTimer(
                1000, [this] { tick(); }, this);
        m_timer->pause();
    }
}

void NewPhoneScreen::startGetVer()
{
    m_num = kCountdownSeconds;
    createTimer();
    m_timer->fireNow();
}

void NewPhoneScreen::tick()
{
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
    if (!m_timer)
        return;
    m_timer->pause();
    m_timer->deleteLater();
    m_timer = nullptr;
}

void NewPhoneScreen::nextAction()
{
    platform::Analytics::shared().event(QStringLiteral("huoquyanzhengma_baocun_click"),
                                        QStringLiteral("获取验证码_保存_点击"));
    // The number changes on the server: no second update while one is under way.
    m_doneButton->setEnabled(false);
    m_changeTelNum = std::make_unique<ApiRequest>(this, &NewPhoneScreen::postChangeRequestFinished,
                                                  &NewPhoneScreen::postChangeRequestFailed);
    const QVariantMap body{{"data", QVariantMap{{"user_account", m_newTelTextField->text()},
                                                {"remark", m_verifyCode->text()},
                                                {"idcardnum", "0"},
                                                {"achievenum", "0"}}},
                           {"fromid", "ios"},
                           {"objId", "UserAccountVO"},
                           {"token", SessionManager::shared().userInfoValueForKey("token")},
                           {"yid", smsRequests::deviceId()},
                           {"version", ""}};
    m_changeTelNum->addRequestWithUrlString(QStringLiteral("~/ubus/services/update/useraccount"),
                                            body, false, true, QStringLiteral("getNewPhoneNumber"));
}

void NewPhoneScreen::alterPhoneNumber()
{
    SessionManager &login = SessionManager::shared();
    QString account = login.userInfoValueForKey("userAccount");
    if (account.isEmpty())
        account = login.userInfoValueForKey("user_account");
    const QVariantMap body{
        {"objId", "ResetPhoneNumVO"},
        {"yid", smsRequests::deviceId()},
        {"token", login.userInfoValueForKey("token")},
        {"data", QVariantMap{{"origphoneno", login.userInfoValueForKey("priMobile")},
                             {"newphoneno", m_newTelTextField->text()},
                             {"vercode", m_vercode},
                             {"useraccount", account},
                             {"phonetype", "teacher"}}}};
    m_alterPhoneNumberPost->addRequestWithUrlString(
        QStringLiteral("~/ubus/services/userinfo/resetPhonenum/"), body, false, true,
        QStringLiteral("getNewPhoneNumber"));
}

void NewPhoneScreen::postChangeRequestFinished(const ApiReply &request)
{
    if (request.name() == QLatin1String("getNumber")) {
        ReplyEnvelope model;
        QVariantMap envelope;
        if (!foundation::net::parseEnvelope(request.responseData(), &model, &envelope))
            return;
        const QString code = platform::valueText(envelope.value("code"));
        if (code == QLatin1String("2001")) {
            foundation::hud::showMessage(QStringLiteral("发送成功"), this);
            startGetVer();
            m_verBtn->setEnabled(false);
            smsCodeButton::setColor(m_verBtn, "#cdcdcd");
            return;
        }
        m_verBtn->setEnabled(true);
        stopTimer();
        if (code == QLatin1String("5555")) {
            UiState::shared().setTokenidStr(platform::valueText(envelope.value("data")));
            showCodeAlertView();
        } else {
            foundation::hud::showMessage(envelope.value("msg").toString(), this);
        }
        return;
    }
    m_doneButton->setEnabled(true);
    QPointer<NewPhoneScreen> self = this;
    foundation::net::parseReply(
        request, QStringLiteral("getNewPhoneNumber"),
        [self](const QVariantList &) {
            SessionManager &login = SessionManager::shared();
            login.loginWithToken(
                login.userInfoValueForKey("token"),
                [self] {
                    if (self && self->navigationController())
                        self->navigationController()->popToRootViewController(true);
                },
                [](const QString &) { SessionManager::shared().clearLoginInfo(); });
        },
        [this](const QString &msg) { foundation::hud::showError(msg, this); });
}

void NewPhoneScreen::postChangeRequestFailed(const ApiReply &request)
{
    // A failed send leaves nothing under way: the button can be tapped again.
    if (request.name() == QLatin1String("getNumber")) {
        m_verBtn->setEnabled(true);
        stopTimer();
    } else {
        m_doneButton->setEnabled(true);
    }
}

void NewPhoneScreen::backToBeforeView()
{
    BaseScreen::backToBeforeView();
    platform::Analytics::shared().event(QStringLiteral("huoquyanzhengma_back"),
                                        QStringLiteral("获取验证码_返回"));
}

}  // namespace account
