/*
 * Builds a form of two masked password fields with "跳过" and "完成" buttons, and sends one binding of
 * the stored outside account to the screen's phone number. Both buttons first require the two
 * fields to match; "完成" also refuses an empty password, while "跳过" sends none. The binding runs
 * through bind(), which is guarded by m_binding; that flag also drives the window's loading
 * overlay through setBinding(). A SignedIn reply leads to a token sign-in and, on success, a pop
 * to the root; the destructor lifts the overlay if a binding was still on its way.
 */
#include "account/OutsideAccountPasswordScreen.h"

#include "account/AccountApi.h"
#include "account/OutsideAccount.h"
#include "account/ScreenParts.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace account {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::model::SessionManager;

OutsideAccountPasswordScreen::OutsideAccountPasswordScreen(QWidget *parent) : BaseScreen(parent) {}

void OutsideAccountPasswordScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("设置密码"));
    platform::reportEvent("shezhimima_enter", "设置密码_进入");
    buildViews();
}

void OutsideAccountPasswordScreen::buildViews()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(10);

    QLabel *note = kit::label(QStringLiteral("设置密码后即可使用试机号码直接登录"),
                              kit::TextRole::Secondary);
    note->setWordWrap(true);
    note->setContentsMargins(10, 0, 10, 0);
    column->addWidget(note);

    QFrame *panel = kit::card();
    kit::cardLayout(panel)->setContentsMargins(0, 0, 0, 0);
    auto *passwordRow = new kit::FormRow(QStringLiteral("登录注册icon1@3x"),
                                         QStringLiteral("请设置6-16位登录密码"));
    m_passwordField = passwordRow->field();
    m_passwordField->setObjectName(QStringLiteral("passwordField"));
    auto *confirmRow = new kit::FormRow(QStringLiteral("登录注册icon1@3x"),
                                        QStringLiteral("请再次确认密码"));
    // The confirm row is the card's last, so its divider line is hidden.
    confirmRow->setLineVisible(false);
    m_confirmField = confirmRow->field();
    m_confirmField->setObjectName(QStringLiteral("confirmField"));
    for (QLineEdit *field : {m_passwordField, m_confirmField}) {
        field->setEchoMode(QLineEdit::Password);
        adoptTextField(field);
    }
    kit::cardLayout(panel)->addWidget(passwordRow);
    kit::cardLayout(panel)->addWidget(confirmRow);
    column->addWidget(panel);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 10, 10, 0);
    buttons->setSpacing(10);
    m_skipButton = kit::button(QStringLiteral("跳过"), kit::ButtonRole::Secondary);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    connect(m_skipButton, &QPushButton::clicked, this, &OutsideAccountPasswordScreen::nextBtnClick);
    m_doneButton = kit::button(QStringLiteral("完成"));
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    connect(m_doneButton, &QPushButton::clicked, this, &OutsideAccountPasswordScreen::sureBtnClick);
    // An equal stretch of 1 gives each of the two buttons half the row.
    buttons->addWidget(m_skipButton, 1);
    buttons->addWidget(m_doneButton, 1);
    column->addLayout(buttons);
    column->addStretch();
}

// An exact text comparison: two empty fields count as the same, which lets "跳过" through when
// nothing was typed.
bool OutsideAccountPasswordScreen::isSamePassWord() const
{
    return m_passwordField->text() == m_confirmField->text();
}

void OutsideAccountPasswordScreen::sureBtnClick()
{
    platform::reportEvent("shezhimima_wancheng_click", "设置密码_完成_点击");
    // The match is checked before emptiness. "abc" against "abd" shows the mismatch alert, while
    // two empty fields pass here and are stopped by the empty check below.
    if (!isSamePassWord()) {
        parts::alertMessage(QStringLiteral("您两次输入的密码不一致"));
        return;
    }
    // "完成" sets a password: an empty one would bind the account with none at all ("跳过" is
    // the way without one).
    if (m_passwordField->text().isEmpty()) {
        parts::alertMessage(QStringLiteral("密码不能为空!"));
        return;
    }
    // Sent as typed: this request of the marketplace takes the password itself.
    bind(m_passwordField->text());
}

void OutsideAccountPasswordScreen::nextBtnClick()
{
    platform::reportEvent("bangdingshoujihao_tiaoguo_click", "绑定手机号_跳过_点击");
    // Typing in one field only blocks skipping as well: skipping sends no password at all, yet it
    // still needs the fields to agree.
    if (!isSamePassWord()) {
        parts::alertMessage(QStringLiteral("您输入的密码不一致"));
        return;
    }
    bind(std::nullopt);
}

void OutsideAccountPasswordScreen::bind(const std::optional<QString> &password)
{
    // One binding at a time: the marketplace takes the phone's verification with the first, so
    // a second one sent over it would only be refused while the first one's answer got lost.
    if (m_binding)
        return;
    // The flag is set before the request goes out, so a second click in the same turn already
    // returns early.
    setBinding(true);
    // The reply may come after the screen is closed; the guarded pointer then turns it, and the
    // sign-in callbacks below, into no-ops.
    QPointer<OutsideAccountPasswordScreen> self(this);
    m_sureButtonRequest = api::bindOutsideAccount(
        OutsideAccount::stored(), m_phoneNumber, password,
        [self](const api::OutsideSignInReply &reply) {
            if (!self)
                return;
            switch (reply.outcome) {
            case api::OutsideSignInReply::Outcome::SignedIn:
                // m_binding stays true through the token sign-in, so the overlay covers both
                // requests and further clicks are still ignored. It clears only in one of the two
                // callbacks.
                SessionManager::shared().loginWithToken(
                    reply.token,
                    [self] {
                        if (!self)
                            return;
                        self->setBinding(false);
                        // Popping needs a navigation controller; without one the screen simply
                        // stays after a successful sign-in.
                        if (self->navigationController())
                            self->navigationController()->popToRootViewController(true);
                    },
                    [self](const QString &message) {
                        qCInfo(lcApp) << "登录失败";
                        if (!self)
                            return;
                        self->setBinding(false);
                        foundation::hud::showError(message, self);
                    });
                break;
            case api::OutsideSignInReply::Outcome::Refused:
            case api::OutsideSignInReply::Outcome::NotBound:
                qCInfo(lcApp) << "code发送失败";
                // Refused and NotBound show the marketplace's message, or "绑定失败" when it gave
                // none.
                self->setBinding(false);
                foundation::hud::showError(
                    reply.message.isEmpty() ? QStringLiteral("绑定失败") : reply.message, self);
                break;
            case api::OutsideSignInReply::Outcome::NotAnswered:
            case api::OutsideSignInReply::Outcome::TransportFailed:
                // No answer and a transport failure share one network message.
                self->setBinding(false);
                foundation::hud::showError(QStringLiteral("发送失败,请检查网络！"), self);
                break;
            }
        });
}

void OutsideAccountPasswordScreen::setBinding(bool binding)
{
    // Only real changes reach the overlay, so repeated calls with the same value neither show it
    // twice nor hide it early.
    if (m_binding == binding)
        return;
    m_binding = binding;
    parts::setWindowLoading(binding);
}

OutsideAccountPasswordScreen::~OutsideAccountPasswordScreen()
{
    // A screen closed mid-binding lifts the overlay it raised, because the reply that would have
    // cleared it will find the screen gone.
    if (m_binding)
        parts::setWindowLoading(false);
}

void OutsideAccountPasswordScreen::backToBeforeView()
{
    platform::reportEvent("shezhimima_back", "设置密码_返回");
    BaseScreen::backToBeforeView();
}

}  // namespace account
