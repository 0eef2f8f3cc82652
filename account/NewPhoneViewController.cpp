/*
 * Builds the same new-number screen on KWPostRequest objects: a number field with the code button
 * inside it, a code field and a "完成" button. Every request is built with the same pair of
 * handlers, postAlterRequestFinished and postAlterRequestFailed, and these handlers pick a branch
 * by request name. "getNumber" is the SMS-code send: its reply starts the 60-second countdown,
 * opens the image captcha, or shows the server message. "getNewPhoneNumber" is used by both
 * number-changing requests: success signs in again with the stored token and pops to the root.
 * m_timer and m_num are shared by createTimer, startGetVer, tick and stopTimer.
 */
#include "account/NewPhoneViewController.h"

#include "foundation/ui/KWEditRule.h"
#include "account/KWRepeatingTimer.h"
#include "account/SmsCodeButton.h"
#include "account/SmsRequests.h"
#include "foundation/model/KWUserData.h"
#include "foundation/net/KWBasicMethodParser.h"
#include "foundation/net/KWLoginManager.h"
#include "foundation/net/KWPostRequest.h"
#include "foundation/net/KWResposeModel.h"
#include "foundation/ui/HudAdd.h"
#include "foundation/ui/KWBasicFactory.h"
#include "foundation/ui/KWStyle.h"
#include "foundation/ui/NSStringCheck.h"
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

namespace {

// tick decrements before it shows the count, so the label runs from 59秒 to 1秒 and the button is
// freed when the count reaches 0.
constexpr int kCountdownSeconds = 60;

// One 50-high row for both fields; the stylesheet sets a white background with no border.
QLineEdit *rowField(const QString &placeholder)
{
    QLineEdit *field = KWBasicFactory::createTextFieldWithFrame(
        QRect(0, 0, 375, 50), KWStyle::systemFont(15), placeholder, KWStyle::text(),
        Qt::AlignLeft, Qt::AlignVCenter, KWBasicFactory::BorderStyle::None, Qt::white);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; }"));
    field->setFixedHeight(50);
    field->setClearButtonEnabled(false);
    field->setInputMethodHints(field->inputMethodHints() | Qt::ImhDialableCharactersOnly);
    return field;
}

}  // namespace

NewPhoneViewController::NewPhoneViewController(QWidget *parent) : KWBasicViewController(parent) {}

NewPhoneViewController::~NewPhoneViewController() = default;

void NewPhoneViewController::viewDidLoad()
{
    KWBasicViewController::viewDidLoad();
    setTitle(QStringLiteral("绑定新手机号"));
    // The base title label is too narrow for six characters: the bar's own title view shows it.
    setNavTitle(this, title());
    platform::Analytics::shared().event(QStringLiteral("huoquyanzhengma_enter"),
                                        QStringLiteral("获取验证码_进入"));
    // Made once at load, so alterPhoneNumber needs viewDidLoad to have run first.
    m_alterPhoneNumberPost = std::make_unique<KWPostRequest>(
        this, &NewPhoneViewController::postAlterRequestFinished,
        &NewPhoneViewController::postAlterRequestFailed);
    creatViews();
}

void NewPhoneViewController::viewWillDisappear(bool animated)
{
    KWBasicViewController::viewWillDisappear(animated);
    stopTimer();
}

