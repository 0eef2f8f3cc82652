// The plan editor in its three modes, editing (add, delete, move, a lesson's contents), storing
// and sending, and the contents screen of a lesson with the precedence of its textbook, its
// ticks and its checks, against the stand-in's plans.
#include "PlansFixture.h"

#include "foundation/ui/Kit.h"
#include "plans/ChosenContentsPanel.h"
#include "plans/CourseContentRow.h"
#include "plans/EditableLessonRow.h"
#include "plans/HandoutScreen.h"
#include "plans/LessonContentsScreen.h"
#include "plans/LessonRow.h"
#include "plans/PlanEditorScreen.h"
#include "plans/PlanScreens.h"
#include "plans/PlansApi.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace plans;

// Fixture for the plan editor tests, with helpers that open a plan by id and list the edit rows as
// text.
class PlanEditorTest : public PlansTest
{
protected:
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in void functions. If
    // opening fails, the returned pointer may therefore be null.
    PlanEditorScreen *openPlan(const QString &planId)
    {
        show(new platform::ViewController);
        EXPECT_TRUE(plans::openPlanEditor(nav, planId));
        settleStack();
        auto *editor = topAs<PlanEditorScreen>();
        EXPECT_TRUE(editor && kwtest::waitUntil([&] { return editor->hasPlan(); }));
        return editor;
    }
    // Joins each edit row's index and title as "index:title", for example "第1讲:请编辑内容", so that
    // order and text are compared in one step.
    QStringList titles(PlanEditorScreen *e) const
    {
        QStringList out;
        for (auto *r : e->editRows())
            out << r->indexStr() + ":" + r->titleStr();
        return out;
    }
};

TEST_F(PlanEditorTest, AnExistingPlanIsViewedItsLessonsOpenToTheirContentsAndHandouts)
{
    // A stale grade id is set beforehand to show that opening a plan by id clears the plain set.
    PlanSetupState::shared().gradeId = "7";
    auto *editor = openPlan("7000");
    EXPECT_TRUE(PlanSetupState::shared().gradeId.isEmpty());  // opened by id: the plain set goes
    EXPECT_EQ(lastBody(api::kViewPath).value("data").toString(), "7000");
    // Viewing mode: the reveal table and the send button are shown, and the edit table is hidden.
    EXPECT_FALSE(editor->editStateBool());
    EXPECT_TRUE(editor->revealTableView()->isVisible());
    EXPECT_TRUE(editor->sendButton()->isVisible());
    EXPECT_FALSE(editor->editTableView()->isVisible());
    // The label text starts with four spaces.
    EXPECT_EQ(editor->planNameLabel()->text(), "    教学计划名：初二数学提高计划");
    ASSERT_EQ(editor->lessonRows().size(), 4);
    LessonRow *first = editor->lessonRows().first();
    EXPECT_EQ(first->indexStr(), "第1讲");
    EXPECT_EQ(first->titleStr(), "有理数的概念");
    click(first->toggle());
    ASSERT_TRUE(first->isExpanded());
    ASSERT_EQ(first->contentRows().size(), 2);
    // The second content of the first lesson opens its handout with that content's course id.
    click(first->contentRows().at(1));
    auto *handout = waitForTop<HandoutScreen>();
    ASSERT_TRUE(handout);
    EXPECT_EQ(handout->courseIdStr(), "70012");
    EXPECT_EQ(handout->currentURL(), "");
}

TEST_F(PlanEditorTest, ALessonOpensFromItsWholeRowAndItsArrowTurns)
{
    auto *editor = openPlan("7000");
    LessonRow *first = editor->lessonRows().first();
    // The toggle is the drawn arrow alone, no glyph of text beside it.
    EXPECT_TRUE(first->toggle()->text().isEmpty());
    // The angle is 0 while the lesson is closed and 180 while it is open.
    EXPECT_EQ(first->arrowAngle(), 0);

    // A tap on the title opens the lesson; the arrow has turned half a turn.
    QWidget *title = first->findChild<QLabel *>("lessonTitle");
    ASSERT_TRUE(title);
    // The head must be shown before the title's centre is mapped into its coordinates.
    ASSERT_TRUE(kwtest::waitUntil([&] { return first->head()->isVisible(); }));
    // The click lands on the head at the title's position, which shows that the whole row, not
    // just the arrow, opens the lesson.
    QTest::mouseClick(first->head(), Qt::LeftButton, {},
                      title->mapTo(first->head(), title->rect().center()));
    EXPECT_TRUE(first->isExpanded());
    EXPECT_EQ(first->arrowAngle(), 180);
    click(first->toggle());
    EXPECT_FALSE(first->isExpanded());
    EXPECT_EQ(first->arrowAngle(), 0);
    click(first->head());
    ASSERT_TRUE(first->isExpanded());

    // A content row ends in the drawn row arrow, not a "›" of text.
    for (LessonContentRow *row : first->contentRows()) {
        auto *arrow = row->findChild<QLabel *>("rowArrow");
        ASSERT_TRUE(arrow);
        EXPECT_FALSE(arrow->pixmap().isNull());
        for (QLabel *l : row->findChildren<QLabel *>())
            EXPECT_NE(l->text(), "›");
    }
}

