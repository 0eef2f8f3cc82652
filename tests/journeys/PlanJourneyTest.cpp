// A teacher sets the teaching plan of a course card through the whole client: the card's plan
// link, the set-up with the textbook chain and the level, then either a default plan from a
// start unit (a lesson's contents, a content's handout) or a custom plan built lesson by lesson,
// stored and sent.
#include "JourneyFixture.h"

#include "foundation/ui/InputRow.h"
#include "foundation/ui/Kit.h"
#include "orders/CourseCardRowDelegate.h"
#include "orders/CoursesTabScreen.h"
#include "plans/CourseContentRow.h"
#include "plans/DefaultPlanScreen.h"
#include "plans/EditableLessonRow.h"
#include "plans/HandoutScreen.h"
#include "plans/LessonContentsScreen.h"
#include "plans/LessonRow.h"
#include "plans/PlanEditorScreen.h"
#include "plans/PlanKindScreen.h"
#include "plans/PlanSetupScreen.h"
#include "plans/PlansApi.h"
#include "plans/StartUnitListScreen.h"
#include "plans/TextbookPickerScreen.h"
#include "platform/services/Analytics.h"
#include "platform/ui/WebView.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPushButton>

using namespace journey;

namespace {

class PlanJourney : public Journey
{
protected:
    // Taps the row named `name` of a list picker once its list is there.
    template <class Picker> void pickRow(const QString &name)
    {
        // Waits for the picker of the given type to be the top screen, then for its rows to
        // arrive, since a click before the list fills would find no row with that name.
        auto *picker = waitForTop<Picker>();
        ASSERT_TRUE(picker);
        ASSERT_TRUE(kwtest::waitUntil([&] { return !picker->rowButtons().isEmpty(); }));
        for (QPushButton *b : picker->rowButtons())
            if (b->accessibleName() == name) {
                click(b);
                return;
            }
        // No row had that accessible name, so the failure message is the missing name. FAIL only
        // returns from this helper, so callers check HasFatalFailure afterwards.
        FAIL() << name.toStdString();
    }
    // From the course tab, the plan link of demo card 8008 (it has no plan yet) to its set-up.
    plans::PlanSetupScreen *openSetupOfCard8008()
    {
        noPendingOrders();
        launchSignedIn();
        auto *tab = topAs<orders::CoursesTabScreen>();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function and this
        // one returns a pointer. A failure returns nullptr, which the tests then assert on.
        EXPECT_TRUE(tab);
        if (!tab)
            return nullptr;
        // Waits until the list holds more than eight cards, and then for the plan states that
        // planLinkFor reads below.
        EXPECT_TRUE(kwtest::waitUntil([&] { return tab->courseCards().size() > 8; }));
        EXPECT_TRUE(kwtest::waitUntil([&] { return !tab->planStates().isEmpty(); }));
        // Keeps the index of the last card whose order_id is "8008", or -1 if there is none.
        int card = -1;
        for (int i = 0; i < tab->courseCards().size(); ++i)
            if (tab->courseCards().at(i).order_id == "8008")
                card = i;
        EXPECT_GE(card, 0);
        // The link's title must be the set-up one ("设置教学计划") for a card with no plan yet.
        const auto look = orders::CoursesTabScreen::planLinkFor(true, tab->planStates(), "8008", std::nullopt);
        EXPECT_TRUE(look);
        if (card < 0 || !look)
            return nullptr;
        EXPECT_EQ(look->title, QStringLiteral("设置教学计划"));
        QListView *list = tab->listView();
        // Order messages come before the cards in the model, so card i sits at model row
        // orderMessages().size() + i. For example, with 2 messages, card 5 is row 7.
        list->scrollTo(list->model()->index(int(tab->orderMessages().size()) + card, 0),
                       QAbstractItemView::PositionAtTop);
        const QRect row = tab->visualRectOfCard(card);
        // Works out the delegate's layout again for this card at the row's real width. This gives
        // the plan link's rectangle relative to the row.
        const auto layout = orders::CourseCardRowDelegate::layout(tab->courseCards().at(card), row.width(), look);
        EXPECT_FALSE(layout.plan.isEmpty());
        // Adds the row's top-left to the link's top-left to get viewport coordinates. The extra
        // (10, 5) lands the click inside the link rather than on its edge.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.topLeft() + layout.plan.topLeft() + QPoint(10, 5));
        return waitForTop<plans::PlanSetupScreen>();
    }
    // The textbook (grade, version, volume), the level and the title, then "下一步".
    void fillSetup(plans::PlanSetupScreen *setup, const QString &title)
    {
        click(setup->setInfoRow());
        pickRow<plans::TextbookGradeScreen>(QStringLiteral("七年级"));
        pickRow<plans::TextbookVersionScreen>(QStringLiteral("人教版"));
        pickRow<plans::TextbookVolumeScreen>(QStringLiteral("上册"));
        // Each picker closes back onto this same set-up screen. Comparing pointers shows the chain
        // returned to it rather than to some other screen.
        ASSERT_EQ(waitForTop<plans::PlanSetupScreen>(), setup);
        click(setup->levelRow());
        pickRow<plans::StudentLevelScreen>(QStringLiteral("基础一般"));
        ASSERT_EQ(waitForTop<plans::PlanSetupScreen>(), setup);
        // The three textbook picks are shown joined by hyphens.
        EXPECT_EQ(setup->setInfoRow()->valueLabel()->text(), QStringLiteral("七年级-人教版-上册"));
        type(setup->textField(), title);
        click(setup->nextButton());
    }
    QVariantMap planState() const { return server.value("courses/plans").toMap().value("8008").toMap(); }
};

}  // namespace

