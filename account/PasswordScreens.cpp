/*
 * Builds PasswordChangeScreen in its two recovery modes. `titled` creates the screen and puts the
 * title on the navigation item and through setNavTitle. Each maker then turns on its one mode
 * flag; only the login-password maker also passes the number and the success block.
 */
#include "account/PasswordScreens.h"

#include "account/PasswordChangeScreen.h"

namespace account::passwordScreens {

namespace {

account::PasswordChangeScreen *titled(const QString &title)
{
    auto *screen = new account::PasswordChangeScreen;
    screen->navigationItem()->setTitle(title);
    screen->setNavTitle(screen, title);
    return screen;
}

}  // namespace

platform::ViewController *findLoginPassword(const QString &primobile, std::function<void()> block)
{
    account::PasswordChangeScreen *screen = titled(QStringLiteral("重置密码"));
    screen->setIsFindPassword(true);
    screen->setPrimobile(primobile);
    screen->setLookForBackPassWordBlock(std::move(block));
    return screen;
}

platform::ViewController *findPayPassword()
{
    account::PasswordChangeScreen *screen = titled(QStringLiteral("重置支付密码"));
    screen->setIsFindPayPwd(true);
    return screen;
}

}  // namespace account::passwordScreens
