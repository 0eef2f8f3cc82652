// The road to a new plan: the set-up screen with its checks and title limit, the picker chain
// with the ids it joins and the set it writes, the level picker, the plan kind and the default
// plan's start unit, against the stand-in's catalogue.
#include "PlansFixture.h"

#include "foundation/model/SelectedLessons.h"
#include "foundation/model/UiState.h"
#include "foundation/ui/InputRow.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "plans/DefaultPlanScreen.h"
#include "plans/LessonContentsScreen.h"
#include "plans/PlanEditorScreen.h"
#include "plans/PlanKindScreen.h"
#include "plans/PlanScreens.h"
#include "plans/PlanSetupScreen.h"
#include "plans/PlansApi.h"
#include "plans/StartUnitListScreen.h"
#include "plans/TextbookPickerScreen.h"
#include "platform/core/NotificationCenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace plans;

class PlanSetupTest : public PlansTest
{
protected:
    PlanSetupScreen *openSetup(const QString &hours = "20")
    {
        // Opened by name, as the course screens open it.
        show(new platform::ViewController);
        EXPECT_TRUE(plans::openPlanSetup(nav, hours, "20011", "8004"));
        settleStack();
        return topAs<PlanSetupScreen>();
    }
    // Taps the picker row named `name` once the list is there.
    template <class Picker> void pick(const QString &name)
    {
        auto *picker = waitForTop<Picker>();
        ASSERT_TRUE(picker) << stackNames().join(",").toStdString();
        ASSERT_TRUE(kwtest::waitUntil([&] { return !picker->rowButtons().isEmpty(); }));
        for (QPushButton *row : picker->rowButtons())
            if (row->accessibleName() == name) {
                click(row);
                settleStack();
                return;
            }
        FAIL() << "no row " << name.toStdString();
    }
    void chooseTextbook(PlanSetupScreen *setup, const QString &grade = "七年级",
                        const QString &version = "人教版", const QString &volume = "上册")
    {
        click(setup->setInfoRow());
        settleStack();
        pick<TextbookGradeScreen>(grade);
        pick<TextbookVersionScreen>(version);
        pick<TextbookVolumeScreen>(volume);
    }
};

TEST_F(PlanSetupTest, ThePickerChainWritesThePlainSetJoinsItsIdsAndReturnsToTheSetUp)
{
    PlanSetupState::shared().gradeId = "stale";  // a new set-up starts from nothing
    auto *setup = openSetup();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->setInfoRow()->valueLabel()->text(), "请选择");
    EXPECT_TRUE(PlanSetupState::shared().gradeId.isEmpty());

    chooseTextbook(setup);
    EXPECT_EQ(top(), setup);
    EXPECT_EQ(setup->setInfoRow()->valueLabel()->text(), "七年级-人教版-上册");
    EXPECT_EQ(lastBody(api::kGradePath).value("data").toString(), api::subject());
    EXPECT_EQ(lastBody(api::kVersionPath).value("data").toString(), "7");
    EXPECT_EQ(lastBody(api::kVolumePath).value("data").toString(), "7_12");
    const auto &state = PlanSetupState::shared();
    EXPECT_EQ(state.studentInfoKey(), "7_12_40");
    EXPECT_TRUE(state.gradeId1.isEmpty());

    // Re-entering the chain and leaving after a new grade: the earlier version and volume went
    // with the grade, so the row asks again and nothing of two textbooks is passed on.
    click(setup->setInfoRow());
    pick<TextbookGradeScreen>("八年级");
    waitForTop<TextbookVersionScreen>()->backToBeforeView();
    settleStack();
    waitForTop<TextbookGradeScreen>()->backToBeforeView();
    settleStack();
    EXPECT_EQ(top(), setup);
    EXPECT_EQ(setup->setInfoRow()->valueLabel()->text(), "请选择");
    EXPECT_EQ(state.gradeName, "八年级");
    EXPECT_TRUE(state.versionId.isEmpty() && state.versionName.isEmpty());
    EXPECT_TRUE(state.volumeId.isEmpty() && state.volumeName.isEmpty());
    setup->textField()->setText("复习");
    click(setup->nextButton());
    EXPECT_TRUE(waitForHud("请选择学生信息"));
    EXPECT_EQ(top(), setup);

    // The chain done again in full shows and joins the new textbook only.
    chooseTextbook(setup, "八年级", "北师大版", "下册");
    EXPECT_EQ(setup->setInfoRow()->valueLabel()->text(), "八年级-北师大版-下册");
    EXPECT_EQ(state.studentInfoKey(), "8_13_41");

    // A new version alone takes the volume with it.
    click(setup->setInfoRow());
    pick<TextbookGradeScreen>("七年级");
    pick<TextbookVersionScreen>("人教版");
    waitForTop<TextbookVolumeScreen>()->backToBeforeView();
    settleStack();
    waitForTop<TextbookVersionScreen>()->backToBeforeView();
    settleStack();
    waitForTop<TextbookGradeScreen>()->backToBeforeView();
    settleStack();
    EXPECT_EQ(setup->setInfoRow()->valueLabel()->text(), "请选择");
    EXPECT_EQ(state.versionId, "12");
    EXPECT_TRUE(state.volumeId.isEmpty() && state.volumeName.isEmpty());

    // The level pops at once and shows.
    click(setup->levelRow());
    pick<StudentLevelScreen>("基础一般");
    EXPECT_EQ(top(), setup);
    EXPECT_EQ(setup->levelRow()->valueLabel()->text(), "基础一般");
    EXPECT_EQ(state.studentLevelId, "2");
    EXPECT_FALSE(lastBody(api::kLevelPath).contains("data"));
}

