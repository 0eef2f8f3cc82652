// The sign-in screen in the `screens` tool: with and without a last account.
#include "account/SignInScreen.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ScreenRegistry.h"

namespace account {

using foundation::model::SessionManager;
using shell::BaseScreen;

namespace {

// The screen reads the last account when it loads, so the key is only there while it does.
void pushWithLastAccount(platform::ScreenStage &stage, const QString &account)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QString key = QLatin1String(SessionManager::kLastAccountKey);
    const QVariant before = defaults.objectForKey(key);
    if (account.isEmpty())
        defaults.removeObjectForKey(key);
    else
        defaults.setObject(account, key);
    auto *screen = new SignInScreen;
    stage.push(screen, {new BaseScreen});
    if (before.isValid())
        defaults.setObject(before, key);
    else
        defaults.removeObjectForKey(key);
}

}  // namespace

KW_REGISTER_SCREEN("SignInScreen", "sign-in screen with the account field",
                   [](platform::ScreenStage &stage) { pushWithLastAccount(stage, QString()); })

KW_REGISTER_SCREEN("SignInScreen.lastAccount", "sign-in screen on the last account",
                   [](platform::ScreenStage &stage) {
                       pushWithLastAccount(stage, QStringLiteral("13800138000"));
                   })

}  // namespace account
