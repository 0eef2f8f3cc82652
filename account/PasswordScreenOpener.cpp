/*
 * Builds AlterPasswordViewController in its two recovery modes. `titled` makes the screen and sets
 * its title, both on the navigation item and through setNavTitle. Each maker then sets its mode's
 * flag. Only the login-password maker takes a number and a block to run after success.
 */
#include "account/PasswordScreenOpener.h"

#include "account/AlterPasswordViewController.h"

namespace PasswordScreenOpener {

namespace {

AlterPasswordViewController *titled(const QString &title)
{
    auto *screen = new AlterPasswordViewController;
    screen->navigationItem()->setTitle(title);
    screen->setNavTitle(screen, title);
    return screen;
}

}  // namespace

platform::ViewController *findLoginPassword(const QString &primobile, std::function<void()> block)
{
    AlterPasswordViewController *screen = titled(QStringLiteral("重置密码"));
    screen->setIsFindPassword(true);
    screen->setPrimobile(primobile);
    screen->setLookForBackPassWordBlock(std::move(block));
    return screen;
}

platform::ViewController *findPayPassword()
{
    AlterPasswordViewController *screen = titled(QStringLiteral("重置支付密码"));
    screen->setIsFindPayPwd(true);
    return screen;
}

}  // namespace PasswordScreenOpener