TEST_F(PlanJourney, ACourseCardsPlanIsSetUpGeneratedAndItsHandoutsRead)
{
    auto *setup = openSetupOfCard8008();
    ASSERT_TRUE(setup);
    expectBarWithBack(setup, QStringLiteral("设置教学计划"));
    // The set-up is pushed over the tabs, so the tab bar is hidden.
    EXPECT_FALSE(tabBarShown());
    EXPECT_EQ(setup->ordStr(), "8008");
    // The lesson hours come from the card itself, not from anything filled in.
    EXPECT_EQ(setup->lessonsRow()->valueLabel()->text(), QStringLiteral("20小时"));
    fillSetup(setup, QStringLiteral("地理提高计划"));
    // An ASSERT failing inside fillSetup only leaves the helper, so the test stops here instead.
    ASSERT_FALSE(HasFatalFailure());

    // A default plan from the first unit.
    auto *kind = waitForTop<plans::PlanKindScreen>();
    ASSERT_TRUE(kind);
    click(kind->defaultPlanButton());
    auto *def = waitForTop<plans::DefaultPlanScreen>();
    ASSERT_TRUE(def);
    click(def->teachPlanCell());
    auto *units = waitForTop<plans::StartUnitListScreen>();
    ASSERT_TRUE(units);
    // Units load asynchronously; the first row is the start unit.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !units->rows().isEmpty(); }));
    click(units->rows().first());
    // Choosing a unit returns to the same default-plan screen.
    ASSERT_EQ(waitForTop<plans::DefaultPlanScreen>(), def);
    click(def->generateButton());
    auto *editor = waitForTop<plans::PlanEditorScreen>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(kwtest::waitUntil([&] { return editor->hasPlan(); }));
    expectBarWithBack(editor, QStringLiteral("教学计划"));
    EXPECT_EQ(editor->planNameLabel()->text(), QStringLiteral("    教学计划名：地理提高计划"));
    // The default plan generated from the first unit has ten lessons. It is stored, but its status
    // is still unsent.
    ASSERT_EQ(editor->lessonRows().size(), 10);
    EXPECT_EQ(planState().value("planStatus").toString(), "not_send");

    // The first lesson's contents, and the handout of its content.
    plans::LessonRow *lesson = editor->lessonRows().first();
    // Lesson rows start collapsed; the toggle builds their content rows.
    click(lesson->toggle());
    ASSERT_EQ(lesson->contentRows().size(), 1);
    EXPECT_EQ(lesson->contentRows().first()->accessibleName(), QStringLiteral("1.1 概念讲解"));
    click(lesson->contentRows().first());
    auto *handout = waitForTop<plans::HandoutScreen>();
    ASSERT_TRUE(handout);
    expectBarWithBack(handout, QStringLiteral("1.1 概念讲解"));
    // The handout page loads asynchronously, so the web view is checked only after the load.
    ASSERT_TRUE(kwtest::waitUntil([&] { return handout->pageLoaded(); }));
    EXPECT_TRUE(handout->webview()->isVisible());

    // Back to the plan, and it goes to the student.
    tapBack(handout);
    // Back from the handout returns to the same editor instance.
    ASSERT_EQ(top(), editor);
    click(editor->sendButton());
    // Sending changes the stored status from "not_send" to "sended". The client then returns to
    // the course tab.
    ASSERT_TRUE(kwtest::waitUntil([&] { return planState().value("planStatus").toString() == "sended"; }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return topAs<orders::CoursesTabScreen>() != nullptr; }));
}

