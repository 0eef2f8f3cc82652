#pragma once

// "文章详情": one of the teacher's articles as its web page, with a bottom bar to open the
// comments, write one and praise the article, and a menu behind the right bar button: "分享"
// for every teacher, "编辑" and "删除" for the author. The page is the article's "htmlUrl",
// loaded only when it is an http or https address, without the token and without the bridge;
// an answer that is not a page gives way to the load-failure panel ("返回", "刷新").
// The article's record is shared with the list and the comment screens: praise changes its
// praise state and count here (never below 0, and back as it was when the server refuses or no
// answer comes); the comment screens change its comment count, shown again when this screen
// comes back into view. The page starts once the screen has slid in, the loading sign showing
// till both the page and the content record are in.

#include "articles/ArticlesApi.h"
#include "foundation/ui/LoadFailurePanel.h"
#include "shell/BaseScreen.h"

#include <QPointer>
#include <functional>

class QPushButton;

namespace platform {
class WebView;
}

namespace articles {

class AutoWidthLabel;

class ArticleDetailScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWArticleViewController"); }

    explicit ArticleDetailScreen(QWidget *parent = nullptr);
    ~ArticleDetailScreen() override;

    void setArticle(ArticleRef article) { m_article = std::move(article); }
    ArticleRef article() const { return m_article; }
    // Told when the article was deleted, before the screen leaves.
    void setOnDeleted(std::function<void(const ArticleRef &)> deleted) { m_onDeleted = std::move(deleted); }

    platform::WebView *webView() const { return m_web; }
    // The panel in place of the page, once a load answered something that is not a page.
    foundation::ui::LoadFailurePanel *failurePanel() const { return m_failure; }
    QPushButton *praiseButton() const { return m_praise; }
    QPushButton *commentButton() const { return m_commentButton; }
    QPushButton *commentField() const { return m_commentField; }
    QPushButton *moreButton() const { return m_more; }
    AutoWidthLabel *praiseCountLabel() const { return m_praiseCount; }
    AutoWidthLabel *commentCountLabel() const { return m_commentCount; }
    // The menu while it shows, and its items' titles top to bottom.
    QWidget *menu() const;
    QStringList menuItems() const;
    QPushButton *menuItem(const QString &title) const;
    // The content record once it has come.
    std::optional<ArticleContent> content() const { return m_content; }

    // The share's text and picture address from the content record (text cut to 49 characters
    // when it is longer than 50, never inside an emoji).
    static QString shareText(const std::optional<ArticleContent> &content);
    static QString sharePictureAddress(const std::optional<ArticleContent> &content);
    // Whether the page address may be shown here.
    static bool isWebAddress(const QString &address);

    void praiseTapped();
    void moreTapped();
    void shareTapped();
    void editTapped();
    void deleteTapped();
    void openComments();
    void writeComment();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void refreshUI();
    void hideMenu();
    void presentShare(const QString &text, const QImage &picture);
    void praiseAnswered(bool praised, int likesBefore, const foundation::net::ApiResult &result);
    void deleteArticle();
    void showFailure(const foundation::net::ApiResult &result, const QString &fallback);
    void loadPage();
    void pageLoaded();
    void settleLoading();

    ArticleRef m_article;
    std::function<void(const ArticleRef &)> m_onDeleted;
    std::optional<ArticleContent> m_content;
    platform::WebView *m_web = nullptr;
    QPointer<foundation::ui::LoadFailurePanel> m_failure;
    QPushButton *m_praise = nullptr;
    QPushButton *m_commentButton = nullptr;
    QPushButton *m_commentField = nullptr;
    QPushButton *m_more = nullptr;
    AutoWidthLabel *m_praiseCount = nullptr;
    AutoWidthLabel *m_commentCount = nullptr;
    QPointer<QWidget> m_menu;
    bool m_sharing = false;
    bool m_pageWaited = false;     // the page's first load has not ended
    bool m_contentWaited = false;  // the content record has not come
    foundation::net::ApiCall m_contentCall;
    foundation::net::ApiCall m_praiseCall;
    foundation::net::ApiCall m_deleteCall;
};

}  // namespace articles
