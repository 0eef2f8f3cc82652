/*
 * Builds the sign-in form in the base screen's scrolling content view. It opens either on a label
 * holding the stored last account or on an editable account field, and swiftAccount turns the
 * first into the second. The password sign-in goes through the session manager, and the
 * outside-account sign-in goes through an OutsideSignIn helper that is fed by notifications. Both
 * end in goOnAfterSignIn, which runs the opener's next step once, on a later event-loop turn. The
 * layout's order matters: createLoginButtons and swiftAccount find the form's column through
 * m_form and add or insert into it by position.
 */
#include "account/SignInScreen.h"

#include "account/OutsideSignIn.h"
#include "account/PhoneBindingScreen.h"
#include "account/PhoneVerificationScreen.h"
#include "account/ScreenParts.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WidgetFactory.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/WeChat.h"
#include "platform/services/Weibo.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace account {

using foundation::model::UiState;
using foundation::model::SessionManager;
using shell::AppDelegate;
using shell::BaseScreen;
using shell::ScreenFactory;
namespace kit = foundation::ui::kit;

namespace {

// Left and right inset of the form column, also subtracted twice from the field width.
constexpr int kSideMargin = 15;
constexpr int kFieldHeight = 45;
constexpr int kLogoSide = 103;
// The outside-account row: 55-point pictures with their names under them.
constexpr int kOutsideButtonSide = 55;
constexpr int kOutsideLabelHeight = 30;

void post(QLatin1String name) { platform::NotificationCenter::defaultCenter().post(name); }

platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

// An empty string when no account is stored; uiConfig then builds an account field instead of the
// label.
QString lastAccount()
{
    return defaults().stringForKey(QLatin1String(SessionManager::kLastAccountKey));
}

}  // namespace

SignInScreen::SignInScreen(QWidget *parent) : BaseScreen(parent) {}

SignInScreen::~SignInScreen()
{
    // An outside sign-in cut short by the screen going takes its overlay along.
    if (m_outside && m_outside->isBusy())
        parts::setWindowLoading(false);
}

void SignInScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    // Records the stack this screen lives on, so a later outside sign-in can pop back to its root;
    // outsideSignedIn clears it again.
    UiState::shared().setNavCenter(navigationController());
    const QString title = QStringLiteral("登录");
    platform::ViewController::setTitle(title);
    setNavTitle(this, title);
    // The outside sign-in: WeChat and Weibo answer through these two notifications for as long
    // as the screen exists.
    m_outside = new OutsideSignIn(this);
    connect(m_outside, &OutsideSignIn::busyChanged, this, &SignInScreen::outsideBusyChanged);
    connect(m_outside, &OutsideSignIn::signedIn, this, &SignInScreen::outsideSignedIn);
    connect(m_outside, &OutsideSignIn::needsBinding, this, &SignInScreen::outsideNeedsBinding);
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(foundation::notificationNames::kWeChatAnswered, this,
                       [this](const platform::Notification &n) {
                           // A notification whose object is not a WeChat response is ignored.
                           if (n.object.canConvert<platform::WeChatResponse>())
                               m_outside->weChatResponse(n.object.value<platform::WeChatResponse>());
                       });
    center.addObserver(foundation::notificationNames::kWeiboAnswered, this,
                       [this](const platform::Notification &n) {
                           // Likewise, only a Weibo response object is passed on.
                           if (n.object.canConvert<platform::WeiboResponse>())
                               m_outside->weiboResponse(n.object.value<platform::WeiboResponse>());
                       });
    platform::reportEvent("dengluyemian_enter", "登陆页面_进入");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bgScrollView());
    bgScrollView()->show();
    // Scrolling the form ends editing, as a drag of the phone's scroll view does.
    connect(bgScrollView()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { endEditingOfFields(); });

    // uiConfig must run first: it gives m_form the QVBoxLayout that createLoginButtons casts back
    // and appends to.
    uiConfig();
    createLoginButtons();
}

void SignInScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // Set by the password-recovery block, so returning from recovery swaps the label for an
    // account field holding the recovered number.
    if (m_comeBack)
        swiftAccount();
}

// --- Layouts ------------------------------------------------------------------------------------

