// The last step against the stand-in, the grades-and-subjects chooser, and the overview's two
// badge tables.
#include "CertificationFixture.h"
#include "certification/CertificationOverviewScreen.h"
#include "certification/ChoiceGrid.h"
#include "certification/GradeSubjectChooserScreen.h"
#include "certification/IdentityFormScreen.h"
#include "certification/IdentityLastStepScreen.h"
#include "certification/Submissions.h"
#include "devserver/handlers/Profile.h"
#include "foundation/ui/Labels.h"
#include "profile/GuaranteesEditorScreen.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "profile/IntroductionEditorScreen.h"

#include <QLabel>
#include <QPushButton>

using namespace certification;

// Fixture for the identity last step; every test here starts from a signed-in demo user, so
// userId() and the profile requests refer to that account.
class LastStepTest : public CertificationTest
{
protected:
    // The base fixture's SetUp runs first, then signInDemo(), so each test starts already signed
    // in.
    void SetUp() override
    {
        CertificationTest::SetUp();
        signInDemo();
    }
    // Writes adContent, tag and protection on the dev server for the current user. The screen only
    // sees the new values on its next fetch, so each call is followed by reappear() or a fresh
    // open.
    void profileHas(const QJsonValue &intro, const QJsonValue &tag, const QJsonValue &protection)
    {
        devserver::setProfileFields(server, userId(), {{"adContent", intro}, {"tag", tag}, {"protection", protection}});
    }
    // The screen shown again (an editor returned to it) and its reply in.
    void reappear(IdentityLastStepScreen *s)
    {
        // The cover is pushed and popped without animation, so the step screen disappears and then
        // appears again. The wait at the end lets the fetch started by that appearance finish
        // before anything is read.
        auto *cover = new shell::BaseScreen;
        nav->pushViewController(cover, false);
        settle();
        nav->popViewController(false);
        settle();
        ASSERT_TRUE(kwtest::waitUntil([&] { return !s->isFetching(); }));
    }
};

