/*
 * The sign-in screen. It builds a scrolling form with a logo, either the last account as a label
 * with a "切换账户" button or an editable account field, a password field, the sign-in button, an
 * auto-login tick, a forgot-password link and an empty reserved row at the bottom. viewDidLoad
 * builds it through uiConfig and then creatLoginBtns, which appends to the column that uiConfig
 * set on m_form. swiftAccount swaps the label for an editable field. loginButtonClick checks the
 * fields and hands the credentials to KWLoginManager, whose success callback restarts the main
 * screen through AppDelegate. Coming back from password recovery sets m_comeBack, so
 * viewWillAppear switches to the field.
 */
#include "account/KWLoginViewController.h"

#include "account/AlterPhoneNumberViewController.h"
#include "foundation/ui/KWEditRule.h"
#include "foundation/model/KWUserData.h"
#include "foundation/net/KWLoginManager.h"
#include "foundation/ui/HudAdd.h"
#include "foundation/ui/KWBasicFactory.h"
#include "foundation/ui/KWStyle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/KWClassRegistry.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The form's left and right inset, also taken off field and button widths.
constexpr int kSideMargin = 15;
constexpr int kFieldHeight = 45;
constexpr int kLogoSide = 103;
// Where the outside-account row goes; its buttons come with the outside sign-in.
constexpr int kOtherLoginHeight = 110;

// Posts a notification with no payload; the name is read as Latin-1.
void post(const char *name)
{
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
}

platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

// Empty when no account is stored, which makes uiConfig show the editable field instead of the
// label.
QString lastAccount()
{
    return defaults().stringForKey(QLatin1String(KWLoginManager::kLastAccountKey));
}

// A borderless text button; only a right alignment gives right-aligned text, any other is centred.
QPushButton *textButton(const QString &title, const char *color, int points,
                        Qt::Alignment alignment)
{
    auto *button = new QPushButton(title);
    button->setAccessibleName(title);
    button->setFont(KWStyle::systemFont(points));
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; "
                                         "color: %1; text-align: %2; padding: 0px; }")
                              .arg(QLatin1String(color),
                                   alignment & Qt::AlignRight ? QStringLiteral("right")
                                                              : QStringLiteral("center")));
    return button;
}

}  // namespace

KWLoginViewController::KWLoginViewController(QWidget *parent) : KWBasicViewController(parent) {}

KWLoginViewController::~KWLoginViewController() = default;

void KWLoginViewController::viewDidLoad()
{
    KWBasicViewController::viewDidLoad();
    // The shared user data keeps this screen's navigation controller.
    KWUserData::sharedUserData().setNavCenter(navigationController());
    const QString title = QStringLiteral("登录");
    platform::ViewController::setTitle(title);
    setNavTitle(this, title);
    // The outside sign-in answers through these two notifications for as long as the screen
    // exists; the outside-account row that starts those flows is not on this screen yet.
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(QStringLiteral("postRequestNot"), this, [](const platform::Notification &) {});
    center.addObserver(QStringLiteral("SinaPostRequestNot"), this,
                       [](const platform::Notification &) {});
    platform::reportEvent("dengluyemian_enter", "登陆页面_进入");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bgScrollView());
    // The scroll view holds the form that bgContentView() returns.
    bgScrollView()->show();
    // Scrolling the form ends editing, as a drag of the phone's scroll view does.
    connect(bgScrollView()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { endEditingOfFields(); });

    // This order is needed: creatLoginBtns appends to the column that uiConfig installs on m_form.
    uiConfig();
    creatLoginBtns();
}

void KWLoginViewController::viewWillAppear(bool animated)
{
    KWBasicViewController::viewWillAppear(animated);
    // Nothing shown here clears m_comeBack, so every later appearance runs swiftAccount again; it
    // reuses an existing field rather than make a second one.
    if (m_comeBack)
        swiftAccount();
}

// --- Layouts ------------------------------------------------------------------------------------