TEST_F(PlanEditorTest, ALessonWithoutContentShowsAsToBeEditedAndCannotOpen)
{
    auto *editor = openPlan("7001");
    ASSERT_EQ(editor->lessonRows().size(), 3);
    LessonRow *empty = editor->lessonRows().at(1);
    // Plan 7001's second lesson has no content. It gets a placeholder title and no toggle, and
    // setExpanded(true) is ignored.
    EXPECT_FALSE(empty->isExpandable());
    EXPECT_EQ(empty->titleStr(), "请编辑内容");
    EXPECT_EQ(empty->toggle(), nullptr);
    empty->setExpanded(true);
    EXPECT_FALSE(empty->isExpanded());
}

TEST_F(PlanEditorTest, ANewCustomPlanOpensInEditingWithTheSetUpTitle)
{
    show(new platform::ViewController);
    auto *editor = new PlanEditorScreen;
    // The new-custom mark makes the screen fetch a blank plan and start in editing. The set-up's
    // title is the one the label shows.
    editor->setNFromMark(PlanEditorScreen::NewCustomPlan);
    editor->setSetup({"20011", "20", "2", "", "我的计划", "8004"});
    push(editor);
    ASSERT_TRUE(kwtest::waitUntil([&] { return editor->hasPlan(); }));
    EXPECT_TRUE(editor->editStateBool());
    EXPECT_TRUE(editor->editTableView()->isVisible());
    EXPECT_FALSE(editor->sendButton()->isVisible());
    EXPECT_EQ(editor->rightBtn()->text(), "完成");
    EXPECT_EQ(editor->editPlanNameLabel()->text(), "    教学计划名：我的计划");
    // The custom request's data object carries seven fields.
    EXPECT_EQ(lastBody(api::kCustomPath).value("data").toObject().size(), 7);

    // A new lesson is stored with no id and no content.
    click(editor->addLessonButton());
    EXPECT_EQ(titles(editor), (QStringList{"第1讲:请编辑内容"}));
    click(editor->rightBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !editor->editStateBool(); }));
    const QJsonObject stored = lastBody(api::kStorePath).value("data").toObject();
    EXPECT_EQ(stored.value("planTitle").toString(), "我的计划");
    // The added lesson is stored with an empty id, an empty name (the placeholder is not sent) and
    // no courses.
    EXPECT_EQ(stored.value("teaches").toArray(),
              (QJsonArray{QJsonObject{{"teachId", ""}, {"teachName", ""}, {"courses", QJsonArray()}}}));
    EXPECT_TRUE(waitForHud("保存成功"));
    EXPECT_EQ(editor->rightBtn()->text(), "编辑");
}

TEST_F(PlanEditorTest, EditingMovesAndDeletesLessonsAndDeletingAllEmptiesThePlan)
{
    auto *editor = openPlan("7000");
    click(editor->rightBtn());  // 编辑
    ASSERT_TRUE(editor->editStateBool());
    EXPECT_EQ(titles(editor).size(), 4);
    // The down button swaps the first lesson with the second.
    click(editor->editRows().at(0)->downButton());
    EXPECT_EQ(titles(editor).mid(0, 2), (QStringList{"第1讲:有理数的运算", "第2讲:有理数的概念"}));
    // sourceArra still holds the old order. Edits live in the edit rows until a store succeeds.
    EXPECT_EQ(editor->sourceArra().first().teachName, "有理数的概念");  // the plan shown waits for the store

    // A failed store keeps the edits and the editing state.
    devserver::forcePlanAnswer(server, "store", 3000, "保存失败了");
    click(editor->rightBtn());
    EXPECT_TRUE(waitForHud("保存失败了"));
    EXPECT_TRUE(editor->editStateBool());
    // The button is enabled again, so the store can be retried.
    EXPECT_TRUE(editor->rightBtn()->isEnabled());
    devserver::forcePlanAnswer(server, "store", 0);

    // Always deletes the first row, because the row list shrinks with each delete.
    while (!editor->editRows().isEmpty())
        click(editor->editRows().first()->deleteButton());
    click(editor->rightBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !editor->editStateBool(); }));
    // An emptied plan is stored as an empty teaches array. Both local lists and the server's copy
    // end up empty.
    EXPECT_EQ(lastBody(api::kStorePath).value("data").toObject().value("teaches").toArray(), QJsonArray());
    EXPECT_TRUE(editor->sourceArra().isEmpty());
    EXPECT_TRUE(editor->lessonRows().isEmpty());
    EXPECT_EQ(devserver::planDocument(server, "7000").value("teaches").toArray(), QJsonArray());
}

