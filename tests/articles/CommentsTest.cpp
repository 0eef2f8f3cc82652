// Comments against the stand-in: the list with its pages and its empty state, deleting the
// teacher's own comments (the row leaves only when the server deleted it, and the article's
// count follows), and publishing one of at most 200 characters with "发表" held until the reply.
#include "ArticlesFixture.h"

#include "articles/ArticleDetailScreen.h"
#include "articles/AutoWidthLabel.h"
#include "articles/CommentEditorScreen.h"
#include "articles/CommentListScreen.h"
#include "foundation/ui/PlaceholderTextEdit.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTextCursor>

#include <atomic>

using articles::ArticleRef;
using articles::CommentListScreen;

namespace {

// Builds one comment row as the list returns it; ids are strings, and `by` decides whether the row
// counts as the teacher's own.
QJsonObject comment(int id, const QString &by, const QString &text)
{
    return {{"id", QString::number(id)}, {"commentorId", by}, {"commentorName", "某人"},
            {"commentContent", text}, {"commentDate", 1794787200000.0}};
}

}  // namespace

class CommentsTest : public ArticlesTest
{
};

TEST_F(CommentsTest, OwnCommentsDeleteOnlyWhenTheServerDidAndTheCountFollows)
{
    QJsonArray comments;
    // 23 comments with the first two written by the signed-in teacher, so a first page of 20
    // leaves 3 for loadMore.
    for (int i = 1; i <= 23; ++i)
        comments.append(comment(i, i <= 2 ? userId : QStringLiteral("20001"), QStringLiteral("评论%1").arg(i)));
    giveArticles(1, comments);
    ArticleRef article = fetchArticle();
    ASSERT_EQ(article->comments, 23);
    auto *list = new CommentListScreen;
    list->setArticle(article);
    show(list);
    ASSERT_TRUE(kwtest::waitUntil([&] { return list->model()->rowCount() == 20; }));
    EXPECT_EQ(lastData("/article/comment/list"),
              (QJsonObject{{"page", "1"}, {"pageSize", "20"}, {"articleId", "1"}}));
    list->model()->loadMore();
    ASSERT_TRUE(kwtest::waitUntil([&] { return list->model()->rowCount() == 23; }));
    EXPECT_TRUE(articles::CommentRowDelegate::isOwn(list->model()->row(0)));
    EXPECT_FALSE(articles::CommentRowDelegate::isOwn(list->model()->row(2)));

    // A refused delete keeps the row and the count.
    auto refuse = std::make_shared<std::atomic<bool>>(true);
    // While refuse is true the delete fails with code 3000; after that passOn hands the request
    // on. The flag is shared so the test can flip it once the handler is stored.
    server.route("POST", cms("/article/comment/delete"), [refuse](const devserver::Request &) {
        return *refuse ? devserver::Reply::failure(3000, "删除失败了") : devserver::Reply::passOn();
    });
    // "删除" is tapped where the row paints it.
    QListView *view = list->listView();
    const QRect rowRect = view->visualRect(list->model()->index(0));
    const auto layout = articles::CommentRowDelegate::layout(list->model()->row(0), rowRect);
    ASSERT_FALSE(layout.deleteButton.isEmpty());
    // Clicking at the centre of the delegate's own delete rectangle exercises the row's hit test,
    // which the direct deleteTapped calls below skip.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, layout.deleteButton.center());
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), "确定要删除该条评论么");
    tapAlert("确定");
    ASSERT_TRUE(waitForHud("删除失败了"));
    EXPECT_EQ(list->model()->rowCount(), 23);
    EXPECT_EQ(article->comments, 23);

    *refuse = false;
    // Deleting row 0 twice removes comments 1 and 2, since the rows shift up; waiting on
    // isDeleting keeps the second tap from landing while the first is in flight.
    for (int i = 0; i < 2; ++i) {
        list->deleteTapped(0);
        tapAlert("确定");
        ASSERT_TRUE(kwtest::waitUntil([&] { return !list->isDeleting(); }));
    }
    EXPECT_EQ(list->model()->rowCount(), 21);
    EXPECT_EQ(article->comments, 21);
    // The delete request's "data" is the comment id as a string, here "2" from the second pass.
    EXPECT_EQ(requestsTo("/article/comment/delete").last().jsonObject().value("data").toString(), "2");
    // Someone else's comment has no "删除".
    EXPECT_TRUE(articles::CommentRowDelegate::layout(list->model()->row(0), rowRect).deleteButton.isEmpty());
}