void KWLoginViewController::uiConfig()
{
    m_registerButton = KWBasicFactory::createRightBarButonItemWithTitle(
        QStringLiteral("注册"), this, [this] { registerAccount(); });
    m_registerButton->setObjectName(QStringLiteral("registerButton"));
    // The right bar button opens registration through registerAccount.
    navigationItem()->setRightBarItem(m_registerButton);

    QWidget *content = bgContentView();
    // Later steps reach the column through m_form->layout(), so the form must keep this layout.
    m_form = content;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kSideMargin, 40, kSideMargin, 20);
    column->setSpacing(0);

    m_logo = new QLabel(content);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setFixedSize(kLogoSide, kLogoSide);
    m_logo->setScaledContents(true);
    m_logo->setPixmap(platform::Images::named(QStringLiteral("logo@3x.png"),
                                              QSize(kLogoSide, kLogoSide)));
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    const QString last = lastAccount();
    // A stored last account shows as a fixed label; otherwise an editable field is offered.
    if (!last.isEmpty()) {
        m_switchButton = textButton(QStringLiteral("切换账户"), KWStyle::kGreen, 14, Qt::AlignCenter);
        m_switchButton->setObjectName(QStringLiteral("switchButton"));
        m_switchButton->setParent(content);
        // Outside the column, placed by hand at the top right: 80 × 30 and 10 from the right edge.
        // With a content width of 375 it sits at x 285. The width is read at this moment, so it
        // does not follow later resizes.
        m_switchButton->setGeometry(content->width() - 80 - 10, 10, 80, 30);
        connect(m_switchButton, &QPushButton::clicked, this, [this] { swiftAccount(); });
        m_accountLabel = new QLabel(last, content);
        m_accountLabel->setObjectName(QStringLiteral("accountLabel"));
        m_accountLabel->setAlignment(Qt::AlignCenter);
        m_accountLabel->setFont(KWStyle::systemFont(17));
        m_accountLabel->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(KWStyle::kText)));
        m_accountLabel->setFixedHeight(kFieldHeight);
        column->addWidget(m_accountLabel);
    } else {
        m_userNameField = makeAccountField();
        // The decimal keypad on a fresh screen.
        setAccountKeyboard(m_userNameField, false);
        KWLoginManager &login = KWLoginManager::shareManager();
        // Prefilled from the stored user info, trying "userAccount" first and then "user_account".
        QString initial = login.userInfoValueForKey(QStringLiteral("userAccount"));
        if (initial.isEmpty())
            initial = login.userInfoValueForKey(QStringLiteral("user_account"));
        m_userNameField->setText(initial);
        column->addWidget(m_userNameField);
    }
    column->addSpacing(10);

    m_passwordField = makePasswordField();
    column->addWidget(m_passwordField);
    column->addSpacing(25);

    m_loginButton = KWBasicFactory::createButtonWithType(
        KWBasicFactory::ButtonType::Custom, QRect(0, 0, content->width() - 2 * kSideMargin, 44),
        QStringLiteral("登  录"), KWStyle::color("#f9fbfe"), this, [this] { loginButtonClick(); });
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setFixedHeight(44);
    // A disabled button (sign-in in flight) looks it.
    m_loginButton->setStyleSheet(m_loginButton->styleSheet() +
                                 QStringLiteral(" QPushButton:disabled { background-color: "
                                                "#9fdfe0; }"));
    column->addWidget(m_loginButton);
    column->addSpacing(15);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_rememberBox = new QPushButton(content);
    m_rememberBox->setObjectName(QStringLiteral("rememberBox"));
    m_rememberBox->setAccessibleName(QStringLiteral("自动登录"));
    // Checkable, with one icon for off and one for on.
    m_rememberBox->setCheckable(true);
    m_rememberBox->setFixedSize(20, 20);
    m_rememberBox->setIconSize(QSize(20, 20));
    m_rememberBox->setFlat(true);
    m_rememberBox->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    QIcon box;
    box.addPixmap(platform::Images::named(QStringLiteral("多选2@3x.png"), QSize(20, 20)),
                  QIcon::Normal, QIcon::Off);
    box.addPixmap(platform::Images::named(QStringLiteral("多选1@3x.png"), QSize(20, 20)),
                  QIcon::Normal, QIcon::On);
    m_rememberBox->setIcon(box);
    // Ticked by default.
    m_rememberBox->setChecked(true);
    connect(m_rememberBox, &QPushButton::clicked, this,
            [this] { m_rememberPassword = m_rememberBox->isChecked(); });
    row->addWidget(m_rememberBox);
    auto *rememberLabel = new QLabel(QStringLiteral("自动登录"), content);
    rememberLabel->setObjectName(QStringLiteral("rememberLabel"));
    rememberLabel->setFont(KWStyle::systemFont(15));
    rememberLabel->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(KWStyle::kSecondary)));
    row->addWidget(rememberLabel);
    row->addStretch();
    m_forgetButton = textButton(QStringLiteral("忘记密码？"), KWStyle::kGreen, 15, Qt::AlignRight);
    m_forgetButton->setObjectName(QStringLiteral("forgetButton"));
    m_forgetButton->setParent(content);
    connect(m_forgetButton, &QPushButton::clicked, this, [this] { lookForPassword(); });
    row->addWidget(m_forgetButton);
    column->addLayout(row);
    column->addStretch();

    // The stored remember choice of the last sign-in, ticked when there is none.
    const QVariantMap passDict = defaults().dictionaryForKey(QLatin1String(KWLoginManager::kPassDictKey));
    // The stored choice matters only when it differs from the tick. A stored false flips the box
    // to unticked through rememberPass, which also updates m_rememberPassword.
    if (passDict.contains(QLatin1String(KWLoginManager::kRememberKey)) &&
        passDict.value(QLatin1String(KWLoginManager::kRememberKey)).toBool() !=
            m_rememberBox->isChecked())
        rememberPass();
}

