#pragma once

// The session a screens-tool fixture shows its screen in. The tool may reuse a settings folder
// (KW_HOME) that an earlier render left signed in or out, so a fixture says which it needs.

#include "foundation/model/SessionManager.h"
#include "platform/core/Config.h"
#include "platform/ui/ScreenRegistry.h"

#include <QString>

#include <memory>

namespace shell::previewSession {

// Signs in the teacher that the screens tool names (settings "screens/account" and
// "screens/password") through the marketplace, waiting on `stage` for the answer (at most
// `rounds` settles of 30 ms); false when none is named or the sign-in fails.
inline bool signIn(platform::ScreenStage &stage, int rounds = 200)
{
    const QString account = platform::Config::string(QStringLiteral("screens/account"));
    if (account.isEmpty())
        return false;
    // The answer may come after this wait gave up (a slow machine, a sanitizer build): what it
    // sets outlives this frame.
    struct Answer
    {
        bool answered = false;
        bool signedIn = false;
    };
    const auto answer = std::make_shared<Answer>();
    foundation::model::SessionManager::shared().loginWithUsername(
        account, platform::Config::string(QStringLiteral("screens/password")), false,
        [answer] { answer->answered = answer->signedIn = true; },
        [answer](const QString &) { answer->answered = true; });
    for (int i = 0; i < rounds && !answer->answered; ++i)
        stage.settle(30);
    return answer->signedIn;
}

// Signed out: no account, no token, whatever was saved before.
inline void signOut()
{
    auto &session = foundation::model::SessionManager::shared();
    session.clearLoginInfo();
    session.changeLoginStatus(false);
}

}  // namespace shell::previewSession