void SignInScreen::uiConfig()
{
    m_registerButton = foundation::widgets::createRightBarButtonItemWithTitle(
        QStringLiteral("注册"), this, [this] { registerAccount(); });
    m_registerButton->setObjectName(QStringLiteral("registerButton"));
    navigationItem()->setRightBarItem(m_registerButton);

    QWidget *content = bgContentView();
    // m_form is the content view itself; later code reaches the column only through
    // m_form->layout().
    m_form = content;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kSideMargin, 10, kSideMargin, 20);
    column->setSpacing(0);

    // The top band holds "切换账户" at its right end while a last account is shown; it keeps its
    // height without it, so the logo stays where it is.
    auto *switchRow = new QWidget(content);
    switchRow->setObjectName(QStringLiteral("switchRow"));
    // The fixed 30-point height keeps the band the same size with or without the switch button.
    switchRow->setFixedHeight(30);
    auto *switchLayout = new QHBoxLayout(switchRow);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->addStretch();
    column->addWidget(switchRow);

    m_logo = new QLabel(content);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setFixedSize(kLogoSide, kLogoSide);
    m_logo->setScaledContents(true);
    m_logo->setPixmap(
        platform::Images::named(QStringLiteral("logo@3x.png"), QSize(kLogoSide, kLogoSide)));
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    const QString last = lastAccount();
    // A stored account gives the label mode: switch button plus a centred account label, and no
    // account field, so m_userNameField stays null.
    if (!last.isEmpty()) {
        m_switchButton = kit::button(QStringLiteral("切换账户"), kit::ButtonRole::Text, switchRow);
        m_switchButton->setObjectName(QStringLiteral("switchButton"));
        m_switchButton->setFixedHeight(30);
        switchLayout->addWidget(m_switchButton);
        connect(m_switchButton, &QPushButton::clicked, this, [this] { swiftAccount(); });
        m_accountLabel = kit::label(last, kit::TextRole::Body, content);
        m_accountLabel->setObjectName(QStringLiteral("accountLabel"));
        m_accountLabel->setAlignment(Qt::AlignCenter);
        m_accountLabel->setFont(foundation::style::systemFont(foundation::style::kTitlePoints));
        m_accountLabel->setFixedHeight(kFieldHeight);
        column->addWidget(m_accountLabel);
    } else {
        m_userNameField = makeAccountField();
        // false selects the formatted-number hint; swiftAccount later passes true for digits only.
        setAccountKeyboard(m_userNameField, false);
        SessionManager &login = SessionManager::shared();
        // Prefers the userAccount entry and falls back to user_account; if both are empty, the
        // field starts empty.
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

    m_loginButton = kit::button(QStringLiteral("登  录"), kit::ButtonRole::Primary, content);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    connect(m_loginButton, &QPushButton::clicked, this, [this] { loginButtonClick(); });
    column->addWidget(m_loginButton);
    column->addSpacing(15);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_rememberBox = kit::iconButton(QStringLiteral("多选2@3x.png"), QStringLiteral("自动登录"),
                                    QSize(20, 20), content);
    m_rememberBox->setObjectName(QStringLiteral("rememberBox"));
    m_rememberBox->setCheckable(true);
    QIcon box;
    box.addPixmap(platform::Images::named(QStringLiteral("多选2@3x.png"), QSize(20, 20)),
                  QIcon::Normal, QIcon::Off);
    box.addPixmap(platform::Images::named(QStringLiteral("多选1@3x.png"), QSize(20, 20)),
                  QIcon::Normal, QIcon::On);
    m_rememberBox->setIcon(box);
    // Ticked by default, matching m_rememberPassword's initial true; the stored choice below may
    // flip it.
    m_rememberBox->setChecked(true);
    connect(m_rememberBox, &QPushButton::clicked, this,
            [this] { m_rememberPassword = m_rememberBox->isChecked(); });
    row->addWidget(m_rememberBox);
    auto *rememberLabel = kit::label(QStringLiteral("自动登录"), kit::TextRole::Secondary, content);
    rememberLabel->setObjectName(QStringLiteral("rememberLabel"));
    row->addWidget(rememberLabel);
    row->addStretch();
    m_forgetButton = kit::button(QStringLiteral("忘记密码？"), kit::ButtonRole::Text, content);
    m_forgetButton->setObjectName(QStringLiteral("forgetButton"));
    connect(m_forgetButton, &QPushButton::clicked, this, [this] { lookForPassword(); });
    row->addWidget(m_forgetButton);
    column->addLayout(row);
    column->addStretch();

    // The stored remember choice of the last sign-in, ticked when there is none.
    const QVariantMap passDict =
        defaults().dictionaryForKey(QLatin1String(SessionManager::kPassDictKey));
    // Only a stored value that differs from the box flips it. For example, stored false against
    // the ticked box differs, so rememberPass unticks the box and sets m_rememberPassword to
    // false; a missing key leaves the box ticked.
    if (passDict.contains(QLatin1String(SessionManager::kRememberKey)) &&
        passDict.value(QLatin1String(SessionManager::kRememberKey)).toBool() !=
            m_rememberBox->isChecked())
        rememberPass();
}

