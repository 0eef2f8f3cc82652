// The article list: pages of twenty against the stand-in, page 1 again on every appearance, a
// failed page asked again, the empty state, the write gate, and what a row shows.
#include "ArticlesFixture.h"

#include "articles/ArticleListScreen.h"
#include "articles/ArticleRow.h"
#include "articles/WriteGatePopup.h"
#include "support/ScopedScreen.h"
#include "platform/core/Config.h"

#include <QJsonDocument>
#include <QListView>

#include <atomic>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using articles::ArticleListScreen;

namespace {

// Collects the page named in each request's data, in the order the requests were made.
QStringList pagesAsked(const QList<devserver::Request> &requests)
{
    QStringList out;
    for (const auto &r : requests)
        out << r.jsonObject().value("data").toObject().value("page").toString();
    return out;
}

}  // namespace

class ArticleListTest : public ArticlesTest
{
protected:
    ArticleListScreen *open(const QString &authType = QStringLiteral("authed"))
    {
        list = new ArticleListScreen;
        list->setAutoType(authType);
        show(list);
        // EXPECT rather than ASSERT, so a timeout is recorded while the helper still returns the
        // list.
        EXPECT_TRUE(kwtest::waitUntil([this] { return list->model()->hasLoaded(); }));
        return list;
    }
    ArticleListScreen *list = nullptr;
};

TEST_F(ArticleListTest, PagesOfTwentyFailedPageAskedAgainAndPageOneOnEveryAppearance)
{
    // Forty-five articles in pages of twenty come to 20, 40 and 45 rows over three pages.
    giveArticles(45);
    open();
    EXPECT_EQ(list->model()->rowCount(), 20);
    const QJsonObject first = lastData("/article/list");
    EXPECT_EQ(first.value("page").toString(), "1");
    EXPECT_EQ(first.value("pageSize").toString(), "20");
    EXPECT_EQ(first.value("teacherId").toString(), userId);
    EXPECT_EQ(first.value("userId").toString(), userId);
    // objId sits at the top level of the request, not inside data.
    EXPECT_EQ(requestsTo("/article/list").last().jsonObject().value("objId").toString(), "ArticleVO");
    EXPECT_EQ(list->model()->row(0)->title, "文章1");

    // Page 2 fails once (no answer): nothing is added and page 2 is asked again next time.
    auto failing = std::make_shared<std::atomic<bool>>(true);
    // While the flag is set, page 2 is dropped without an answer; every other request passes
    // through.
    server.route("POST", cms("/article/list"), [failing](const devserver::Request &r) {
        return *failing && r.data().toObject().value("page").toString() == "2" ? devserver::Reply::drop()
                                                                                : devserver::Reply::passOn();
    });
    list->model()->loadMore();
    ASSERT_TRUE(waitForHud(shell::BaseScreen::kNoNetworkMessage));
    EXPECT_EQ(list->model()->rowCount(), 20);
    // Clearing the requests means pagesAsked below sees only the retried page 2 and page 3.
    server.clearRequests();
    *failing = false;
    list->model()->loadMore();
    ASSERT_TRUE(kwtest::waitUntil([this] { return list->model()->rowCount() == 40; }));
    list->model()->loadMore();
    ASSERT_TRUE(kwtest::waitUntil([this] { return list->model()->rowCount() == 45; }));
    EXPECT_EQ(pagesAsked(requestsTo("/article/list")), (QStringList{"2", "3"}));

    // Coming back to the list shows page 1 again, replacing every row.
    push(new platform::ViewController);
    nav->popViewController(false);
    settleStack();
    // Page 1 replaces all 45 rows with 20.
    ASSERT_TRUE(kwtest::waitUntil([this] { return list->model()->rowCount() == 20; }));
    EXPECT_EQ(pagesAsked(requestsTo("/article/list")).last(), "1");
    EXPECT_FALSE(list->isEmptyStateShown());
}