QLineEdit *KWLoginViewController::makeFormField(const QString &name, const QString &placeholder,
                                                const QString &icon)
{
    // Same frame and font for both fields, white and borderless, sized to the form's width less
    // both side margins.
    QLineEdit *field = KWBasicFactory::createTextFieldWithFrame(
        QRect(0, 0, bgContentView()->width() - 2 * kSideMargin, kFieldHeight),
        KWStyle::systemFont(15), placeholder, KWStyle::text(), Qt::AlignLeft, Qt::AlignVCenter,
        KWBasicFactory::BorderStyle::None, Qt::white, icon);
    field->setParent(bgContentView());
    field->setObjectName(name);
    field->setFixedHeight(kFieldHeight);
    adoptTextField(field);
    return field;
}

QLineEdit *KWLoginViewController::makeAccountField()
{
    QLineEdit *field = makeFormField(QStringLiteral("userNameField"), QStringLiteral("手机号/账号"),
                                     QStringLiteral("登录注册icon2@3x"));
    // The account field gets an extra button on its keyboard.
    drawButtonOnKeyBoard(field);
    // A deletion in the account starts the password over.
    KWEditRule::install(field, KWEditRule::refuseInsertFrom(kAccountLimit), [this] {
        if (m_passwordField)
            m_passwordField->clear();
    });
    return field;
}

QLineEdit *KWLoginViewController::makePasswordField()
{
    QLineEdit *field = makeFormField(QStringLiteral("passwordField"), QStringLiteral("请输入密码"),
                                     QStringLiteral("登录注册icon1@3x"));
    field->setEchoMode(QLineEdit::Password);
    field->setClearButtonEnabled(true);
    // The same limit rule without a deletion callback.
    KWEditRule::install(field, KWEditRule::refuseInsertFrom(kPasswordLimit));
    return field;
}

void KWLoginViewController::setAccountKeyboard(QLineEdit *field, bool numberPad)
{
    // The decimal keypad on a fresh screen, the number keypad after "切换账户".
    field->setInputMethodHints(Qt::ImhNoAutoUppercase |
                               (numberPad ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly));
}

// Appends a fixed-height empty row after the column's final stretch, so it stays at the bottom of
// the form.
void KWLoginViewController::creatLoginBtns()
{
    // The outside-account row keeps its place under the form.
    auto *column = qobject_cast<QVBoxLayout *>(m_form->layout());
    auto *row = new QWidget(m_form);
    row->setObjectName(QStringLiteral("otherLoginRow"));
    row->setFixedHeight(kOtherLoginHeight);
    column->addWidget(row);
    m_otherLoginRow = row;
}

void KWLoginViewController::swiftAccount()
{
    auto *column = qobject_cast<QVBoxLayout *>(m_form->layout());
    // Deleting a widget also takes it out of the column; the guarded pointers become null, so a
    // second call skips them.
    if (m_otherLoginRow)
        delete m_otherLoginRow.data();
    if (m_switchButton)
        delete m_switchButton.data();
    if (m_accountLabel)
        delete m_accountLabel.data();
    // A field built on a screen that never had a label is reused; a new one is made only after the
    // label path.
    const bool created = !m_userNameField;
    if (created) {
        m_userNameField = makeAccountField();
        // Under the logo and its spacing.
        column->insertWidget(2, m_userNameField);
    }
    m_userNameField->setPlaceholderText(QStringLiteral("手机号/账号"));
    // The number keypad from here on; the text becomes the stored last account, or empty when
    // there is none.
    setAccountKeyboard(m_userNameField, true);
    m_userNameField->setText(lastAccount());
    m_userNameField->show();
    // The reserved row, deleted above, is appended again so it stays last.
    creatLoginBtns();
}