QLineEdit *SignInScreen::makeFormField(const QString &name, const QString &placeholder,
                                       const QString &icon)
{
    // The width is taken from the content view at creation time, minus both side margins; the
    // height is then pinned to 45.
    QLineEdit *field = foundation::widgets::createTextFieldWithFrame(
        QRect(0, 0, bgContentView()->width() - 2 * kSideMargin, kFieldHeight),
        foundation::style::systemFont(15), placeholder, foundation::style::text(), Qt::AlignLeft,
        Qt::AlignVCenter, foundation::widgets::BorderStyle::None, foundation::style::white(), icon);
    field->setParent(bgContentView());
    field->setObjectName(name);
    field->setFixedHeight(kFieldHeight);
    adoptTextField(field);
    return field;
}

QLineEdit *SignInScreen::makeAccountField()
{
    QLineEdit *field = makeFormField(QStringLiteral("userNameField"), QStringLiteral("手机号/账号"),
                                     QStringLiteral("登录注册icon2@3x"));
    drawButtonOnKeyBoard(field);
    // A deletion in the account starts the password over.
    foundation::ui::editRules::install(
        field, foundation::ui::editRules::refuseInsertFrom(kAccountLimit), [this] {
            if (m_passwordField)
                m_passwordField->clear();
        });
    return field;
}

QLineEdit *SignInScreen::makePasswordField()
{
    QLineEdit *field = makeFormField(QStringLiteral("passwordField"), QStringLiteral("请输入密码"),
                                     QStringLiteral("登录注册icon1@3x"));
    // Password echo hides the text, and the clear button gives a one-tap reset.
    field->setEchoMode(QLineEdit::Password);
    field->setClearButtonEnabled(true);
    foundation::ui::editRules::install(field,
                                       foundation::ui::editRules::refuseInsertFrom(kPasswordLimit));
    return field;
}

void SignInScreen::setAccountKeyboard(QLineEdit *field, bool numberPad)
{
    // The decimal keypad on a fresh screen, the number keypad after "切换账户".
    field->setInputMethodHints(Qt::ImhNoAutoUppercase |
                               (numberPad ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly));
}

void SignInScreen::createLoginButtons()
{
    namespace kit = foundation::ui::kit;
    // The form's column from uiConfig; this method is called again from swiftAccount after the old
    // row was deleted.
    auto *column = qobject_cast<QVBoxLayout *>(m_form->layout());
    auto *row = new QWidget(m_form);
    row->setObjectName(QStringLiteral("otherLoginRow"));
    // Appended after the column's final stretch, so the row sits at the bottom of the form.
    column->addWidget(row);
    m_otherLoginRow = row;
    // Any buttons of an earlier row died with it; the list is rebuilt below in the offered order.
    m_outsideButtons.clear();
    const QList<OutsideService> offered = OutsideSignIn::offeredServices();
    // With nothing offered, the row still exists but is hidden, so otherLoginRow() is never null
    // after this.
    if (offered.isEmpty()) {
        row->hide();
        return;
    }
    auto *rows = new QVBoxLayout(row);
    rows->setContentsMargins(0, 30, 0, 0);
    rows->setSpacing(15);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    // The form's style sheet takes over its children's palettes, so a palette-filled line
    // would be laid out and never painted: the lines carry their colour in their own sheet.
    const auto sideLine = [row] {
        QFrame *line = kit::separator(Qt::Horizontal, row);
        line->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: none; }")
                                .arg(QLatin1String(foundation::style::kSecondary)));
        return line;
    };
    header->addWidget(sideLine(), 1, Qt::AlignVCenter);
    // Widgets made without a parent are taken over by row once their layouts are installed under
    // it.
    header->addWidget(kit::label(QStringLiteral("其他方式登录"), kit::TextRole::Secondary));
    header->addWidget(sideLine(), 1, Qt::AlignVCenter);
    rows->addLayout(header);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(40);
    buttons->addStretch();
    int index = 0;
    for (OutsideService service : offered) {
        auto *item = new QVBoxLayout;
        item->setSpacing(0);
        const QString name = OutsideSignIn::displayName(service);
        QPushButton *button = kit::iconButton(OutsideSignIn::picture(service), name,
                                              QSize(kOutsideButtonSide, kOutsideButtonSide));
        // Names run outsideLogin_0, outsideLogin_1, … in the order offeredServices returns.
        button->setObjectName(QStringLiteral("outsideLogin_%1").arg(index++));
        m_outsideButtons << button;
        // The service is captured by value, so each button starts its own service.
        connect(button, &QPushButton::clicked, this, [this, service] { m_outside->start(service); });
        item->addWidget(button, 0, Qt::AlignHCenter);
        QLabel *title = kit::label(name, kit::TextRole::Secondary);
        title->setAlignment(Qt::AlignCenter);
        title->setFixedSize(kOutsideButtonSide, kOutsideLabelHeight);
        item->addWidget(title, 0, Qt::AlignHCenter);
        buttons->addLayout(item);
    }
    buttons->addStretch();
    rows->addLayout(buttons);
}

