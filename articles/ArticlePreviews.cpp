/*
 * Helpers for the screens tool: they sign in the demo teacher and wait for the first page of the
 * article list by letting the stage settle until the request answers.
 */
#include "articles/ArticlePreviews.h"

#include "platform/ui/ScreenRegistry.h"
#include "shell/PreviewSession.h"

namespace articles::previews {

bool signIn(platform::ScreenStage &stage)
{
    return shell::previewSession::signIn(stage, 100);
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
    // Waits at most 100 settles of 30 each for the reply; if none comes, `first` stays empty.
    for (int i = 0; i < 100 && !done; ++i)
        stage.settle(30);
    return first;
}

}  // namespace articles::previews
