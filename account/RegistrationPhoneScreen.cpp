/*
 * Runs the first registration step: a form of phone number, nickname, gender toggle, read-only
 * city row and agreement box, plus the code request that leads to the code step. The city arrives
 * only through the area-chosen notification observed from viewDidLoad, which fills the shown
 * title, m_areaId and m_cityId. "下一步" validates, raises the loading overlay and calls sendCode.
 * codeAnswered then opens RegistrationCodeScreen with a Registration built from the fields, opens
 * the captcha popup whose solved signal re-sends through repeatGetCode, or shows an error.
 * m_loading records whether the overlay is up, because a re-send after the captcha does not raise
 * it.
 */
#include "account/RegistrationPhoneScreen.h"

#include "account/AccountApi.h"
#include "account/AreaChooserScreen.h"
#include "account/CaptchaPopup.h"
#include "account/RegistrationCodeScreen.h"
#include "account/ScreenParts.h"
#include "foundation/core/TextChecks.h"
#include "foundation/model/UiState.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace account {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::model::UiState;

namespace {

// A picture button that shows its second picture while it is checked.
void makeToggle(QPushButton *button, const QString &off, const QString &on)
{
    // The Off picture shows while unchecked and the On picture while checked. setCheckable lets
    // clicks flip the state and emit toggled.
    QIcon icon;
    icon.addPixmap(foundation::images::imageNamed(off), QIcon::Normal, QIcon::Off);
    icon.addPixmap(foundation::images::imageNamed(on), QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    button->setCheckable(true);
}

}  // namespace

RegistrationPhoneScreen::RegistrationPhoneScreen(QWidget *parent) : BaseScreen(parent) {}

void RegistrationPhoneScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("注册"));
    // Uses a copy of the palette with a white window color; autofill makes the screen paint it
    // behind the rows.
    QPalette white = palette();
    white.setColor(QPalette::Window, style::white());
    setPalette(white);
    setAutoFillBackground(true);
    buildViews();
    // Whoever posts it: the area chooser names the registration screen, or nothing.
    platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(api::kAreaChosenNotification), this,
        [this](const platform::Notification &n) { areaChosen(n.userInfo); });
    platform::reportEvent("tianxieshoujihao_enter", "填写手机号_进入");
}