QList<QPushButton *> SignInScreen::outsideButtons() const
{
    QList<QPushButton *> out;
    // Skips buttons already destroyed, so callers get only live ones.
    for (const QPointer<QPushButton> &button : m_outsideButtons)
        if (button)
            out << button.data();
    return out;
}

// The window overlay simply follows the helper's busy state up and down.
void SignInScreen::outsideBusyChanged(bool busy) { parts::setWindowLoading(busy); }

void SignInScreen::outsideSignedIn()
{
    // Back to the root of the stack the sign-in was pushed on; the login manager's
    // notifications tell the rest of the client.
    goOnAfterSignIn();
    // Pops only when a navigation centre of that type was recorded; the record is cleared either
    // way.
    if (auto *nav = UiState::shared().navCenterAs<platform::NavigationController>())
        nav->popToRootViewController(true);
    UiState::shared().setNavCenter(nullptr);
}

void SignInScreen::goOnAfterSignIn()
{
    // exchange empties m_afterSignIn before the step runs, so the step runs at most once and later
    // calls return here.
    std::function<void()> next = std::exchange(m_afterSignIn, {});
    if (!next)
        return;
    // On the next turn: the screens in the way (this one among them) are gone by then.
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(next));
}

void SignInScreen::outsideNeedsBinding()
{
    // Falls back to this screen's own stack when no navigation centre was recorded.
    auto *nav = UiState::shared().navCenterAs<platform::NavigationController>();
    if (!nav)
        nav = navigationController();
    if (nav)
        nav->pushViewController(new PhoneBindingScreen, true);
}

void SignInScreen::swiftAccount()
{
    auto *column = qobject_cast<QVBoxLayout *>(m_form->layout());
    // Deleting these widgets also removes them from the column, and their QPointers become null.
    if (m_otherLoginRow)
        delete m_otherLoginRow.data();
    if (m_switchButton)
        delete m_switchButton.data();
    if (m_accountLabel)
        delete m_accountLabel.data();
    // The field already exists when the screen opened without a last account or when this ran
    // before; only a missing field is built and inserted.
    const bool created = !m_userNameField;
    if (created) {
        m_userNameField = makeAccountField();
        // Under the top band, the logo and its spacing.
        column->insertWidget(3, m_userNameField);
    }
    m_userNameField->setPlaceholderText(QStringLiteral("手机号/账号"));
    setAccountKeyboard(m_userNameField, true);
    // A number recovered through "忘记密码？" wins over the stored last account.
    m_userNameField->setText(m_recoveredAccount.isEmpty() ? lastAccount() : m_recoveredAccount);
    m_userNameField->show();
    // Rebuilds the outside row deleted above, again at the end of the column.
    createLoginButtons();
}

// --- Actions ------------------------------------------------------------------------------------

void SignInScreen::rememberPass()
{
    // Flips the box and the stored flag together, so the two stay in step.
    m_rememberBox->setChecked(!m_rememberBox->isChecked());
    m_rememberPassword = m_rememberBox->isChecked();
}