TEST_F(PlanEditorTest, ALessonsContentsAreChosenAndHandedBackOnce)
{
    auto *editor = openPlan("7000");
    click(editor->rightBtn());
    click(editor->editRows().at(0)->editButton());
    auto *contents = waitForTop<LessonContentsScreen>();
    ASSERT_TRUE(contents);
    // The lesson's own textbook and unit; its own contents ticked; another lesson's tagged.
    EXPECT_EQ(contents->textbookRow()->titleLabel()->text(), "七年级-人教版-上册");
    EXPECT_EQ(contents->unitRow()->titleLabel()->text(), "第1单元 有理数");
    ASSERT_TRUE(kwtest::waitUntil([&] { return contents->contentRows().size() == 3; }));
    // The course request joins unit id 7001 and the subject with "_".
    EXPECT_EQ(lastBody(api::kCoursePath).value("data").toString(), "7001_" + api::subject());
    EXPECT_TRUE(contents->contentRows().at(0)->isTicked());
    EXPECT_TRUE(contents->contentRows().at(1)->isTicked());
    EXPECT_FALSE(contents->contentRows().at(2)->isTicked());
    // The third content belongs to another lesson, so it carries a subtitle. The lesson's own
    // contents carry none.
    EXPECT_TRUE(contents->contentRows().at(2)->subTitleLabel());   // in lesson 2
    EXPECT_FALSE(contents->contentRows().at(0)->subTitleLabel());
    EXPECT_EQ(contents->selectContentBtn()->text(), "已选择2个内容");

    // An emptied title is refused, though the lesson had one.
    contents->textField()->clear();
    click(contents->finishButton());
    EXPECT_TRUE(waitForHud("请输入本讲标题"));
    EXPECT_EQ(top(), contents);

    // Untick the first, tick the third (allowed though another lesson has it), a new title.
    click(contents->contentRows().at(0));
    click(contents->contentRows().at(2));
    contents->textField()->setText("有理数复习");
    // The spy is attached before finishing, so every lessonEdited emission is counted.
    QSignalSpy handed(contents, &LessonContentsScreen::lessonEdited);
    click(contents->selectContentBtn());
    ASSERT_TRUE(contents->contentView());
    EXPECT_EQ(contents->contentView()->rows().size(), 2);
    click(contents->contentView()->finishBtn());
    settleStack();
    EXPECT_EQ(handed.size(), 1);
    EXPECT_EQ(top(), editor);
    // The lesson set (the fields ending in 1) is cleared once the lesson has been handed back.
    EXPECT_TRUE(PlanSetupState::shared().gradeId1.isEmpty());

    // The edited lesson keeps its id and takes the new title. Its courses follow the row order
    // 70012, 70013, and the added course carries eleven fields, including unit and volume.
    const Lesson &lesson = editor->editSourceArra().first();
    EXPECT_EQ(lesson.teachId, "7000-1");
    EXPECT_EQ(lesson.teachName, "有理数复习");
    ASSERT_EQ(lesson.courses.size(), 2);
    EXPECT_EQ(api::courseId(lesson.courses[0]), "70012");
    EXPECT_EQ(api::courseId(lesson.courses[1]), "70013");
    EXPECT_EQ(lesson.courses[1].value("unitId").toString(), "7001");
    EXPECT_EQ(lesson.courses[1].value("volumeName").toString(), "上册");
    EXPECT_EQ(lesson.courses[1].size(), 11);
}

