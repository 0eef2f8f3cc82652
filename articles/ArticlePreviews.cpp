#include "articles/ArticlePreviews.h"

#include "foundation/model/SessionManager.h"
#include "platform/core/Config.h"
#include "platform/ui/ScreenRegistry.h"

namespace articles::previews {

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

ArticleRef firstArticle(platform::ScreenStage &stage)
{
    bool done = false;
    ArticleRef first;
    foundation::net::ApiCall call = api::articleList(1, [&](const foundation::net::ApiResult &r) {
        done = true;
        if (const auto rows = api::readArticles(r); rows && !rows->isEmpty())
            first = rows->first();
    });
    for (int i = 0; i < 100 && !done; ++i)
        stage.settle(30);
    return first;
}

}  // namespace articles::previews