void SignInScreen::endEditingOfFields()
{
    setViewTop(kViewTop);
    // Focus is cleared only when it lies inside this screen; focus elsewhere in the application is
    // left alone.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
}

void SignInScreen::loginButtonClick()
{
    endEditingOfFields();
    // In label mode there is no account field, so the empty-account check is skipped.
    if (m_userNameField && m_userNameField->text().isEmpty()) {
        foundation::hud::showMessage(QStringLiteral("手机号不能为空"));
        return;
    }
    if (m_passwordField->text().isEmpty()) {
        foundation::hud::showMessage(QStringLiteral("密码不能为空"));
        return;
    }
    // Disabled against repeated taps until either callback re-enables it.
    m_loginButton->setEnabled(false);
    post(foundation::notificationNames::kResetOrderPopups);
    platform::reportEvent("dengluyemian_denglu_click", "登陆页面_登陆_点击");

    // The account comes from the field if there is one, then from the label, then from the stored
    // last account.
    QString account;
    if (m_userNameField)
        account = m_userNameField->text();
    else if (m_accountLabel)
        account = m_accountLabel->text();
    else
        account = lastAccount();

    // Guarded pointers, because the replies can arrive after the screen or its button is gone.
    QPointer<SignInScreen> self(this);
    QPointer<QPushButton> button(m_loginButton);
    SessionManager::shared().loginWithUsername(
        account, m_passwordField->text(), m_rememberBox->isChecked(),
        [self, button] {
            if (button)
                button->setEnabled(true);
            // Posts the update first and the reset second, in that order.
            post(foundation::notificationNames::kUpdateOrderPopups);
            post(foundation::notificationNames::kResetOrderPopups);
            // The opener's step is queued here and runs after the new main screen set up below is
            // in place.
            if (self)
                self->goOnAfterSignIn();
            // A new main screen as the window's root; this screen goes with the old one.
            if (AppDelegate *app = AppDelegate::shared()) {
                app->resetStopTag(true);
                app->skipSplash();
            }
        },
        [self, button](const QString &message) {
            if (button)
                button->setEnabled(true);
            // The error is shown only while the screen still exists.
            if (self)
                foundation::hud::showError(message, self);
        });
    // No second sign-in with an empty token goes out: the server can only refuse it.
}

void SignInScreen::pushRegistration()
{
    endEditingOfFields();
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The factory may return null, in which case nothing is pushed.
    if (platform::ViewController *screen = ScreenFactory::make(shell::screenNames::kPhoneSettings))
        nav->pushViewController(screen, true);
}

void SignInScreen::registerAccount()
{
    platform::reportEvent("dengluyemian_zhuce_click", "登陆页面_注册_点击");
    pushRegistration();
}

// The same push as registerAccount, without the analytics event.
void SignInScreen::selectRole() { pushRegistration(); }

void SignInScreen::lookForPassword()
{
    platform::reportEvent("dengluyemian_wangjimima_click", "登陆页面_忘记密码_点击");
    platform::NavigationController *nav = navigationController();
    if (!nav)
        return;
    QPointer<SignInScreen> self(this);
    auto *screen = new PhoneVerificationScreen;
    screen->setIsFindPassword(true);
    screen->navigationItem()->setTitle(QStringLiteral("找回密码"));
    QPointer<PhoneVerificationScreen> verification(screen);
    // The recovery block captures guarded pointers, so a block run after either screen is gone
    // does nothing for the missing side.
    screen->setLookForBackPassWordBlock([self, verification] {
        if (!self)
            return;
        // Back here, the account field holds the number whose password was recovered.
        self->m_comeBack = true;
        // Without the phone field, m_comeBack is still set, and swiftAccount falls back to the
        // last account.
        if (verification && verification->phoneTextField())
            self->m_recoveredAccount = verification->phoneTextField()->text();
    });
    nav->pushViewController(screen, true);
}

void SignInScreen::backToBeforeView()
{
    // The event is reported before the base class leaves the screen.
    platform::reportEvent("dengluyemian_back", "登陆页面_返回");
    BaseScreen::backToBeforeView();
}

// Registered under the same name that pageName returns.
KW_REGISTER_CLASS(SignInScreen, "KWLoginViewController")

}  // namespace account