void NewPhoneViewController::creatViews()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);

    m_newTelTextField = rowField(QStringLiteral("输入新的手机号码"));
    m_newTelTextField->setObjectName(QStringLiteral("newTelTextField"));
    // Pasting can overfill the field; the number is cut to its 11 digits as everywhere else.
    KWEditRule::install(m_newTelTextField, KWEditRule::refuseInsertFromAndCut(11));
    m_verBtn = SmsCodeButton::make(QStringLiteral("验证码"), QSize(80, 40));
    m_verBtn->setObjectName(QStringLiteral("verBtn"));
    connect(m_verBtn, &QPushButton::clicked, this, [this] { verClick(); });
    // A layout owned by the field puts the code button inside it, pushed right by the stretch to
    // 10 from the edge.
    auto *inside = new QHBoxLayout(m_newTelTextField);
    inside->setContentsMargins(0, 0, 10, 0);
    inside->addStretch();
    inside->addWidget(m_verBtn, 0, Qt::AlignVCenter);
    // The right margin of 100 covers the 80-wide button plus its 10 of inset, so typed digits stop
    // before the button.
    m_newTelTextField->setTextMargins(10, 0, 100, 0);
    column->addWidget(m_newTelTextField);

    // A 1-high grey strip between the two rows.
    auto *separator = new QWidget;
    separator->setFixedHeight(1);  // 0.6 points on the phone
    separator->setStyleSheet(QStringLiteral("background: #eaeaea;"));
    column->addWidget(separator);

    m_verifyCode = rowField(QStringLiteral("请输入验证码"));
    m_verifyCode->setObjectName(QStringLiteral("verifyCode"));
    KWEditRule::install(m_verifyCode, KWEditRule::refuseInsertFrom(4));
    column->addWidget(m_verifyCode);

    // The factory wires the tap to nextAction.
    m_doneButton = KWBasicFactory::createButtonWithType(
        KWBasicFactory::ButtonType::Custom, QRect(0, 0, 345, 44), QStringLiteral("完成"),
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

void NewPhoneViewController::verClick()
{
    // The button is disabled before the check so a second tap cannot send twice; only an invalid
    // number gives it straight back.
    m_verBtn->setEnabled(false);
    if (!NSStringCheck::isMobilephone(m_newTelTextField->text())) {
        platform::AlertController::showMessage(QString(), QStringLiteral("手机号码不正确!"));
        m_verBtn->setEnabled(true);
        return;
    }
    sendCode(SmsRequests::plainCodeRequest(m_newTelTextField->text()));
}

// The resend after the image captcha; its body comes from codeRequestAfterCaptcha rather than the
// plain request.
void NewPhoneViewController::repeatGetCode()
{
    QVariantMap body = SmsRequests::codeRequestAfterCaptcha(m_newTelTextField->text());
    sendCode(body);
}

void NewPhoneViewController::sendCode(const QVariantMap &body)
{
    // Each send builds a new request and replaces the one before. The name "getNumber" routes its
    // reply to the code branch of both handlers.
    m_getNumPost = std::make_unique<KWPostRequest>(
        this, &NewPhoneViewController::postAlterRequestFinished,
        &NewPhoneViewController::postAlterRequestFailed);
    m_getNumPost->addRequestWithUrlString(QString::fromLatin1(SmsRequests::kObtainCodePath), body,
                                          false, true, QStringLiteral("getNumber"));
    // Made paused now, so a successful reply only has to load the count and fire it.
    createTimer();
}

void NewPhoneViewController::showCodeAlertView()
{
    ImageVerificationCView::showOnKeyWindow(this);
}

void NewPhoneViewController::createTimer()
{
    // A timer is made only when none exists. A stopped one is paused again and a running one is
    // left alone, so a countdown under way is not reset here.
    if (!m_timer || !m_timer->isRunning()) {
        if (!m_timer)
            m_timer = new KWRepeatingTimer(1000, [this] { tick(); }, this);
        m_timer->pause();
    }
}

void NewPhoneViewController::startGetVer()
{
    // The count is reloaded before the first fire, so each confirmed send starts a full 60
    // seconds.
    m_num = kCountdownSeconds;
    createTimer();
    m_timer->fireNow();
}

void NewPhoneViewController::tick()
{
    // Worked example: from 60 the first tick shows 59秒; when m_num goes from 1 to 0, the label,
    // the enabled state and green come back and the timer is dropped.
    --m_num;
    if (m_num > 0) {
        m_verBtn->setText(QStringLiteral("%1秒").arg(m_num));
        return;
    }
    m_verBtn->setText(QStringLiteral("验证码"));
    m_verBtn->setEnabled(true);
    SmsCodeButton::setColor(m_verBtn, KWStyle::kGreen);
    stopTimer();
}

void NewPhoneViewController::stopTimer()
{
    // Returns early without a timer, so a failed send, the end of a countdown and leaving the
    // screen can all call it.
    if (!m_timer)
        return;
    m_timer->pause();
    // deleteLater because this can run inside tick, the timer's own callback. The null pointer
    // lets the next createTimer build a fresh timer.
    m_timer->deleteLater();
    m_timer = nullptr;
}

void NewPhoneViewController::nextAction()
{
    platform::Analytics::shared().event(QStringLiteral("huoquyanzhengma_baocun_click"),
                                        QStringLiteral("获取验证码_保存_点击"));
    // The number changes on the server: no second update while one is under way.
    m_doneButton->setEnabled(false);
    // Named "getNewPhoneNumber", so the reply goes to the number-change branch.
    m_changeTelNum = std::make_unique<KWPostRequest>(
        this, &NewPhoneViewController::postAlterRequestFinished,
        &NewPhoneViewController::postAlterRequestFailed);
    // The new number is sent as user_account and the typed code as remark, beside two fixed "0"
    // fields and an empty version.
    const QVariantMap body{
        {"data", QVariantMap{{"user_account", m_newTelTextField->text()},
                             {"remark", m_verifyCode->text()},
                             {"idcardnum", "0"},
                             {"achievenum", "0"}}},
        {"fromid", "ios"},
        {"objId", "UserAccountVO"},
        {"token", KWLoginManager::shareManager().userInfoValueForKey("token")},
        {"yid", SmsRequests::deviceId()},
        {"version", ""}};
    m_changeTelNum->addRequestWithUrlString(QStringLiteral("~/ubus/services/update/useraccount"),
                                            body, false, true,
                                            QStringLiteral("getNewPhoneNumber"));
}

void NewPhoneViewController::alterPhoneNumber()
{
    KWLoginManager &login = KWLoginManager::shareManager();
    // The account comes from "userAccount", falling back to "user_account" when that is empty.
    QString account = login.userInfoValueForKey("userAccount");
    if (account.isEmpty())
        account = login.userInfoValueForKey("user_account");
    const QVariantMap body{
        {"objId", "ResetPhoneNumVO"},
        {"yid", SmsRequests::deviceId()},
        {"token", login.userInfoValueForKey("token")},
        {"data", QVariantMap{{"origphoneno", login.userInfoValueForKey("priMobile")},
                             {"newphoneno", m_newTelTextField->text()},
                             {"vercode", m_vercode},
                             {"useraccount", account},
                             {"phonetype", "teacher"}}}};
    // Uses the same name as nextAction, so its reply takes the same success path.
    m_alterPhoneNumberPost->addRequestWithUrlString(
        QStringLiteral("~/ubus/services/userinfo/resetPhonenum/"), body, false, true,
        QStringLiteral("getNewPhoneNumber"));
}

void NewPhoneViewController::postAlterRequestFinished(const KWHttpRequest &request)
{
    // Only the code send goes through this branch; every other name is treated as a number change.
    if (request.name() == QLatin1String("getNumber")) {
        KWResposeModel model;
        QVariantMap envelope;
        // An envelope that does not parse ends the handling with nothing changed.
        if (!KWBasicMethod::parseEnvelope(request.responseData(), &model, &envelope))
            return;
        const QString code = platform::valueText(envelope.value("code"));
        // On "2001" the send counts as done: message, countdown, and the button locked and grey
        // until tick frees it.
        if (code == QLatin1String("2001")) {
            HudAdd::showMessag(QStringLiteral("发送成功"), this);
            startGetVer();
            m_verBtn->setEnabled(false);
            SmsCodeButton::setColor(m_verBtn, "#cdcdcd");
            return;
        }
        // Any other code frees the button and drops the paused timer before deciding what to show.
        m_verBtn->setEnabled(true);
        stopTimer();
        if (code == QLatin1String("5555")) {
            // On "5555" the reply's data is stored as the token id in the shared user data before
            // the captcha popup opens.
            KWUserData::sharedUserData().setTokenidStr(platform::valueText(envelope.value("data")));
            showCodeAlertView();
        } else {
            HudAdd::showMessag(envelope.value("msg").toString(), this);
        }
        return;
    }
    // The done button is re-enabled before parsing, so every outcome of a change frees it.
    m_doneButton->setEnabled(true);
    QPointer<NewPhoneViewController> self = this;
    KWBasicMethod::parseResposeModelWithRequest(
        request, QStringLiteral("getNewPhoneNumber"),
        [self](const QVariantList &) {
            KWLoginManager &login = KWLoginManager::shareManager();
            // Signs in again with the stored token. Success pops to the root; failure clears the
            // stored login info.
            login.loginWithToken(
                login.userInfoValueForKey("token"),
                [self] {
                    // The guarded pointer keeps a screen that is already gone from being
                    // navigated.
                    if (self && self->navigationController())
                        self->navigationController()->popToRootViewController(true);
                },
                [](const QString &) { KWLoginManager::shareManager().clearLoginInfo(); });
        },
        [this](const QString &msg) { HudAdd::showError(msg, this); });
}

void NewPhoneViewController::postAlterRequestFailed(const KWHttpRequest &request)
{
    // A failed send leaves nothing under way: the button can be tapped again.
    if (request.name() == QLatin1String("getNumber")) {
        m_verBtn->setEnabled(true);
        stopTimer();
    } else {
        m_doneButton->setEnabled(true);
    }
}

void NewPhoneViewController::backToBeforeView()
{
    KWBasicViewController::backToBeforeView();
    platform::Analytics::shared().event(QStringLiteral("huoquyanzhengma_back"),
                                        QStringLiteral("获取验证码_返回"));
}
