// The service organisation search and the professional level pickers, opened from the
// consultancy form, against the stand-in's lists.
#include "ConsultancyFixture.h"

#include <QLineEdit>

using namespace certification;
namespace api = certification::api;

class OrganizationSearchTest : public ConsultancyTest
{
protected:
    OrganizationSearchScreen *openSearch(ConsultancyFormScreen *form)
    {
        tap(form->row(0));
        settle();
        return waitForTop<OrganizationSearchScreen>();
    }
    QStringList searchTexts() const
    {
        QStringList out;
        for (const auto &r : server.requestsTo(cms("/auth/agency/match")))
            out << r.data().toString();
        return out;
    }
};

TEST_F(OrganizationSearchTest, EveryKeystrokeAsksAndOnlyTheLatestAnswerShows)
{
    auto *form = openForm();
    auto *search = openSearch(form);
    ASSERT_TRUE(search);
    EXPECT_TRUE(events().contains("fuwujigou_enter"));

    // The first character's answer comes late, after the answer for both: it is not shown.
    server.setValue("consultancy/slowMatch", "北");
    search->textField()->setFocus();
    kwtest::typeText(search->textField(), "北");
    ASSERT_TRUE(waitForRequests(cms("/auth/agency/match"), 1));
    kwtest::typeText(search->textField(), "京");
    ASSERT_TRUE(waitForRequests(cms("/auth/agency/match"), 2));
    EXPECT_EQ(searchTexts(), QStringList({"北", "北京"}));
    ASSERT_TRUE(kwtest::waitUntil([&] { return search->myTableView()->count() == 3; }));
    // A search of our own for the slow text, sent after the screen's: once it is answered, the
    // screen's late answer has come too.
    bool ours = false;
    api::ApiCall probe = api::matchOrganizations("北", [&](const api::ApiResult &) { ours = true; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return ours; }));
    settle();
    EXPECT_EQ(search->myTableView()->names(), QStringList({"北京新东方学校", "北京学而思教育", "北京四中网校"}));

    // Deleting everything asks nothing and keeps the list.
    const QStringList shown = search->myTableView()->names();
    const qsizetype asked = searchTexts().size();
    search->textField()->clear();
    settle();
    EXPECT_EQ(searchTexts().size(), asked);
    EXPECT_EQ(search->myTableView()->names(), shown);

    // A refusal says the marketplace's words and keeps the list.
    server.setValue("consultancy/organizations", QString("机构库维护中"));
    kwtest::typeText(search->textField(), "石");
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("机构库维护中"); }));
    EXPECT_EQ(search->myTableView()->names(), shown);
}

TEST_F(OrganizationSearchTest, ATapHandsTheTappedOrganisationToTheFormAndCloses)
{
    auto *form = openForm();
    auto *search = openSearch(form);
    ASSERT_TRUE(search);
    kwtest::typeText(search->textField(), "北京");
    ASSERT_TRUE(kwtest::waitUntil([&] { return search->myTableView()->count() == 3; }));
    // A new search before the tap: the row is read from the list now shown.
    kwtest::typeText(search->textField(), "四");
    ASSERT_TRUE(kwtest::waitUntil([&] { return search->myTableView()->count() == 1; }));
    tapName(search->myTableView(), 0);
    EXPECT_EQ(waitForTop<ConsultancyFormScreen>(), form);
    EXPECT_EQ(rowValue(form, 0), "北京四中网校");
    EXPECT_EQ(form->agencyModel().agencyId, 103);

    // Leaving by the back button hands nothing over.
    search = openSearch(form);
    kwtest::typeText(search->textField(), "上海");
    ASSERT_TRUE(kwtest::waitUntil([&] { return search->myTableView()->count() == 1; }));
    search->backToBeforeView();
    EXPECT_EQ(waitForTop<ConsultancyFormScreen>(), form);
    EXPECT_EQ(rowValue(form, 0), "北京四中网校");
    EXPECT_TRUE(events().contains("fuwujigou_back"));
}