TEST_F(LastStepTest, EachAppearanceShowsWhatTheMarketplaceHoldsAndCompleteJudgesByIt)
{
    // All three fields are null, so the first open shows the introduction prompt in place of any
    // text.
    profileHas(QJsonValue::Null, QJsonValue::Null, QJsonValue::Null);
    auto *s = open(new IdentityLastStepScreen);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !s->isFetching(); }));
    EXPECT_EQ(s->jianjie()->text(), IdentityLastStepScreen::kIntroductionPrompt);
    // The detail fetch on open carries objId "DetailRequest" in its body; lastBody reads the most
    // recent body sent to that path.
    EXPECT_EQ(lastBody(main("api/teacher/videvez/profile/detail/")).value("objId"), "DetailRequest");

    // labels and guarantees are the expected row texts, and refusal is the expected message. A
    // null refusal means completing would pass.
    struct Case
    {
        QJsonValue intro, tag, protection;
        const char *labels, *guarantees, *refusal;
    };
    // Tags shown as the screen renders them, e.g. "耐心细致,经验丰富" becomes "耐心细致 经验丰富 " with a trailing
    // space. Protection shows as a count out of ten: "3" gives "1/10" and "0,2" gives "2/10". The
    // checks run introduction, then tag, then protection, so the last case refuses on the empty
    // introduction even though the other two are set.
    const Case cases[] = {
        {QJsonValue::Null, QJsonValue::Null, QJsonValue::Null, "", "", "简介不能为空"},
        {"八年教龄", "", "", "", "", "标签不能为空"},
        {"八年教龄", "耐心细致,经验丰富", "", "耐心细致 经验丰富 ", "", "教师保障不能为空"},
        {"八年教龄", "耐心细致,经验丰富", "3", "耐心细致 经验丰富 ", "1/10", nullptr},
        // What the marketplace no longer holds does not pass any more.
        {"八年教龄", "耐心细致", "", "耐心细致 ", "", "教师保障不能为空"},
        {"", "耐心细致", "0,2", "耐心细致 ", "2/10", "简介不能为空"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal ? c.refusal : "passes");
        profileHas(c.intro, c.tag, c.protection);
        reappear(s);
        EXPECT_EQ(s->biaoqian()->text(), QString::fromUtf8(c.labels));
        EXPECT_EQ(s->jiaoshibaozhang()->text(), QString::fromUtf8(c.guarantees));
        // A passing case is not tapped, because completing would close the screen the rest of the
        // loop still uses.
        if (!c.refusal)
            continue;
        click(s->completeButton());
        settle();
        EXPECT_EQ(huds(), QStringList({QString::fromUtf8(c.refusal)}));
        EXPECT_EQ(top(), s);
        // Moves the test clock on by 3000 so this case's message is gone before the next case
        // expects huds() to hold exactly one entry.
        clock->advance(3000);
        settle();
    }
    // None of the refused completions recorded the profile as complete.
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("isCompeleteInfos"), 0);

    // The guarantee editor starts from the marketplace's rows.
    click(s->guaranteesRow());
    settle();
    // Only the type of the pushed editor is checked; it is popped right away so the step screen is
    // on top again.
    auto *guarantees = dynamic_cast<profile::GuaranteesEditorScreen *>(top());
    ASSERT_NE(guarantees, nullptr);
    nav->popViewController(false);
    settle();

    profileHas("八年教龄", "耐心细致", "0,2");
    reappear(s);
    // Counts the signIn requests already sent, so the wait below needs one new request rather than
    // any request.
    const int signIns = int(server.requestsTo(main("/videvez/ubus/second/services/signIn")).size());
    click(s->completeButton());
    settle();
    // A depth of 1 means every screen pushed above the root was popped by the one tap.
    EXPECT_EQ(depth(), 1);  // the whole flow left at once
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("isCompeleteInfos"), 1);
    EXPECT_TRUE(events().contains("gerenjianjie_wancheng_click"));
    EXPECT_TRUE(waitForRequests(main("/videvez/ubus/second/services/signIn"), signIns + 1));
}

// "完成" closes the flow back to the certification overview it was opened from, not further, and
// the overview shows the identity certification under review.
TEST_F(LastStepTest, CompleteReturnsToTheOverviewTheFlowWasOpenedFrom)
{
    // not_auth with an identity state of 0 leaves both rows ungranted, so tapping the identity row
    // opens the form.
    auto *overview = new CertificationOverviewScreen;
    overview->setAuthResult("not_auth");
    overview->setIsAuthSuccess(0);
    open(overview);
    click(overview->identityRow());
    settle();
    // The form is the start of the flow. The last step is then pushed on top of it, so completing
    // has to pop both the step and the form to reach the overview.
    ASSERT_NE(dynamic_cast<IdentityFormScreen *>(top()), nullptr);
    profileHas("八年教龄", "耐心细致", "0,2");
    auto *s = open(new IdentityLastStepScreen);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !s->isFetching(); }));
    click(s->completeButton());
    settle();
    EXPECT_EQ(top(), overview);
    // 认证中 is the badge that identityBadge gives for state 2.
    EXPECT_EQ(overview->identityStateButton()->text(), "认证中");
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("isCompeleteInfos"), 1);
}

TEST_F(LastStepTest, TheIntroductionEditorSavesAndTheStepShowsIt)
{
    profileHas(QJsonValue::Null, QJsonValue::Null, QJsonValue::Null);
    auto *s = open(new IdentityLastStepScreen);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !s->isFetching(); }));
    click(s->introductionRow());
    settle();
    auto *editor = dynamic_cast<profile::IntroductionEditorScreen *>(top());
    ASSERT_NE(editor, nullptr);
    // Waits for the editor's record to load before typing, so the text set next is what gets
    // saved.
    ASSERT_TRUE(kwtest::waitUntil([&] { return editor->record() != nullptr; }));
    editor->textView()->setPlainText("从事初中数学教学八年");
    click(editor->saveButton());
    // Saving pops the editor. The step screen then refetches because it has reappeared, so the
    // wait for the fetch comes before the label is read.
    ASSERT_TRUE(kwtest::waitUntil([&] { return top() == s; }));
    settle();
    ASSERT_TRUE(kwtest::waitUntil([&] { return !s->isFetching(); }));
    EXPECT_EQ(s->jianjie()->text(), "从事初中数学教学八年");
}