TEST_F(PlanSetupTest, TheLessonChainWritesOnlyTheLessonSetAndReturnsToTheLessonsScreen)
{
    auto &state = PlanSetupState::shared();
    state.gradeId = "9";
    state.gradeName = "九年级";
    show(new LessonContentsScreen);
    auto *contents = topAs<LessonContentsScreen>();
    click(contents->textbookRow());
    settleStack();
    pick<TextbookGradeScreen>("七年级");
    pick<TextbookVersionScreen>("北师大版");
    pick<TextbookVolumeScreen>("下册");
    EXPECT_EQ(top(), contents);
    EXPECT_EQ(lastBody(api::kVolumePath).value("data").toString(), "7_13");
    EXPECT_EQ(state.gradeId1 + state.versionId1 + state.volumeId1, "71341");
    EXPECT_EQ(state.gradeId, "9");  // the plain set is untouched
    EXPECT_EQ(state.jump, PlanSetupState::kLessonContentsScreen);
    EXPECT_EQ(contents->textbookRow()->titleLabel()->text(), "七年级-北师大版-下册");
}

TEST_F(PlanSetupTest, ARefusedOrEmptyListLeavesAnEmptyPicker)
{
    devserver::forcePlanAnswer(server, "grade", 3000, "科目不存在");
    show(new platform::ViewController);
    auto *grade = new TextbookGradeScreen;
    grade->setTeachingPlanVC(PlanSetupState::kPlainSet);
    push(grade);
    EXPECT_TRUE(waitForHud("科目不存在"));
    EXPECT_TRUE(grade->rowButtons().isEmpty());

    // A grade that does not exist: the server's "null" list, no rows.
    PlanSetupState::shared().gradeId = "1";
    auto *version = new TextbookVersionScreen;
    version->setTeachingPlanVC(PlanSetupState::kPlainSet);
    push(version);
    ASSERT_TRUE(waitForRequest(api::kVersionPath));
    // The reply is handled when the loading picture goes.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !foundation::ui::loadingOverlay(version); }));
    kwtest::spin(100);
    EXPECT_TRUE(version->rows().isEmpty());
}

TEST_F(PlanSetupTest, NextChecksInOrderAndHandsOnWhatWasGathered)
{
    auto *setup = openSetup("20");
    struct Step {
        std::function<void()> before;
        QString message;
    } steps[] = {
        {[] {}, "请选择学生信息"},
        {[&] { chooseTextbook(setup); }, "请选择学生层次"},
        {[&] {
             click(setup->levelRow());
             pick<StudentLevelScreen>("基础扎实");
         },
         "请填写教学计划名字"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.message.toStdString());
        s.before();
        click(setup->nextButton());
        EXPECT_TRUE(waitForHud(s.message));
        EXPECT_EQ(top(), setup);
    }
    // Blanks are a title, passed on as typed.
    setup->textField()->setText("  ");
    click(setup->nextButton());
    auto *kind = waitForTop<PlanKindScreen>();
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->planName(), "  ");
    EXPECT_EQ(kind->studentInfo(), "7_12_40");
    EXPECT_EQ(kind->studentLevelId(), "3");
    EXPECT_EQ(kind->coursecardHour(), "20");
    EXPECT_EQ(kind->ordeID(), "8004");
    EXPECT_EQ(kind->studentId(), "20011");
    EXPECT_TRUE(events().contains("shezhijiaoxuejihua_shezhijihuaxiangqing_click"));

    // Back from the set-up goes to the root of the stack.
    kind->backToBeforeView();
    settleStack();
    setup->backToBeforeView();
    settleStack();
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