TEST_F(OrganizationSearchTest, ASearchThatFindsNoneSaysSo)
{
    auto *form = openForm();
    auto *search = openSearch(form);
    ASSERT_TRUE(search);
    EXPECT_FALSE(search->noMatchLabel()->isVisible()) << "nothing asked yet";
    kwtest::typeText(search->textField(), "火星");
    ASSERT_TRUE(kwtest::waitUntil([&] { return search->noMatchLabel()->isVisible(); }));
    EXPECT_EQ(search->noMatchLabel()->text(), "没有找到与“火星”相关的服务机构");
    EXPECT_EQ(search->myTableView()->count(), 0);

    // A search that finds some shows them, and the words go.
    search->textField()->clear();
    kwtest::typeText(search->textField(), "北京");
    ASSERT_TRUE(kwtest::waitUntil([&] { return search->myTableView()->count() == 3; }));
    EXPECT_FALSE(search->noMatchLabel()->isVisible());
}

TEST_F(OrganizationSearchTest, OfflineTypingSendsNothing)
{
    auto *form = openForm();
    auto *search = openSearch(form);
    platform::Reachability::setForcedOffline(true);
    kwtest::typeText(search->textField(), "北");
    settle();
    EXPECT_EQ(huds(), QStringList({shell::BaseScreen::kNoNetworkMessage}));
    EXPECT_TRUE(searchTexts().isEmpty());
}

class LevelPickersTest : public ConsultancyTest
{
};

TEST_F(LevelPickersTest, MajorThenTitleThenRankReturnToTheFormItself)
{
    // The form stands lower than usual here: the choice still comes back to it.
    showStack(new shell::BaseScreen);
    auto *form = open(new ConsultancyFormScreen);
    tap(form->row(1));
    auto *majors = waitForTop<MajorPickerScreen>();
    ASSERT_TRUE(majors);
    ASSERT_TRUE(kwtest::waitUntil([&] { return majors->myTableView()->count() == 7; }));
    EXPECT_TRUE(events().contains("zhuanyejibie_enter"));

    // Two majors tapped in turn ask the same titles; back from the titles hands nothing over.
    tapName(majors->myTableView(), "英语");
    auto *titles = waitForTop<TitlePickerScreen>();
    ASSERT_TRUE(titles);
    EXPECT_EQ(titles->title(), "英语");
    ASSERT_TRUE(kwtest::waitUntil([&] { return titles->myTableView()->count() == 4; }));
    titles->backToBeforeView();
    EXPECT_EQ(waitForTop<MajorPickerScreen>(), majors);
    EXPECT_EQ(rowValue(form, 1), "");
    tapName(majors->myTableView(), "数学");
    titles = waitForTop<TitlePickerScreen>();
    ASSERT_TRUE(kwtest::waitUntil([&] { return titles->myTableView()->count() == 4; }));
    EXPECT_EQ(server.requestsTo(cms("/auth/title/list")).size(), 2);
    EXPECT_EQ(server.requestsTo(cms("/auth/major/list")).size(), 1);

    tapName(titles->myTableView(), "初级职称");
    auto *ranks = waitForTop<RankPickerScreen>();
    ASSERT_TRUE(ranks);
    EXPECT_EQ(ranks->title(), "初级职称");
    ASSERT_TRUE(kwtest::waitUntil([&] { return ranks->myTableView()->count() == 2; }));
    EXPECT_EQ(lastBody(cms("/auth/rank/ganged/list")).value("data"), "1");
    tapName(ranks->myTableView(), "二级教师");

    EXPECT_EQ(waitForTop<ConsultancyFormScreen>(), form);
    EXPECT_EQ(depth(), 2);
    EXPECT_EQ(rowValue(form, 1), "数学-初级职称-二级教师");
    EXPECT_EQ(form->majorModel().majorId, 1);
    EXPECT_EQ(form->titleModel().titleId, 1);
    EXPECT_EQ(form->rankModel().rankId, 12);
}

TEST_F(LevelPickersTest, RefusedOrEmptyListsLeaveTheListEmpty)
{
    struct Case { QVariant majors; const char *hud; };
    const Case cases[] = {
        {QString("专业列表暂不可用"), "专业列表暂不可用"},
        {QVariantList(), nullptr},
    };
    auto *form = openForm();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hud ? c.hud : "empty");
        server.setValue("consultancy/majors", c.majors);
        tap(form->row(1));
        auto *majors = waitForTop<MajorPickerScreen>();
        ASSERT_TRUE(majors);
        ASSERT_TRUE(kwtest::waitUntil([&] { return !majors->isLoading(); }));
        settle();
        EXPECT_EQ(majors->myTableView()->count(), 0);
        EXPECT_EQ(huds(), c.hud ? QStringList({c.hud}) : QStringList());
        majors->backToBeforeView();
        waitForTop<ConsultancyFormScreen>();
        clearHuds();
    }
}