TEST_F(CommentsTest, DeletingTheLastCommentShowsTheEmptyState)
{
    giveArticles(1, QJsonArray{comment(1, userId, "唯一的评论")});
    ArticleRef article = fetchArticle();
    auto *list = new CommentListScreen;
    list->setArticle(article);
    show(list);
    ASSERT_TRUE(kwtest::waitUntil([&] { return list->model()->rowCount() == 1; }));
    // With one row the empty state is hidden; removing that row must both show the empty state and
    // bring the article's count to 0.
    EXPECT_FALSE(list->isEmptyStateShown());
    list->deleteTapped(0);
    tapAlert("确定");
    ASSERT_TRUE(kwtest::waitUntil([&] { return list->model()->rowCount() == 0; }));
    EXPECT_TRUE(list->isEmptyStateShown());
    EXPECT_EQ(article->comments, 0);
}

TEST_F(CommentsTest, PublishingHoldsTheButtonUntilTheReplyAndRaisesTheCount)
{
    giveArticles(1);
    ArticleRef article = fetchArticle();
    auto *detail = new articles::ArticleDetailScreen;
    detail->setArticle(article);
    show(detail);
    // Tapping the comment field pushes the editor; settleStack completes that push before the top
    // screen is read.
    click(detail->commentField());
    settleStack();
    auto *editor = qobject_cast<articles::CommentEditorScreen *>(nav->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->remainLabel()->text(), "剩余200字");
    // Typed text starts where the placeholder stands, 10 points in from the left.
    {
        foundation::ui::PlaceholderTextEdit *text = editor->textView();
        EXPECT_EQ(text->xOffest(), 10);
        EXPECT_EQ(text->yOffest(), 10);
        text->setText(QStringLiteral("好"));
        QTextCursor start(text->document());
        const QRect at = text->cursorRect(start);
        EXPECT_NEAR(at.left(), 10, 1);
        text->setText(QString());
    }

    // Empty: nothing is sent.
    click(editor->publishButton());
    EXPECT_TRUE(waitForHud("评论内容不能为空"));

    // 200 at most, never cutting an emoji.
    editor->textView()->setText(QString(199, QChar('a')) + QStringLiteral("😀"));
    QCoreApplication::processEvents();
    // 199 letters plus an emoji is 201 UTF-16 units; cutting at 200 would split the emoji's
    // surrogate pair, so the whole emoji goes, 199 letters remain and 1 is left.
    EXPECT_EQ(editor->textView()->text(), QString(199, QChar('a')));
    EXPECT_EQ(editor->remainLabel()->text(), "剩余1字");
    // 250 plain letters are cut to exactly 200, leaving 0.
    editor->textView()->setText(QString(250, QChar('b')));
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->textView()->text(), QString(200, QChar('b')));
    EXPECT_EQ(editor->remainLabel()->text(), "剩余0字");

    // A refusal keeps the text and the count.
    auto refuse = std::make_shared<std::atomic<bool>>(true);
    server.route("POST", cms("/article/comment/save"), [refuse](const devserver::Request &) {
        // The refusal is held back with after(100), keeping the request open long enough to see
        // the button disabled and to try a second click.
        return *refuse ? devserver::Reply::failure(3000, "含有敏感词").after(100) : devserver::Reply::passOn();
    });
    // Two spaces pass the empty check and are sent unchanged, as the saved body below shows.
    editor->textView()->setText("  ");
    click(editor->publishButton());
    EXPECT_FALSE(editor->publishButton()->isEnabled());
    // Bypasses click(), which asserts the button is enabled; this click on the disabled button is
    // ignored, so one save request is logged, which also shows the earlier empty tap sent nothing.
    QTest::mouseClick(editor->publishButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForHud("含有敏感词"));
    EXPECT_TRUE(editor->publishButton()->isEnabled());
    EXPECT_EQ(editor->textView()->text(), "  ");
    EXPECT_EQ(article->comments, 0);
    EXPECT_EQ(requestsTo("/article/comment/save").size(), 1);

    *refuse = false;
    click(editor->publishButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return top() == "KWArticleViewController"; }));
    EXPECT_EQ(lastData("/article/comment/save"),
              (QJsonObject{{"articleId", "1"}, {"commentorId", userId}, {"commentContent", "  "}}));
    EXPECT_EQ(requestsTo("/article/comment/save").last().jsonObject().value("objId").toString(),
              "ArticleCommentVO");
    EXPECT_EQ(article->comments, 1);
    EXPECT_EQ(detail->commentCountLabel()->text(), "1");
}

TEST_F(CommentsTest, AutoWidthLabelFollowsItsTextAndIgnoresEmptyText)
{
    articles::AutoWidthLabel label;
    label.resize(10, 16);
    label.setText("12");
    // The label grows to the text's advance plus one pixel and keeps its height of 16.
    EXPECT_EQ(label.width(), QFontMetrics(label.font()).horizontalAdvance("12") + 1);
    EXPECT_EQ(label.height(), 16);
    const int width = label.width();
    // Empty text is ignored: text and width stay as they were.
    label.setText(QString());
    EXPECT_EQ(label.text(), "12");
    EXPECT_EQ(label.width(), width);
}
