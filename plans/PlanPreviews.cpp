#include "plans/PlanPreviews.h"

#include "foundation/model/SessionManager.h"
#include "platform/core/Config.h"
#include "platform/ui/ScreenRegistry.h"

namespace plans::previews {

bool signIn(platform::ScreenStage &stage)
{
    const QString account = platform::Config::string(QStringLiteral("screens/account"));
    if (account.isEmpty())
        return false;
    bool done = false;
    bool ok = false;
    foundation::model::SessionManager::shared().loginWithUsername(
        account, platform::Config::string(QStringLiteral("screens/password")), false,
        [&] { done = ok = true; }, [&](const QString &) { done = true; });
    for (int i = 0; i < 100 && !done; ++i)
        stage.settle(30);
    return ok;
}

}  // namespace plans::previews