// Fixture for the grades-and-subjects chooser; each test is signed in like LastStepTest.
class ChooserTest : public CertificationTest
{
protected:
    void SetUp() override
    {
        CertificationTest::SetUp();
        signInDemo();
    }
    // Records what the chooser's block handed back. called tells a real hand-back apart from the
    // default values after a reset with {}.
    struct Handed
    {
        QString grade, subject;
        bool can = false;
        bool called = false;
    };
    // Builds a chooser with the given presets and pushes it. The block writes through out, so the
    // Handed must live as long as the screen can still call it.
    GradeSubjectChooserScreen *chooser(const QString &grade, const QString &subject, bool can, Handed *out)
    {
        auto *s = new GradeSubjectChooserScreen;
        s->setSelectGrade(grade);
        s->setSelectSubject(subject);
        s->setIsCanTeachLastGradeStatus(can);
        s->setMyBlock([out](const QString &g, const QString &sub, bool c) { *out = {g, sub, c, true}; });
        return open(s);
    }
};

TEST_F(ChooserTest, StagesSubjectsAndTheGraduatingClass)
{
    Handed h;
    // Opened with nothing: 小学 and 数学, ticked.
    auto *s = chooser("", "", false, &h);
    EXPECT_EQ(s->title(), "所授课程");
    EXPECT_EQ(s->stageGrid()->markedTitles(), QStringList({"小学"}));
    EXPECT_EQ(s->subjectGrid()->markedTitles(), QStringList({"数学"}));
    EXPECT_EQ(s->subjectGrid()->titles(), QStringList({"语文", "数学", "英语", "科学"}));
    // Even though false was passed, the box is ticked because the stage falls back to 小学.
    EXPECT_TRUE(s->graduatingClassBox()->isChecked());
    click(s->saveButton());
    settle();
    EXPECT_TRUE(h.called);
    EXPECT_EQ(h.grade, "小学");
    EXPECT_EQ(h.subject, "数学");
    // can comes back true because 小学 forces the box ticked.
    EXPECT_TRUE(h.can);

    // 初中 without the class: a tap ticks and unticks; 小学 ticks and freezes the box; a subject
    // tapped survives a change of stage.
    s = chooser("初中", "物理", false, &h);
    QPushButton *box = s->graduatingClassBox();
    EXPECT_FALSE(box->isChecked());
    // At 初中 the box is free, and each tap flips both the box and isCanTeachLastGradeStatus().
    click(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(s->isCanTeachLastGradeStatus());
    click(box);
    EXPECT_FALSE(s->isCanTeachLastGradeStatus());
    // Choosing 小学 ticks the box and freezes it. The tap after that leaves the box checked, but the
    // status stays false, as the next two checks show.
    click(s->stageGrid()->button("小学"));
    EXPECT_TRUE(box->isChecked());
    click(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(s->isCanTeachLastGradeStatus());
    EXPECT_TRUE(s->subjectGrid()->markedTitles().isEmpty());  // 物理 is no primary subject
    // Switching to 高中 unticks the box, and the 物理 tapped earlier is marked again because 高中's
    // subjects include it.
    click(s->stageGrid()->button("高中"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(s->subjectGrid()->markedTitles(), QStringList({"物理"}));
    EXPECT_EQ(s->stageGrid()->markedTitles(), QStringList({"高中"}));
    click(s->saveButton());
    settle();
    EXPECT_EQ(h.grade, "高中");
    EXPECT_EQ(h.subject, "物理");
    EXPECT_FALSE(h.can);

    // A preset text that is no stage: nothing marked, the 高中 subjects, handed back unchanged.
    h = {};
    // 大学 is no stage, so nothing is marked and the subject grid shows the 高中 list (no 科学). Save
    // returns both preset texts unchanged.
    s = chooser("大学", "天文", true, &h);
    EXPECT_TRUE(s->stageGrid()->markedTitles().isEmpty());
    EXPECT_TRUE(s->subjectGrid()->markedTitles().isEmpty());
    EXPECT_FALSE(s->subjectGrid()->titles().contains("科学"));
    click(s->saveButton());
    settle();
    EXPECT_EQ(h.grade, "大学");
    EXPECT_EQ(h.subject, "天文");

    // Back hands nothing back.
    h = {};
    s = chooser("初中", "数学", false, &h);
    // Leaving by back never calls the block, so called stays false from the reset.
    s->backToBeforeView();
    settle();
    EXPECT_FALSE(h.called);
}

// The overview's seven eliding captions each show their full text at the phone width.
TEST_F(LastStepTest, TheOverviewsCaptionsUseTheRoomUpToTheirBadge)
{
    auto *overview = open(new CertificationOverviewScreen);
    const auto captions = overview->findChildren<foundation::ui::ElidingLabel *>();
    // Pins the number of captions, so a caption added or removed shows up as a failure here.
    ASSERT_EQ(captions.size(), 7);
    for (foundation::ui::ElidingLabel *caption : captions) {
        SCOPED_TRACE(caption->text().toStdString());
        // Every caption fits the phone's width whole: none ends in "…" with room to spare.
        EXPECT_EQ(caption->shownText(), caption->text());
    }
    // A caption too long for any row still ends in "…" rather than pushing the badge out.
    foundation::ui::ElidingLabel *first = captions.first();
    // Eighty wide characters fit no row. The shown text must end in U+2026, and the label's right
    // edge must stay within the row's width.
    first->setText(QString(80, QChar(u'长')));
    EXPECT_TRUE(first->shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(first->geometry().right(), overview->consultancyRow()->width());
}

// Both badge functions are static on the overview, so no fixture or screen is needed.
TEST(OverviewBadgesTest, ConsultancyAndIdentityTables)
{
    using O = CertificationOverviewScreen;
    struct C
    {
        QString state;
        const char *text;
        const char *color;
        bool granted;
    };
    // An empty state gives the same badge as not_auth, while an unknown state such as "suspended"
    // gives empty text and a null color.
    const C consultancy[] = {
        {"not_auth", "未认证", "#59b5f4", false}, {"in_auth", "认证中", "#ffb821", false},
        {"authed", "已认证", "#50c291", true},    {"not_passed", "认证失败", "#ff775e", false},
        {"", "未认证", "#59b5f4", false},         {"suspended", "", nullptr, false},
    };
    for (const C &c : consultancy) {
        SCOPED_TRACE(c.state.toStdString());
        const O::Badge b = O::consultancyBadge(c.state);
        EXPECT_EQ(b.text, QString::fromUtf8(c.text));
        // A null color is turned into an empty string on both sides, so the "suspended" row can be
        // compared.
        EXPECT_EQ(QString::fromLatin1(b.color ? b.color : ""), QString::fromLatin1(c.color ? c.color : ""));
        EXPECT_EQ(b.granted, c.granted);
    }
    struct I
    {
        qint64 state;
        const char *text;
        const char *color;
        bool granted;
    };
    // Only 1, 2 and 3 have their own badges; 0, 7 and -1 all fall to 未认证.
    const I identity[] = {
        {1, "已认证", "#50c291", true},  {2, "认证中", "#ffb821", false}, {3, "认证失败", "#ff775e", false},
        {0, "未认证", "#59b5f4", false}, {7, "未认证", "#59b5f4", false}, {-1, "未认证", "#59b5f4", false},
    };
    for (const I &c : identity) {
        SCOPED_TRACE(c.state);
        const O::Badge b = O::identityBadge(c.state);
        EXPECT_EQ(b.text, QString::fromUtf8(c.text));
        EXPECT_EQ(QString::fromLatin1(b.color), QString::fromLatin1(c.color));
        EXPECT_EQ(b.granted, c.granted);
    }
}

TEST_F(ChooserTest, OverviewRowsOpenTheFormsThatAreNotGranted)
{
    auto *granted = new CertificationOverviewScreen;
    granted->setAuthResult("authed");
    granted->setIsAuthSuccess(1);
    open(granted);
    EXPECT_EQ(granted->title(), "认证");
    EXPECT_EQ(granted->consultancyStateButton()->text(), "已认证");
    EXPECT_FALSE(granted->identityArrow()->isVisible());
    // With both parts granted, tapping either row pushes nothing, so the overview stays on top.
    click(granted->identityRow());
    click(granted->consultancyRow());
    settle();
    EXPECT_EQ(top(), granted);

    auto *open_ = new CertificationOverviewScreen;
    // The unknown "new_state" leaves the consultancy badge empty. State 2 is under review, not
    // granted, so the identity arrow shows and the row still opens the form.
    open_->setAuthResult("new_state");
    open_->setIsAuthSuccess(2);
    open(open_);
    EXPECT_EQ(open_->consultancyStateButton()->text(), "");
    EXPECT_EQ(open_->identityStateButton()->text(), "认证中");
    EXPECT_TRUE(open_->identityArrow()->isVisible());
    click(open_->identityRow());
    settle();
    EXPECT_NE(dynamic_cast<IdentityFormScreen *>(top()), nullptr);
    EXPECT_TRUE(events().contains("renzheng_fuwurenzheng_click"));
}

TEST_F(ChooserTest, OverviewTicksOnlyThePartsThatAreDone)
{
    using O = CertificationOverviewScreen;
    // The four certificate keys that can go with a registration.
    const QStringList all = {"idpicpath", "teachercertpicpath", "titlecertpicpath", "educationcertpicpath"};
    struct Case
    {
        int identity;
        const char *consultancy;
        QStringList sent;  // the certificates that went with the registration from here
        QList<O::Part> done;
    };
    // Trace of the fourth case: identity 1 with only the id and teacher certificates marks
    // Identity and Qualification. ProfileData is left open because consultancy is not_auth. In the
    // rows below it, Education and TitleCertificate are marked only when their certificate was
    // sent.
    const Case cases[] = {
        {0, "not_auth", {}, {}},
        // Under review or refused, nothing is done yet, whatever was sent.
        {2, "in_auth", all, {}},
        {3, "not_passed", all, {}},
        // Granted without a title or education certificate: those two stay open.
        {1, "not_auth", {"idpicpath", "teachercertpicpath"}, {O::Identity, O::Qualification}},
        {1, "authed", {"idpicpath", "teachercertpicpath", "educationcertpicpath"},
         {O::ProfileData, O::Identity, O::Qualification, O::Education}},
        {1, "authed", all, {O::ProfileData, O::Identity, O::Qualification, O::TitleCertificate, O::Education}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.identity) + " " + c.consultancy + " " + c.sent.join(',').toStdString());
        // Stores this case's sent list for the user before the overview is created, so the
        // overview opened next reads this case's list.
        certification::submissions::keepCertificates(userId(), c.sent);
        auto *overview = new O;
        overview->setIsAuthSuccess(c.identity);
        overview->setAuthResult(c.consultancy);
        open(overview);
        // Every part's mark is checked: its accessible name says done or not done, and it always
        // carries a picture.
        for (int part = 0; part < O::kParts; ++part) {
            QLabel *mark = overview->partMark(O::Part(part));
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->accessibleName(), c.done.contains(O::Part(part)) ? "已完成" : "未完成") << part;
            EXPECT_FALSE(mark->pixmap().isNull());
        }
    }
}