void RegistrationPhoneScreen::buildViews()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);

    auto *phoneRow = new kit::FormRow(QStringLiteral("登录注册icon2@3x"),
                                      QStringLiteral("请填写手机号"));
    m_phoneField = phoneRow->field();
    m_phoneField->setObjectName(QStringLiteral("phoneField"));
    m_phoneField->setInputMethodHints(Qt::ImhDigitsOnly);
    // The phone field gets a rule bound to kPhoneLength (11), and the nickname field below gets a
    // different rule bound to 16.
    foundation::ui::editRules::install(m_phoneField,
                                       foundation::ui::editRules::refuseInsertFromAndCut(kPhoneLength));
    drawButtonOnKeyBoard(m_phoneField);
    column->addWidget(phoneRow);

    auto *nicknameRow = new kit::FormRow(QStringLiteral("登录注册icon4@3x"),
                                         QStringLiteral("请填写昵称"));
    m_nicknameField = nicknameRow->field();
    m_nicknameField->setObjectName(QStringLiteral("nicknameField"));
    foundation::ui::editRules::install(m_nicknameField,
                                       foundation::ui::editRules::refuseInsertFrom(kNicknameLimit));
    m_sexButton = kit::iconButton(QStringLiteral("男女tab1@2x"), QStringLiteral("性别"));
    m_sexButton->setObjectName(QStringLiteral("sexButton"));
    makeToggle(m_sexButton, QStringLiteral("男女tab1@2x"), QStringLiteral("男女tab2@2x"));
    // Each toggle mirrors the checked state into m_sex: checked, with the second picture shown,
    // means female.
    connect(m_sexButton, &QPushButton::toggled, this, [this](bool female) { m_sex = female; });
    nicknameRow->setTrailing(m_sexButton);
    column->addWidget(nicknameRow);

    auto *cityRow = new kit::FormRow(QStringLiteral("登录注册icon5@3x"),
                                     QStringLiteral("请选择城市"));
    m_cityRow = cityRow;
    m_cityField = cityRow->field();
    m_cityField->setObjectName(QStringLiteral("cityField"));
    // Read-only and without focus, so no keyboard opens; the text is set only by areaChosen.
    m_cityField->setReadOnly(true);
    m_cityField->setFocusPolicy(Qt::NoFocus);
    auto *arrow = new QLabel;
    arrow->setPixmap(foundation::images::imageNamed(QStringLiteral("右箭头")));
    cityRow->setTrailing(arrow);
    // A clear layer over the whole row takes its taps: the field is never typed into. It lies
    // over the kit row's own layout, so it follows the row's size by hand (eventFilter).
    m_cityButton = kit::button(QString(), kit::ButtonRole::Plain, cityRow);
    m_cityButton->setObjectName(QStringLiteral("cityButton"));
    m_cityButton->setAccessibleName(QStringLiteral("请选择城市"));
    // With ignored sizes the row's layout never resizes the button. raise puts it above the field
    // and the arrow, so taps land on the button.
    m_cityButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_cityButton->setGeometry(cityRow->rect());
    m_cityButton->raise();
    cityRow->installEventFilter(this);
    connect(m_cityButton, &QPushButton::clicked, this, &RegistrationPhoneScreen::chooseCityClicked);
    column->addWidget(cityRow);

    auto *actions = new QVBoxLayout;
    actions->setContentsMargins(style::kMargin, 30, style::kMargin, 0);
    actions->setSpacing(15);
    m_nextButton = kit::button(QStringLiteral("下一步"));
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    connect(m_nextButton, &QPushButton::clicked, this, &RegistrationPhoneScreen::nextStepBtnClick);
    actions->addWidget(m_nextButton);

    auto *agreement = new QHBoxLayout;
    agreement->setSpacing(6);
    m_agreementBox = kit::iconButton(QStringLiteral("多选2@3x.png"),
                                     QStringLiteral("同意使用条款和隐私政策"), QSize(20, 20));
    m_agreementBox->setObjectName(QStringLiteral("agreementBox"));
    makeToggle(m_agreementBox, QStringLiteral("多选2@3x.png"), QStringLiteral("多选1@3x.png"));
    // Starts checked, so the agreement check in nextStepBtnClick passes unless the user unticks
    // it.
    m_agreementBox->setChecked(true);
    agreement->addWidget(m_agreementBox);
    agreement->addWidget(kit::label(QStringLiteral("我已看过并同意知屿"), kit::TextRole::Caption));
    m_termsButton = kit::button(QStringLiteral("《使用条款和隐私政策》"), kit::ButtonRole::Text);
    m_termsButton->setObjectName(QStringLiteral("termsButton"));
    connect(m_termsButton, &QPushButton::clicked, this, [this] {
        // The user terms, a page of the wallet's agreements, when this build has it.
        platform::NavigationController *nav = navigationController();
        if (!nav)
            return;
        if (platform::ViewController *terms = shell::ScreenFactory::make(shell::screenNames::kUserTerms))
            nav->pushViewController(terms, true);
    });
    agreement->addWidget(m_termsButton);
    agreement->addStretch();
    actions->addLayout(agreement);
    column->addLayout(actions);
    column->addStretch();

    for (QLineEdit *field : {m_phoneField, m_nicknameField})
        adoptTextField(field);
}

bool RegistrationPhoneScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts only to resizes of the city row. Every event still goes on to BaseScreen, so nothing
    // is swallowed here.
    if (watched == m_cityRow && event->type() == QEvent::Resize)
        m_cityButton->setGeometry(m_cityRow->rect());
    return BaseScreen::eventFilter(watched, event);
}

void RegistrationPhoneScreen::chooseCityClicked()
{
    // The chooser starts at the root id. Its answer reaches areaChosen through the observer, not
    // as a return value. Without a navigation controller the chooser is deleted at once, because
    // nothing would hold it.
    auto *chooser = new AreaChooserScreen;
    chooser->setParentID(QString::fromLatin1(AreaChooserScreen::kRootId));
    chooser->setTitle(QStringLiteral("选择城市"));
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(chooser, true);
    else
        delete chooser;
}

void RegistrationPhoneScreen::areaChosen(const QVariantMap &userInfo)
{
    // cityId is optional in the choice, and a missing one is stored as an empty string. The title
    // and areaId are taken as they come.
    const api::AreaChoice choice = api::readAreaChoice(userInfo);
    m_cityField->setText(choice.title);
    m_areaId = choice.areaId;
    m_cityId = choice.cityId.value_or(QString());
}