TEST_F(PlanEditorTest, TheTextbookOfALessonComesFromTheLessonSetThenTheLessonThenTheSetUp)
{
    const QVariantMap own{{"courseId", "70011"}, {"unitId", "7001"}, {"unitName", "第1单元 有理数"},
                          {"gradeId", "7"}, {"gradeName", "七年级"}, {"versionId", "12"}, {"versionName", "人教版"},
                          {"volumeId", "40"}, {"volumeName", "上册"}};
    // Each case sets up some of the three sources. The textbook comes from the lesson set first,
    // then from the lesson, then from the plain set. The unit comes only from the lesson, so the
    // plain set alone leaves the unit placeholder.
    struct Case {
        const char *name;
        bool lessonSet;
        bool lesson;
        bool plain;
        QString textbook;
        QString unit;
    } cases[] = {
        {"picked for this lesson", true, true, true, "九年级-北师大版-下册", "第1单元 有理数"},
        {"the lesson's own", false, true, true, "七年级-人教版-上册", "第1单元 有理数"},
        {"the set-up's", false, false, true, "八年级-人教版-上册", "请选择单元信息"},
        {"none", false, false, false, "请选择学生信息", "请选择单元信息"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto &state = PlanSetupState::shared();
        // Resets the shared state, so no case inherits the fields of the one before.
        state.reset();
        if (c.lessonSet) {
            state.gradeName1 = "九年级"; state.gradeId1 = "9";
            state.versionName1 = "北师大版"; state.versionId1 = "13";
            state.volumeName1 = "下册"; state.volumeId1 = "41";
        }
        if (c.plain) {
            state.gradeName = "八年级"; state.gradeId = "8";
            state.versionName = "人教版"; state.versionId = "12";
            state.volumeName = "上册"; state.volumeId = "40";
        }
        auto *contents = new LessonContentsScreen;
        if (c.lesson)
            contents->setLessonDict(own);
        show(contents);
        EXPECT_EQ(contents->textbookRow()->titleLabel()->text(), c.textbook);
        EXPECT_EQ(contents->unitRow()->titleLabel()->text(), c.unit);
    }
}

TEST_F(PlanEditorTest, ALessonsChecksComeInOrderAndBackAsksBeforeGivingUp)
{
    show(new platform::ViewController);
    auto *contents = new LessonContentsScreen;
    push(contents);
    // Each step fills in one more item. Finishing then names the next missing item, in the order
    // title, textbook, unit, contents.
    struct Step {
        std::function<void()> before;
        QString message;
    } steps[] = {
        {[] {}, "请输入本讲标题"},
        {[&] { contents->textField()->setText("第一讲"); }, "请选择学生信息"},
        {[&] {
             auto &s = PlanSetupState::shared();
             s.gradeName1 = "七年级"; s.gradeId1 = "7"; s.versionName1 = "人教版"; s.versionId1 = "12";
             s.volumeName1 = "上册"; s.volumeId1 = "40";
             // refresh makes the screen read the lesson set that was just written.
             contents->refresh();
         },
         "请选择单元信息"},
        {[&] {
             contents->setUnitName("第3单元 一元一次方程", "7003");
             // Waits for unit 7003's three contents, so that the last refusal is about none being
             // ticked.
             kwtest::waitUntil([&] { return contents->contentRows().size() == 3; });
         },
         "请选择单元内容"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.message.toStdString());
        s.before();
        click(contents->finishButton());
        EXPECT_TRUE(waitForHud(s.message));
    }
    // With nothing ticked, the select button is disabled and shows a count of zero.
    EXPECT_FALSE(contents->selectContentBtn()->isEnabled());
    EXPECT_EQ(contents->selectContentBtn()->text(), "已选择0个内容");

    QSignalSpy handed(contents, &LessonContentsScreen::lessonEdited);
    contents->backToBeforeView();
    // "不" (No) keeps the screen. "放弃" (Give up) pops it without emitting lessonEdited and clears
    // the lesson set.
    tapAlert("不");
    EXPECT_EQ(top(), contents);
    contents->backToBeforeView();
    tapAlert("放弃");
    EXPECT_NE(top(), contents);
    EXPECT_EQ(handed.size(), 0);
    EXPECT_TRUE(PlanSetupState::shared().gradeId1.isEmpty());
}

TEST_F(PlanEditorTest, SendingAnIncompletePlanAsksOnceAndTheButtonWaitsForTheReply)
{
    // Plan 7001 has a lesson without content, so sending asks for confirmation first.
    auto *editor = openPlan("7001");
    click(editor->sendButton());
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "您的教学计划不完整，是否继续发送");
    tapAlert("稍后发送");
    // "稍后发送" (Send later) sends nothing.
    EXPECT_TRUE(requestsTo(api::kSendPath).isEmpty());

    devserver::forcePlanAnswer(server, "send", 3000, "学生已停课");
    click(editor->sendButton());
    tapAlert("继续发送");
    // The button stays disabled while the send is waiting for its reply, and is enabled again
    // after the failure HUD.
    EXPECT_FALSE(editor->sendButton()->isEnabled());
    EXPECT_TRUE(waitForHud("学生已停课"));
    EXPECT_TRUE(editor->sendButton()->isEnabled());
    EXPECT_EQ(top(), editor);

    devserver::forcePlanAnswer(server, "send", 0);
    click(editor->sendButton());
    tapAlert("继续发送");
    // Settles the stack on each poll until only the root is left, since a successful send leaves
    // the editor.
    ASSERT_TRUE(kwtest::waitUntil([&] {
        settleStack();
        return nav->viewControllers().size() == 1;
    }));
    // Two send requests in all, the failed one and the successful one. The declined send made
    // none.
    EXPECT_EQ(requestsTo(api::kSendPath).size(), 2);
    EXPECT_TRUE(server.value("plans/sent").toList().contains("7001"));
    // A successful send also records this click event.
    EXPECT_TRUE(events().contains("jiaoxuejihua_fasong_click"));
}
