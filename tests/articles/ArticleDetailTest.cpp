// The article's detail against the stand-in: its page (web addresses only, no token), praise
// arithmetic that never goes below 0 and goes back when the server does not take it, the menu
// for the author and for others, sharing, and deletion.
#include "ArticlesFixture.h"

#include "articles/ArticleDetailScreen.h"
#include "articles/ArticleListScreen.h"
#include "articles/AutoWidthLabel.h"
#include "foundation/ui/LoadFailurePanel.h"
#include "platform/ui/WebView.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <atomic>

using articles::ArticleDetailScreen;
using articles::ArticleRef;

// Each test opens its own detail screens through `openDetail`; `detail` always holds the last one
// opened, so checks made inside a loop see that loop's screen.
class ArticleDetailTest : public ArticlesTest
{
protected:
    // A new screen each call, given its article before it is shown, so its first appearance
    // already loads that article's page and counts.
    ArticleDetailScreen *openDetail(const ArticleRef &article)
    {
        detail = new ArticleDetailScreen;
        detail->setArticle(article);
        show(detail);
        return detail;
    }
    ArticleDetailScreen *detail = nullptr;
};

TEST_F(ArticleDetailTest, PraiseNeverGoesBelowZeroAndGoesBackWhenNotTaken)
{
    giveArticles(1);
    enum class Server { Takes, Refuses, NoAnswer };
    struct Case {
        const char *name;
        int likes;
        bool praised;
        Server server;
        int likesAfter;
        bool praisedAfter;
        const char *path;
    };
    // Worked example: "take back at zero" starts at 0 likes but praised, so a cancel would make
    // -1; the count stays 0. "refused" starts at 4 and unpraised, shows praised at once, then
    // returns to 4 and unpraised.
    const Case cases[] = {
        {"praise", 0, false, Server::Takes, 1, true, "/article/praise"},
        {"take back", 1, true, Server::Takes, 0, false, "/article/praise/cancel"},
        {"take back at zero", 0, true, Server::Takes, 0, false, "/article/praise/cancel"},
        {"refused", 4, false, Server::Refuses, 4, false, "/article/praise"},
        {"no answer", 4, true, Server::NoAnswer, 4, true, "/article/praise/cancel"},
    };
    // Both routes read one shared atomic value. The loop can then switch the server's behaviour
    // for each case without routing again.
    auto mode = std::make_shared<std::atomic<int>>(0);
    for (const char *p : {"/article/praise", "/article/praise/cancel"})
        server.route("POST", cms(p), [mode](const devserver::Request &) {
            // The default branch covers `Server::Takes`.
            switch (Server(mode->load())) {
            case Server::Refuses:
                return devserver::Reply::failure(3000, "操作失败");
            case Server::NoAnswer:
                return devserver::Reply::drop();
            default:
                return devserver::Reply::envelope();
            }
        });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *mode = int(c.server);
        ArticleRef article = fetchArticle();
        ASSERT_TRUE(article);
        article->likes = c.likes;
        article->hasPraised = c.praised;
        openDetail(article);
        // Cleared after opening, so the requests checked below come from the tap alone and not
        // from the screen's own loads.
        server.clearRequests();
        EXPECT_EQ(detail->praiseCountLabel()->text(), QString::number(c.likes));
        EXPECT_EQ(detail->praiseButton()->isChecked(), c.praised);
        QTest::mouseClick(detail->praiseButton(), Qt::LeftButton);
        // Shown at once, and the button waits for the answer.
        EXPECT_EQ(article->hasPraised, !c.praised);
        EXPECT_FALSE(detail->praiseButton()->isEnabled());
        // The button comes back once the answer, a failure or a dropped connection has been
        // handled; only then are the final values settled.
        ASSERT_TRUE(kwtest::waitUntil([&] { return detail->praiseButton()->isEnabled(); }));
        EXPECT_EQ(article->likes, c.likesAfter);
        EXPECT_EQ(article->hasPraised, c.praisedAfter);
        EXPECT_EQ(detail->praiseCountLabel()->text(), QString::number(c.likesAfter));
        EXPECT_EQ(detail->praiseButton()->isChecked(), c.praisedAfter);
        // (A dropped connection may be tried once more by the transport.)
        ASSERT_FALSE(requestsTo(c.path).isEmpty());
        // The body names the single given article as "1" and the signed-in teacher both as user
        // and as teacher.
        EXPECT_EQ(lastData(c.path), (QJsonObject{{"articleId", "1"}, {"userId", userId}, {"teacherId", userId}}));
        if (c.server == Server::Refuses) {
            EXPECT_TRUE(waitForHud("操作失败"));
        }
        if (c.server == Server::NoAnswer) {
            EXPECT_TRUE(waitForHud(shell::BaseScreen::kNoNetworkMessage));
        }
    }
}