void RegistrationPhoneScreen::nextStepBtnClick()
{
    dismissKeyBoard();
    platform::reportEvent("tianxieshoujihao_xiayibu_click", "填写手机号_下一步_点击");
    const QString phone = m_phoneField->text();
    const QString nickname = m_nicknameField->text();
    QString refusal;
    // The first failing check wins, and its text becomes a single alert. Examples: a one-character
    // nickname such as "李" is refused as too short, while "李老师" passes. An empty m_areaId, before
    // any city was chosen, has length 0 and is refused with "请选择城市".
    if (phone.isEmpty())
        refusal = QStringLiteral("手机号不能为空!");
    else if (!foundation::text::isMobilephone(phone))
        refusal = QStringLiteral("请输入正确的手机号码!");
    else if (nickname.isEmpty())
        refusal = QStringLiteral("昵称不能为空!");
    else if (nickname.length() == 1)
        refusal = QStringLiteral("昵称的长度不能小于两位!");
    else if (nickname.length() > kNicknameLimit)
        refusal = QStringLiteral("昵称的长度不能大于16!");
    else if (nickname.contains(QLatin1Char(' ')))
        refusal = QStringLiteral("昵称不能有空格!");
    // A code shorter than six digits has no province in it: no usable place was chosen.
    else if (m_areaId.length() < 6)
        refusal = QStringLiteral("请选择城市");
    else if (!m_agreementBox->isChecked())
        refusal = QStringLiteral("您没有同意我们的用户协议!");
    if (!refusal.isEmpty()) {
        parts::alertMessage(refusal);
        return;
    }
    // The overlay takes the screen's touches until the answer: no second send meanwhile.
    m_loading = true;
    foundation::ui::showLoading(this);
    // The first send carries no captcha answer; only repeatGetCode adds one.
    sendCode(false);
}

void RegistrationPhoneScreen::repeatGetCode() { sendCode(true); }

void RegistrationPhoneScreen::sendCode(bool withCaptcha)
{
    // A reply that arrives after the screen is gone is dropped. m_codeCall is reassigned on each
    // send, so it holds the newest call.
    QPointer<RegistrationPhoneScreen> self(this);
    // withCaptcha chooses between the stored captcha answer and no answer at all.
    // std::optional(...) deduces its type from what storedCaptchaAnswer returns.
    m_codeCall = api::requestSmsCode(
        m_phoneField->text(), api::CodeBody::Plain,
        withCaptcha ? std::optional(api::storedCaptchaAnswer()) : std::nullopt,
        [self](const api::SmsCodeReply &reply) {
            if (self)
                self->codeAnswered(reply);
        });
}

void RegistrationPhoneScreen::codeAnswered(const api::SmsCodeReply &reply)
{
    // A captcha re-send never raised the overlay, so the overlay is hidden only when
    // nextStepBtnClick put it up. Clearing m_loading keeps a later reply from hiding it twice.
    if (m_loading) {
        m_loading = false;
        foundation::ui::hideLoading(this);
    }
    switch (reply.outcome) {
    case api::SmsCodeReply::Outcome::Sent: {
        // smsCode is left unset here. The phone, nickname, gender and place are read again from
        // the fields and members at reply time.
        api::Registration registration;
        registration.phone = m_phoneField->text();
        registration.nickname = m_nicknameField->text();
        registration.female = m_sex;
        registration.areaId = m_areaId;
        registration.cityId = m_cityId;
        // When there is no navigation controller to push it onto, the new screen is deleted at
        // once.
        auto *next = new RegistrationCodeScreen(registration);
        if (platform::NavigationController *nav = navigationController())
            nav->pushViewController(next, true);
        else
            delete next;
        break;
    }
    case api::SmsCodeReply::Outcome::CaptchaRequired: {
        // The captcha id goes into the shared UiState before the popup shows. When solved fires,
        // repeatGetCode sends again with the stored answer, and that reply comes back through this
        // same switch.
        UiState::shared().setTokenidStr(reply.captchaId);
        connect(CaptchaPopup::showOnKeyWindow(), &CaptchaPopup::solved, this,
                &RegistrationPhoneScreen::repeatGetCode);
        break;
    }
    case api::SmsCodeReply::Outcome::Refused:
    case api::SmsCodeReply::Outcome::NotAnswered:
        // Both outcomes show the server's message as an error on this screen, or a generic message
        // when the server's is empty. TransportFailed instead shows a fixed network message.
        foundation::hud::showError(reply.message.isEmpty() ? QStringLiteral("请求数据错误")
                                                           : reply.message,
                                   this);
        break;
    case api::SmsCodeReply::Outcome::TransportFailed:
        foundation::hud::showMessage(QStringLiteral("网络请求失败，请检查网络"));
        break;
    }
}

void RegistrationPhoneScreen::backToBeforeView()
{
    platform::reportEvent("tianxieshoujihao_back", "填写手机号_返回");
    BaseScreen::backToBeforeView();
}

// Registered under the same name that pageName() returns.
KW_REGISTER_CLASS(RegistrationPhoneScreen, "KWTelSettingViewController")

}  // namespace account
