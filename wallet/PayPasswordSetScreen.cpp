/*
 * Takes a new pay password, sends it, and on success announces the change and unwinds the
 * navigation stack. It expects to sit right above the SMS screen, which sits above the screen that
 * opened the flow: it drops the top two screens, then either goes back one more or, in the
 * add-card flow, pushes the card form over what remains. The announcement carries the hash of the
 * field's text when the reply arrives.
 */
#include "wallet/PayPasswordSetScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"
#include "wallet/AddCardScreen.h"
#include "wallet/CardText.h"
#include "wallet/PayPasswordCheckScreen.h"
#include "wallet/WalletApi.h"
#include "wallet/WalletUi.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wallet {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(PayPasswordSetScreen, "PayPWDSettingViewController")

PayPasswordSetScreen::PayPasswordSetScreen(QWidget *parent) : BaseScreen(parent) {}

void PayPasswordSetScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("设置支付密码"));
    setNavTitle(this, QStringLiteral("设置支付密码"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("pwdtextField"));
    m_password->setAccessibleName(QStringLiteral("设置支付密码"));
    m_password->setPlaceholderText(QStringLiteral("设置支付密码"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setFixedHeight(50);
    m_password->setTextMargins(15, 0, 0, 0);
    kit::style(m_password, kit::FieldRole::Filled);
    m_password->setFont(style::systemFont(14));
    ui::installEditRule(m_password, cardText::acceptsPayPasswordEdit);
    column->addWidget(m_password);
    m_ok = kit::button(QStringLiteral("确定"), kit::ButtonRole::Primary, this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(20, 20, 20, 0);
    row->addWidget(m_ok);
    column->addLayout(row);
    column->addStretch(1);
    connect(m_ok, &QPushButton::clicked, this, [this] { makeSureAction(); });
}

void PayPasswordSetScreen::makeSureAction()
{
    // A tap while the request runs is ignored, so only one reply ever reaches answered().
    if (m_set.isPending())
        return;
    const QString text = m_password->text();
    // The space check comes before the length check, so a short text with a space reports the
    // space.
    if (text.contains(QLatin1Char(' '))) {
        ui::alert(QString(), QStringLiteral("密码中不可包含空格!"));
        return;
    }
    // At least 6 characters are needed here; anything longer is limited only by the edit rule
    // installed on the field.
    if (text.size() < 6) {
        ui::alert(QStringLiteral("密码长度不可小于6位"), QString());
        return;
    }
    m_ok->setEnabled(false);
    m_set = walletApi::setPayPassword(text, [this](const ApiResult &r) { answered(r); });
}

void PayPasswordSetScreen::answered(const ApiResult &result)
{
    m_ok->setEnabled(true);
    // Without a reply only the button comes back; a refusal shows the server's message.
    if (!result.answered())
        return;
    if (!result.succeeded()) {
        foundation::hud::showError(result.msg, this);
        return;
    }
    platform::NotificationCenter::defaultCenter().post(
        QStringLiteral("upPayPwd"), QVariant::fromValue<QObject *>(this),
        {{QStringLiteral("pay_pwd"), walletApi::payPasswordHash(m_password->text())}});
    walletApi::rememberPayPasswordSet();
    foundation::hud::showSuccess(QStringLiteral("密码设置成功"));
    auto *nav = navigationController();
    if (!nav)
        return;
    // Leaves this screen and the SMS screen, then the screen that opened them.
    QList<platform::ViewController *> stack = nav->viewControllers();
    // With a stack of opener, check, SMS and this screen, 4 screens keep 2; with only 2 screens
    // the floor of 1 keeps the root.
    const int keep = qMax(1, int(stack.size()) - 2);
    if (m_addCardAfterwards) {
        // On to the card form the teacher was going to fill, over the card list: a pay-password
        // check left under the SMS screen (its "忘记支付密码?") has nothing more to check.
        QList<platform::ViewController *> under = stack.mid(0, keep);
        // The size test never removes the root; for root, card list, check the result is root and
        // card list, and the card form is then pushed on them.
        if (under.size() > 1 && qobject_cast<PayPasswordCheckScreen *>(under.last()))
            under.removeLast();
        nav->setViewControllers(under, false);
        nav->pushViewController(new AddCardScreen, true);
        return;
    }
    nav->setViewControllers(stack.mid(0, keep), false);
    // Continuing the example, the kept opener, check, is popped with animation to leave the root,
    // while a lone root is left in place.
    if (nav->count() > 1)
        nav->popViewController(true);
}

KW_REGISTER_SCREEN("PayPasswordSetScreen", "the new pay password",
                   [](platform::ScreenStage &stage) {
                       stage.push(new PayPasswordSetScreen, {new platform::ViewController});
                   })

}  // namespace wallet