TEST_F(ArticleDetailTest, MenuOffersEditAndDeleteToTheAuthorOnly)
{
    giveArticles(1);
    struct Case {
        const char *name;
        QString teacherId;
        QStringList items;
    };
    // An empty teacher id does not match the signed-in user, so it gets only "分享", as another
    // teacher does.
    const Case cases[] = {{"author", userId, {"分享", "编辑", "删除"}},
                          {"another teacher", "99999", {"分享"}},
                          {"no teacher id", "", {"分享"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArticleRef article = fetchArticle();
        article->teacherId = c.teacherId;
        openDetail(article);
        click(detail->moreButton());
        EXPECT_EQ(detail->menuItems(), c.items);
        // A tap outside the items closes it.
        QTest::mouseClick(detail->menu(), Qt::LeftButton, {}, QPoint(10, 400));
        // Closing drops the menu entirely rather than hiding it.
        EXPECT_EQ(detail->menu(), nullptr);
    }
}

TEST_F(ArticleDetailTest, PageLoadsOnlyWebAddressesAndWithoutToken)
{
    giveArticles(1);
    ArticleRef article = fetchArticle();
    EXPECT_EQ(article->htmlUrl, devserver::articlePageUrl(server, "1"));
    openDetail(article);
    // The page request itself must carry neither a query nor a token anywhere in its path.
    const auto page = server.waitForRequest(cms("/article/page/1"), 30000);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->query.isEmpty());
    EXPECT_FALSE(page->rawPath.contains("token"));
    // The page asks for nothing from the client: the bridge is not there.
    EXPECT_FALSE(ArticleDetailScreen::isWebAddress("kz:close"));

    // Each address that is not a web address, the empty one included, must leave the view on
    // nothing loaded: no scheme, "about" or "data".
    for (const QString &address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("kz:share:x"),
                                   QStringLiteral("javascript:alert(1)"), QString()}) {
        SCOPED_TRACE(address.toStdString());
        article->htmlUrl = address;
        openDetail(article);
        const QString scheme = detail->webView()->url().scheme();
        EXPECT_TRUE(scheme.isEmpty() || scheme == "about" || scheme == "data") << scheme.toStdString();
    }
}

// The page a web view loads without a token is the article itself, as its readers see it; an
// answer that is not a page (a reply of the teachers' routes) is never shown as one: the
// load-failure panel takes its place, and "刷新" loads the page again.
TEST_F(ArticleDetailTest, ThePageShowsTheArticleAndNeverARawReply)
{
    giveArticles(1);
    ArticleRef article = fetchArticle();
    ASSERT_TRUE(article);
    // The view gives its title through a callback, so the helper waits until the callback has run;
    // a title never given fails the wait here.
    const auto shownTitle = [this] {
        QString title;
        bool answered = false;
        detail->webView()->documentTitle([&](const QString &t) {
            title = t;
            answered = true;
        });
        EXPECT_TRUE(kwtest::waitUntil([&] { return answered; }));
        return title;
    };
    openDetail(article);
    // The spy is made before control goes back to the event loop, so the first load's finish
    // cannot be missed.
    QSignalSpy loaded(detail->webView(), &platform::WebView::loadFinished);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !loaded.isEmpty(); }, 30000));
    EXPECT_EQ(shownTitle(), article->title);
    EXPECT_EQ(detail->failurePanel(), nullptr);

    auto raw = std::make_shared<std::atomic<bool>>(true);
    server.routePrefix("GET", cms("/article/page/"), [raw](const devserver::Request &) {
        return *raw ? devserver::Reply::failure(3000, QStringLiteral("登录已失效，请重新登录"))
                    : devserver::Reply::passOn();
    });
    openDetail(article);
    ASSERT_TRUE(kwtest::waitUntil([&] { return detail->failurePanel() && detail->failurePanel()->isVisible(); }, 30000));
    EXPECT_EQ(detail->failurePanel()->tipLabel()->text(), "网络加载失败");
    *raw = false;
    QSignalSpy reloaded(detail->webView(), &platform::WebView::loadFinished);
    click(detail->failurePanel()->reloadButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !reloaded.isEmpty(); }, 30000));
    EXPECT_FALSE(detail->failurePanel()->isVisible());
    EXPECT_EQ(shownTitle(), article->title);
}