// --- Actions ------------------------------------------------------------------------------------

void KWLoginViewController::rememberPass()
{
    // Flips the tick and copies the new state, which keeps m_rememberPassword equal to the box.
    m_rememberBox->setChecked(!m_rememberBox->isChecked());
    m_rememberPassword = m_rememberBox->isChecked();
}

void KWLoginViewController::endEditingOfFields()
{
    setViewTop(kViewTop);
    // Focus is cleared only when it is inside this screen.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
}

void KWLoginViewController::loginButtonClick()
{
    endEditingOfFields();
    // With only the label shown there is no field, so the emptiness check is skipped.
    if (m_userNameField && m_userNameField->text().isEmpty()) {
        HudAdd::showMessag(QStringLiteral("手机号不能为空"));
        return;
    }
    if (m_passwordField->text().isEmpty()) {
        HudAdd::showMessag(QStringLiteral("密码不能为空"));
        return;
    }
    // Disabled until one of the two callbacks below enables it again, so a second tap cannot start
    // another sign-in.
    m_loginButton->setEnabled(false);
    post("resetPopDataNoty");
    platform::reportEvent("dengluyemian_denglu_click", "登陆页面_登陆_点击");

    // The account comes from the field, then the label, and last from the stored account.
    QString account;
    if (m_userNameField)
        account = m_userNameField->text();
    else if (m_accountLabel)
        account = m_accountLabel->text();
    else
        account = lastAccount();

    QPointer<KWLoginViewController> self(this);
    // The callbacks may run after the screen or button is gone; the guarded pointers make them
    // skip what was deleted.
    QPointer<QPushButton> button(m_loginButton);
    KWLoginManager::shareManager().loginWithUsername(
        account, m_passwordField->text(), m_rememberBox->isChecked(),
        [self, button] {
            if (button)
                button->setEnabled(true);
            post("updateMessagePopData");
            post("resetPopDataNoty");
            // A new main screen as the window's root; this screen goes with the old one.
            if (AppDelegate *app = AppDelegate::shared()) {
                app->resetStopTag(true);
                app->skipSplash();
            }
        },
        [self, button](const QString &message) {
            if (button)
                button->setEnabled(true);
            // The error shows only while the screen still exists.
            if (self)
                HudAdd::showError(message, self);
        });
    // No second sign-in with an empty token goes out: the server can only refuse it.
}

void KWLoginViewController::pushRegistration()
{
    endEditingOfFields();
    platform::NavigationController *nav = navigationController();
    // Without a navigation controller nothing opens.
    if (!nav)
        return;
    // The registry builds the screen by its name; when it returns nothing, nothing is pushed.
    if (platform::ViewController *screen =
            KWClassRegistry::make(QStringLiteral("KWTelSettingViewController")))
        nav->pushViewController(screen, true);
}

void KWLoginViewController::registerAccount()
{
    platform::reportEvent("dengluyemian_zhuce_click", "登陆页面_注册_点击");
    pushRegistration();
}

// The same registration push, without the analytics event.
void KWLoginViewController::selectRole() { pushRegistration(); }

void KWLoginViewController::lookForPassword()
{
    platform::reportEvent("dengluyemian_wangjimima_click", "登陆页面_忘记密码_点击");
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    QPointer<KWLoginViewController> self(this);
    auto *screen = new AlterPhoneNumberViewController;
    screen->setIsFindPassword(true);
    screen->navigationItem()->setTitle(QStringLiteral("找回密码"));
    // Recovery calls this back; the screen then switches to the editable field on its next
    // appearance.
    screen->setLookForBackPassWordBlock([self] {
        if (self)
            self->m_comeBack = true;
    });
    nav->pushViewController(screen, true);
}

void KWLoginViewController::backToBeforeView()
{
    platform::reportEvent("dengluyemian_back", "登陆页面_返回");
    KWBasicViewController::backToBeforeView();
}

KW_REGISTER_CLASS(KWLoginViewController)