TEST_F(PlanJourney, ACustomPlanIsBuiltLessonByLessonStoredAndSent)
{
    auto *setup = openSetupOfCard8008();
    ASSERT_TRUE(setup);
    // Read before fillSetup so that it can be compared with the studentId the custom-plan request
    // sends.
    const QString student = setup->studentId();
    fillSetup(setup, QStringLiteral("自定义复习计划"));
    ASSERT_FALSE(HasFatalFailure());

    // "自定义教学计划": the editor opens on a new, empty plan, already editing.
    auto *kind = waitForTop<plans::PlanKindScreen>();
    ASSERT_TRUE(kind);
    expectBarWithBack(kind, QStringLiteral("设置教学计划详情"));
    click(kind->customPlanButton());
    // The button's click must have been recorded under this event id; any matching record is
    // enough.
    bool reported = false;
    for (const auto &r : platform::Analytics::shared().records("event"))
        reported = reported || r.id == "shezhijihuaxiangqing_zidingyijihua_click";
    EXPECT_TRUE(reported);
    auto *editor = waitForTop<plans::PlanEditorScreen>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(kwtest::waitUntil([&] { return editor->hasPlan(); }));
    expectBarWithBack(editor, QStringLiteral("教学计划"));
    // A custom plan opens already editing: the right button reads "完成" and sending is hidden until
    // the plan is stored.
    EXPECT_TRUE(editor->editStateBool());
    EXPECT_EQ(editor->rightBtn()->text(), QStringLiteral("完成"));
    EXPECT_FALSE(editor->sendButton()->isVisible());
    EXPECT_EQ(editor->editPlanNameLabel()->text(), QStringLiteral("    教学计划名：自定义复习计划"));
    EXPECT_TRUE(editor->editRows().isEmpty());
    // Asked for with what the set-up gathered; the card now has a plan not yet sent.
    const QJsonObject asked =
        server.requestsTo(devserver::DevServer::path('#', plans::api::kCustomPath)).last().data().toObject();
    EXPECT_EQ(asked.value("planType").toString(), "custom_plan");
    EXPECT_EQ(asked.value("orderId").toString(), "8008");
    EXPECT_EQ(asked.value("coursecardHour").toString(), "20");
    EXPECT_EQ(asked.value("studentLevelId").toString(), "2");
    EXPECT_EQ(asked.value("planTitle").toString(), QStringLiteral("自定义复习计划"));
    EXPECT_EQ(asked.value("studentId").toString(), student);
    EXPECT_EQ(planState().value("planStatus").toString(), "not_send");

    // A lesson, its contents chosen from a unit of the set-up's textbook.
    click(editor->addLessonButton());
    // Adding a lesson gives one placeholder row, which has no contents until it is edited.
    ASSERT_EQ(editor->editRows().size(), 1);
    EXPECT_EQ(editor->editRows().first()->titleStr(), QStringLiteral("请编辑内容"));
    click(editor->editRows().first()->editButton());
    auto *contents = waitForTop<plans::LessonContentsScreen>();
    ASSERT_TRUE(contents);
    // The contents screen offers units of the textbook chosen in the set-up.
    EXPECT_EQ(contents->textbookRow()->titleLabel()->text(), QStringLiteral("七年级-人教版-上册"));
    click(contents->unitRow());
    auto *units = waitForTop<plans::StartUnitListScreen>();
    ASSERT_TRUE(units);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !units->rows().isEmpty(); }));
    click(units->rows().first());
    ASSERT_EQ(waitForTop<plans::LessonContentsScreen>(), contents);
    // The chosen unit has three contents. Picking the first and the third makes the button count
    // two.
    ASSERT_TRUE(kwtest::waitUntil([&] { return contents->contentRows().size() == 3; }));
    click(contents->contentRows().at(0));
    click(contents->contentRows().at(2));
    EXPECT_EQ(contents->selectContentBtn()->text(), QStringLiteral("已选择2个内容"));
    type(contents->textField(), QStringLiteral("有理数入门"));
    click(contents->finishButton());
    ASSERT_EQ(waitForTop<plans::PlanEditorScreen>(), editor);
    ASSERT_EQ(editor->editRows().size(), 1);
    // The lesson is numbered by its position and titled with the text typed on the contents
    // screen.
    EXPECT_EQ(editor->editRows().first()->indexStr(), QStringLiteral("第1讲"));
    EXPECT_EQ(editor->editRows().first()->titleStr(), QStringLiteral("有理数入门"));

    // "完成" stores it: the plan shows for viewing, its lesson with the two contents.
    click(editor->rightBtn());
    // Storing is asynchronous. Leaving edit mode switches the button to "编辑" and shows the send
    // button.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !editor->editStateBool(); }));
    EXPECT_EQ(editor->rightBtn()->text(), QStringLiteral("编辑"));
    EXPECT_TRUE(editor->sendButton()->isVisible());
    const QJsonObject stored =
        server.requestsTo(devserver::DevServer::path('#', plans::api::kStorePath)).last().data().toObject();
    EXPECT_EQ(stored.value("planTitle").toString(), QStringLiteral("自定义复习计划"));
    const QJsonArray teaches = stored.value("teaches").toArray();
    ASSERT_EQ(teaches.size(), 1);
    EXPECT_EQ(teaches.first().toObject().value("teachName").toString(), QStringLiteral("有理数入门"));
    EXPECT_EQ(teaches.first().toObject().value("courses").toArray().size(), 2);
    ASSERT_EQ(editor->lessonRows().size(), 1);
    // In view mode the stored lesson shows as a collapsed LessonRow; it must be expanded to count
    // its contents.
    click(editor->lessonRows().first()->toggle());
    EXPECT_EQ(editor->lessonRows().first()->contentRows().size(), 2);

    // Sent to the student, back on the course tab.
    click(editor->sendButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return planState().value("planStatus").toString() == "sended"; }));
    // After sending, the client goes back to the course tab.
    ASSERT_TRUE(kwtest::waitUntil([&] { return topAs<orders::CoursesTabScreen>() != nullptr; }));
}