TEST_F(ArticleDetailTest, ShareTakesTitleTextAndPictureOfTheContent)
{
    struct TextCase {
        QString text;
        QString shared;
    };
    // Worked cases: 50 characters are shared whole and 51 are cut to 49. For 48 "c", an emoji (two
    // UTF-16 units) and "d", the cut at 49 would fall inside the emoji, so only the 48 "c" remain.
    const TextCase texts[] = {
        {QString(50, QChar('a')), QString(50, QChar('a'))},
        {QString(51, QChar('b')), QString(49, QChar('b'))},
        {QString(48, QChar('c')) + QStringLiteral("😀") + QStringLiteral("d"), QString(48, QChar('c'))},
    };
    for (const TextCase &t : texts) {
        articles::ArticleContent content;
        auto p = std::make_shared<articles::Paragraph>();
        p->type = "text";
        p->content = t.text;
        content.paragraphs = {p};
        EXPECT_EQ(ArticleDetailScreen::shareText(content), t.shared);
    }
    // With no content at all, there is no text to share.
    EXPECT_EQ(ArticleDetailScreen::shareText(std::nullopt), "");

    // The picture paragraph comes first and the texts follow. The share takes its text from the
    // first text paragraph and its picture from the picture paragraph.
    giveArticles(1, {}, QJsonObject{{"articleContent",
                                     QJsonArray{QJsonObject{{"type", "img"}, {"content", "/article/demo/x.png"}},
                                                QJsonObject{{"type", "text"}, {"content", "第一段"}},
                                                QJsonObject{{"type", "text"}, {"content", "第二段"}}}}});
    ArticleRef article = fetchArticle();
    openDetail(article);
    ASSERT_TRUE(kwtest::waitUntil([&] { return detail->content().has_value(); }));
    // The content request names the article by its id in `data`.
    EXPECT_EQ(requestsTo("/article/view/content").last().jsonObject().value("data").toString(), "1");
    auto &share = platform::SocialShare::shared();
    click(detail->moreButton());
    click(detail->menuItem("分享"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return share.sheetsPresented() == 1; }));
    EXPECT_EQ(detail->menu(), nullptr);
    const auto sheet = share.lastSheet();
    EXPECT_EQ(sheet.text, "第一段");
    // The sheet offers three platforms, yet the content for "qzone" still carries the page
    // address. Only "sina" has none.
    EXPECT_EQ(sheet.platforms, (QStringList{"wxsession", "wxtimeline", "sina"}));
    EXPECT_FALSE(sheet.image.isNull());
    EXPECT_EQ(share.shareContent("wxsession").title, "文章1");
    EXPECT_EQ(share.shareContent("wxtimeline").url, article->htmlUrl);
    EXPECT_EQ(share.shareContent("qzone").url, article->htmlUrl);
    EXPECT_EQ(share.shareContent("sina").url, "");
    EXPECT_FALSE(server.requestsTo(devserver::DevServer::path('$', "/article/demo/x.png")).isEmpty());
}

TEST_F(ArticleDetailTest, DeleteAsksThenRemovesTheArticleFromTheListAndLeaves)
{
    giveArticles(2);
    auto *list = new articles::ArticleListScreen;
    show(list);
    ASSERT_TRUE(kwtest::waitUntil([&] { return list->model()->rowCount() == 2; }));
    // The first row opens the detail as a tap on the list would, so a deletion can return to that
    // list.
    list->openArticle(0);
    settleStack();
    detail = qobject_cast<ArticleDetailScreen *>(nav->topViewController());
    ASSERT_NE(detail, nullptr);

    // Refused: the article stays and so does the screen.
    auto refuse = std::make_shared<std::atomic<bool>>(true);
    server.route("POST", cms("/article/delete"), [refuse](const devserver::Request &) {
        return *refuse ? devserver::Reply::failure(3000, "不能删除") : devserver::Reply::passOn();
    });
    click(detail->moreButton());
    click(detail->menuItem("删除"));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), "确定要删除这篇文章么");
    // "取消" closes the question without sending a deletion.
    tapAlert("取消");
    EXPECT_TRUE(requestsTo("/article/delete").isEmpty());
    click(detail->moreButton());
    click(detail->menuItem("删除"));
    tapAlert("确定");
    ASSERT_TRUE(waitForHud("不能删除"));
    // A refused deletion shows the server's message and leaves both the detail screen and the list
    // as they were.
    EXPECT_EQ(top(), "KWArticleViewController");
    EXPECT_EQ(list->model()->rowCount(), 2);

    *refuse = false;
    click(detail->moreButton());
    click(detail->menuItem("删除"));
    tapAlert("确定");
    ASSERT_TRUE(kwtest::waitUntil([&] { return top() == "KWArticleListViewController"; }));
    EXPECT_EQ(requestsTo("/article/delete").last().jsonObject().value("data").toString(), "1");
    // The list reloads after the deletion, so the row count is read only once loading has ended.
    ASSERT_TRUE(kwtest::waitUntil([&] { return list->model()->rowCount() == 1 && !list->model()->isLoading(); }));
    // The row left is article "2", so the deleted one was "1", as the request's `data` says.
    EXPECT_EQ(list->model()->row(0)->articleId, "2");
    EXPECT_EQ(devserver::storedArticles(server).size(), 1);
}
