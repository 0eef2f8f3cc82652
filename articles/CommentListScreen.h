#pragma once

// "评论": the comments on one article, twenty a page, page 1 asked again every time the screen
// comes into view (a comment just published shows at once), with pull-to-refresh and load-more.
// The teacher's own comments carry "删除", which asks "确定要删除该条评论么"; a comment leaves
// the list when the server has deleted it, and the article's comment count goes down by one. The
// field at the bottom opens comment publishing.

#include "articles/CommentRow.h"
#include "shell/BaseScreen.h"

class QListView;
class QPushButton;

namespace articles {

class CommentListScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWCommentListViewController"); }

    explicit CommentListScreen(QWidget *parent = nullptr);

    void setArticle(ArticleRef article) { m_article = std::move(article); }
    ArticleRef article() const { return m_article; }

    CommentListModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }
    QPushButton *commentField() const { return m_commentField; }
    bool isEmptyStateShown() const;
    bool isDeleting() const { return m_deleteCall.isPending(); }

    // "删除" on a row: asks first.
    void deleteTapped(int row);
    void writeComment();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void deleteComment(const QString &commentId);
    void updateEmptyState();

    ArticleRef m_article;
    CommentListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QWidget *m_empty = nullptr;
    QPushButton *m_commentField = nullptr;
    bool m_lastTransportFailed = false;
    foundation::net::ApiCall m_deleteCall;
};

}  // namespace articles
