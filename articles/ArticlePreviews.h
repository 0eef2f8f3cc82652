#pragma once

// What the screens tool needs to show the article screens with the demo data: the demo teacher
// signed in, and the first article of the list.

#include "articles/ArticlesApi.h"

namespace platform {
class ScreenStage;
}

namespace articles::previews {

// Signs in the teacher that the screens tool names; false when none is named or it fails.
bool signIn(platform::ScreenStage &stage);
// The signed-in teacher's first article, or none.
ArticleRef firstArticle(platform::ScreenStage &stage);

}  // namespace articles::previews