TEST_F(ArticleListTest, EmptyStateOnlyAfterAnEmptyPage)
{
    struct Case {
        const char *name;
        bool refuse;
        bool emptyShown;
        QString hud;
    };
    const Case cases[] = {{"no articles", false, true, QString()},
                          {"refused first page", true, false, QStringLiteral("服务器忙")}};
    // A single route serves both cases; the flag switches it between refusing and passing on.
    auto refusing = std::make_shared<std::atomic<bool>>(false);
    server.route("POST", cms("/article/list"), [refusing](const devserver::Request &) {
        return *refusing ? devserver::Reply::failure(3000, "服务器忙") : devserver::Reply::passOn();
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        giveArticles(0);
        *refusing = c.refuse;
        list = new ArticleListScreen;
        show(list);
        // The test waits first for the request and then for loading to end; processEvents then
        // lets the view decide whether to show the empty state.
        ASSERT_TRUE(kwtest::waitUntil([this] { return !requestsTo("/article/list").isEmpty(); }));
        ASSERT_TRUE(kwtest::waitUntil([this] { return !list->model()->isLoading(); }));
        QCoreApplication::processEvents();
        // An empty page shows the empty state. A refused page shows the server's message as a HUD
        // instead, with no rows either way.
        EXPECT_EQ(list->isEmptyStateShown(), c.emptyShown);
        EXPECT_EQ(list->model()->rowCount(), 0);
        if (!c.hud.isEmpty()) {
            EXPECT_TRUE(waitForHud(c.hud));
        }
        // Clearing here keeps the next case's wait from being met by this case's request.
        server.clearRequests();
    }
}

TEST_F(ArticleListTest, AListThatCannotBeHadSaysSoAndOffersRefresh)
{
    enum class Answer { Articles, Drop, Silent, Refuse };
    auto answer = std::make_shared<std::atomic<Answer>>(Answer::Articles);
    server.route("POST", cms("/article/list"), [answer](const devserver::Request &) {
        switch (answer->load()) {
        case Answer::Drop: return devserver::Reply::drop();
        // The empty reply comes only after 5000, long after the 300 time-out set for this case, so
        // the request has already failed.
        case Answer::Silent: return devserver::Reply::json(QJsonObject{}).after(5000);
        case Answer::Refuse: return devserver::Reply::failure(5001, "服务器忙");
        case Answer::Articles: break;
        }
        return devserver::Reply::passOn();
    });
    giveArticles(3);
    const struct {
        const char *name;
        Answer answer;
    } cases[] = {{"connection dropped", Answer::Drop},
                 {"no answer", Answer::Silent},
                 {"refused", Answer::Refuse}};
    // A server that answers nothing (paused) is given up at the request's time-out, short
    // here; the others answer long before theirs.
    const auto serve = [&](Answer a) {
        *answer = a;
        // The short time-out applies only to the silent server, so that case fails quickly; the
        // others keep 15000.
        platform::Config::set("net/requestTimeoutMs", a == Answer::Silent ? 300 : 15000);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.answer);
        list = new ArticleListScreen;
        show(list);
        ASSERT_TRUE(kwtest::waitUntil([this] { return list->isFailureShown(); }));
        EXPECT_FALSE(list->isEmptyStateShown());
        EXPECT_EQ(list->model()->rowCount(), 0);
        ASSERT_TRUE(list->reloadButton());
        EXPECT_EQ(list->reloadButton()->text(), QStringLiteral("刷新"));
        EXPECT_TRUE(list->reloadButton()->isVisible());

        // "刷新" with the server back: the rows, and the failure gone.
        serve(Answer::Articles);
        QTest::mouseClick(list->reloadButton(), Qt::LeftButton);
        ASSERT_TRUE(kwtest::waitUntil([this] { return list->model()->rowCount() == 3; }));
        EXPECT_FALSE(list->isFailureShown());
        EXPECT_TRUE(list->listView()->isVisible());

        // A refresh that fails over rows keeps them.
        serve(c.answer);
        // The spy is attached before the refresh, so the failure signal cannot be missed.
        QSignalSpy failed(list->model(), &foundation::ui::PagedListModelBase::pageFailed);
        list->model()->refresh();
        ASSERT_TRUE(kwtest::waitUntil([&] { return !failed.isEmpty(); }));
        EXPECT_EQ(list->model()->rowCount(), 3);
        // A failed refresh over existing rows keeps the failure view hidden and the rows shown.
        EXPECT_FALSE(list->isFailureShown());
        serve(Answer::Articles);
    }
}