TEST_F(PlanSetupTest, TheTitleIsCutToTwentyWithoutSplittingAnEmoji)
{
    auto *setup = openSetup();
    struct Case {
        QString typed;
        QString kept;
    } cases[] = {
        {QString(25, QChar(u'学')), QString(20, QChar(u'学'))},
        {QString(19, QChar(u'学')) + QStringLiteral("😀"), QString(19, QChar(u'学'))},
        {QString(20, QChar(u'学')), QString(20, QChar(u'学'))},
    };
    for (const Case &c : cases) {
        setup->textField()->setText(c.typed);
        EXPECT_EQ(setup->textField()->text(), c.kept);
    }
    EXPECT_TRUE(waitForHud("标题最多输入20个字"));
}

TEST_F(PlanSetupTest, TheHoursShownAreTheHoursPassedOn)
{
    EXPECT_EQ(openSetup("20")->lessonsRow()->valueLabel()->text(), "20小时");
    // An order of 12 hours accepted earlier in this run changes nothing for a 20-hour card.
    foundation::model::UiState::shared().setSelectLessonsModel(
        std::make_shared<foundation::model::SelectedLessons>("12", "25"));
    auto *again = openSetup("20");
    EXPECT_EQ(again->lessonsRow()->valueLabel()->text(), "20小时");
    chooseTextbook(again);
    click(again->levelRow());
    pick<StudentLevelScreen>("基础一般");
    again->textField()->setText("期中复习");
    click(again->nextButton());
    auto *kind = waitForTop<PlanKindScreen>();
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->coursecardHour(), "20");
}

TEST_F(PlanSetupTest, TheDefaultPlanNeedsAStartUnitFromTheTextbooksUnits)
{
    show(new platform::ViewController);
    auto *kind = new PlanKindScreen;
    kind->setStudentId("20011");
    kind->setCoursecardHour("20");
    kind->setStudentLevelId("2");
    kind->setPlanName("计划");
    kind->setStudentInfo("7_12_40");
    kind->setOrdeID("8004");
    push(kind);
    // Each kind is a panel ending in the drawn row arrow, not a "›" of text.
    for (QPushButton *panel : {kind->defaultPlanButton(), kind->customPlanButton()}) {
        auto *arrow = panel->findChild<QLabel *>("rowArrow");
        ASSERT_TRUE(arrow);
        EXPECT_FALSE(arrow->pixmap().isNull());
        for (QLabel *l : panel->findChildren<QLabel *>())
            EXPECT_NE(l->text(), "›");
    }
    click(kind->defaultPlanButton());
    auto *def = waitForTop<DefaultPlanScreen>();
    ASSERT_TRUE(def);
    click(def->generateButton());
    EXPECT_TRUE(waitForHud("请选择教学计划的起始内容"));
    EXPECT_EQ(top(), def);

    click(def->teachPlanCell());
    auto *units = waitForTop<StartUnitListScreen>();
    ASSERT_TRUE(units);
    ASSERT_TRUE(kwtest::waitUntil([&] { return units->rows().size() == 4; }));
    EXPECT_EQ(lastBody(api::kUnitPath).value("data").toString(), "7_12_40_" + api::subject());
    // A choice closes the list without "showTableView"; only back posts it.
    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver("showTableView", &observer,
                                                              [&](const platform::Notification &) { ++posted; });
    click(units->rows().at(1));
    settleStack();
    EXPECT_EQ(top(), def);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(def->startUnitId(), "7002");
    EXPECT_EQ(def->teachPlanCell()->cellTextField()->text(), "第2单元 整式的加减");

    click(def->generateButton());
    auto *editor = waitForTop<PlanEditorScreen>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->nFromMark(), PlanEditorScreen::DefaultPlan);
    ASSERT_TRUE(waitForRequest(api::kGeneratePath));
    const QJsonObject sent = lastBody(api::kGeneratePath).value("data").toObject();
    EXPECT_EQ(sent.size(), 9);
    EXPECT_EQ(sent.value("startUnitId").toString(), "7002");
    EXPECT_EQ(sent.value("planType").toString(), "default_plan");
    ASSERT_TRUE(kwtest::waitUntil([&] { return editor->hasPlan(); }));
    // Half the card's 20 hours would be ten lessons; from unit 2 on only nine contents remain.
    EXPECT_EQ(editor->lessonRows().size(), 9);
    EXPECT_FALSE(editor->editStateBool());
}

TEST_F(PlanSetupTest, AUnitListWithoutATextbookAsksForItAndBackPostsShowTableView)
{
    show(new platform::ViewController);
    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver("showTableView", &observer,
                                                              [&](const platform::Notification &) { ++posted; });
    auto *units = new StartUnitListScreen;
    push(units);
    EXPECT_TRUE(waitForHud("请填写学生信息设置"));
    EXPECT_TRUE(requestsTo(api::kUnitPath).isEmpty());
    units->backToBeforeView();
    settleStack();
    EXPECT_EQ(posted, 1);
}
