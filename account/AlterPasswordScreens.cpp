// The password screen in the `screens` tool.
#include "account/AlterPasswordViewController.h"
#include "platform/ui/ScreenRegistry.h"

namespace {

// Builds the recovery form of the screen, which sets exactly one of the two find flags, with a
// fixed sample phone number. The title is applied both to the navigation item and through
// setNavTitle.
AlterPasswordViewController *findModeScreen(bool payPassword)
{
    auto *screen = new AlterPasswordViewController;
    const QString title = payPassword ? QStringLiteral("重置支付密码") : QStringLiteral("重置密码");
    screen->setIsFindPassword(!payPassword);
    screen->setIsFindPayPwd(payPassword);
    screen->setPrimobile(QStringLiteral("13800138000"));
    screen->navigationItem()->setTitle(title);
    screen->setNavTitle(screen, title);
    return screen;
}

}  // namespace

// Each entry builds a fresh screen and pushes it onto the stage, together with a new
// KWBasicViewController in the list.
KW_REGISTER_SCREEN("AlterPasswordViewController", "password change with the old password",
                   [](platform::ScreenStage &stage) {
                       stage.push(new AlterPasswordViewController, {new KWBasicViewController});
                   })

KW_REGISTER_SCREEN("AlterPasswordViewController.find", "new login password after phone proof",
                   [](platform::ScreenStage &stage) {
                       stage.push(findModeScreen(false), {new KWBasicViewController});
                   })

KW_REGISTER_SCREEN("AlterPasswordViewController.pay", "new pay password after phone proof",
                   [](platform::ScreenStage &stage) {
                       stage.push(findModeScreen(true), {new KWBasicViewController});
                   })