TEST_F(ArticleListTest, WriteGateLetsOnlyAuthedTeachersWrite)
{
    giveArticles(0);
    int certOpened = 0;
    // Counts each time the cert screen is opened, to tell "now" from "later" below.
    kwtest::ScopedScreen cert("ConsultancyCertViewController", [&certOpened]() -> platform::ViewController * {
        ++certOpened;
        return new platform::ViewController;
    });
    struct Case {
        QString authType;
        bool viaEmptyButton;
        bool completeNow;
    };
    // "authed" goes straight to the category screen from either button. Every other type meets the
    // gate: "in_auth" and "not_passed" tap "now", the rest tap "later".
    const Case cases[] = {{"authed", false, false},  {"authed", true, false},
                          {"", false, false},        {"not_auth", true, false},
                          {"in_auth", false, true},  {"not_passed", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.authType.toStdString() + (c.viaEmptyButton ? " empty button" : " 写文章"));
        // Analytics are reset so the event check sees only this case.
        platform::Analytics::shared().reset();
        certOpened = 0;
        open(c.authType);
        // No articles are served, so the empty-state write button exists for the cases that use
        // it.
        ASSERT_TRUE(list->isEmptyStateShown());
        click(c.viaEmptyButton ? list->emptyWriteButton() : list->writeButton());
        settleStack();
        if (c.authType == "authed") {
            EXPECT_EQ(top(), "KWArticleSortViewController");
            EXPECT_TRUE(events().contains("wenzhang_xiewenzhang_click"));
            EXPECT_EQ(list->writeGate(), nullptr);
            continue;
        }
        EXPECT_EQ(top(), "KWArticleListViewController");
        EXPECT_FALSE(events().contains("wenzhang_xiewenzhang_click"));
        articles::WriteGatePopup *gate = list->writeGate();
        ASSERT_NE(gate, nullptr);
        EXPECT_TRUE(window.overlays().contains(gate));
        // A tap on the dimmed part does nothing.
        QTest::mouseClick(gate, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(gate->isVisible());
        click(c.completeNow ? gate->nowButton() : gate->laterButton());
        kwtest::flushDeletes();
        settleStack();
        EXPECT_EQ(list->writeGate(), nullptr);
        EXPECT_EQ(certOpened, c.completeNow ? 1 : 0);
        // One more screen is on the stack only when the cert screen was opened.
        EXPECT_EQ(nav->count(), c.completeNow ? 3 : 2);
    }
}

TEST_F(ArticleListTest, RowsShowWhatTheyHoldAndZeroForMissingCounts)
{
    struct Case {
        const char *name;
        QJsonObject row;
        // The five texts a row shows, in the order texts returns them.
        QStringList shown;  // author, title, category, comments, reads
    };
    // The author joins name, school and tag with spaces. Missing or null counts show "0", and
    // missing or null text shows as empty.
    const Case cases[] = {
        {"full row",
         QJsonObject{{"title", "标题"}, {"articleTypeName", "学习方法"}, {"articleLook", 12},
                     {"articleComment", 3},
                     {"teacherInfo", QJsonObject{{"name", "王老师"}, {"schoolName", "四中"}, {"famousTag", "特级"}}}},
         {"王老师 四中 特级", "标题", "学习方法", "3", "12"}},
        {"empty author, missing counts",
         QJsonObject{{"title", "标题"}, {"teacherInfo", QJsonObject()}}, {"", "标题", "", "0", "0"}},
        {"null values", QJsonObject{{"title", QJsonValue::Null}, {"articleLook", QJsonValue::Null}},
         {"", "", "", "0", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        foundation::net::ApiResult reply = foundation::net::readReply(
            QJsonDocument(QJsonObject{{"code", 2001}, {"data", QJsonArray{c.row}}}).toJson());
        const auto rows = articles::api::readArticles(reply);
        ASSERT_TRUE(rows && rows->size() == 1);
        // Each case reads exactly one row, whose texts are compared in full.
        EXPECT_EQ(articles::ArticleRowDelegate::texts(*rows->first()), c.shown);
    }
}
