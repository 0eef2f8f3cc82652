// The password screen in the `screens` tool.
#include "account/PasswordChangeScreen.h"
#include "platform/ui/ScreenRegistry.h"

namespace account {

using shell::BaseScreen;

namespace {

// Sets exactly one of the two find flags, gives a fixed number as `primobile`, and sets the title
// the way the recovery openers do. No success block is set here.
PasswordChangeScreen *findModeScreen(bool payPassword)
{
    auto *screen = new PasswordChangeScreen;
    const QString title = payPassword ? QStringLiteral("重置支付密码") : QStringLiteral("重置密码");
    screen->setIsFindPassword(!payPassword);
    screen->setIsFindPayPwd(payPassword);
    screen->setPrimobile(QStringLiteral("13800138000"));
    screen->navigationItem()->setTitle(title);
    screen->setNavTitle(screen, title);
    return screen;
}

}  // namespace

// The change mode keeps both find flags at their default false, so the screen asks for the old
// password and titles itself. Each entry pushes its screen with a plain BaseScreen given alongside
// it.
KW_REGISTER_SCREEN("PasswordChangeScreen", "password change with the old password",
                   [](platform::ScreenStage &stage) {
                       stage.push(new PasswordChangeScreen, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("PasswordChangeScreen.find", "new login password after phone proof",
                   [](platform::ScreenStage &stage) {
                       stage.push(findModeScreen(false), {new BaseScreen});
                   })

KW_REGISTER_SCREEN("PasswordChangeScreen.pay", "new pay password after phone proof",
                   [](platform::ScreenStage &stage) {
                       stage.push(findModeScreen(true), {new BaseScreen});
                   })

}  // namespace account
