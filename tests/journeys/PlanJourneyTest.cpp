// A teacher sets the teaching plan of a course card through the whole client: the card's plan
// link, the set-up with the textbook chain and the level, a default plan from a start unit, a
// lesson's contents, and a content's handout.
#include "JourneyFixture.h"

#include "foundation/ui/InputRow.h"
#include "foundation/ui/Kit.h"
#include "orders/CourseCardRowDelegate.h"
#include "orders/CoursesTabScreen.h"
#include "plans/DefaultPlanScreen.h"
#include "plans/HandoutScreen.h"
#include "plans/LessonRow.h"
#include "plans/PlanEditorScreen.h"
#include "plans/PlanKindScreen.h"
#include "plans/PlanSetupScreen.h"
#include "plans/StartUnitListScreen.h"
#include "plans/TextbookPickerScreen.h"
#include "platform/ui/WebView.h"

#include <QListView>
#include <QPushButton>

using namespace journey;

namespace {

template <class T> T *waitForTopOf(Journey *, const std::function<platform::ViewController *()> &top)
{
    T *found = nullptr;
    kwtest::waitUntil([&] {
        found = qobject_cast<T *>(top());
        return found != nullptr;
    }, 10000);
    return found;
}

}  // namespace

TEST_F(Journey, ACourseCardsPlanIsSetUpGeneratedAndItsHandoutsRead)
{
    noPendingOrders();
    launchSignedIn();
    auto *tab = topAs<orders::CoursesTabScreen>();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(kwtest::waitUntil([&] { return tab->courseCards().size() > 8; }, 10000));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !tab->planStates().isEmpty(); }, 10000));
    // Card 8008 of the demo has no plan yet: its link asks for one.
    int card = -1;
    for (int i = 0; i < tab->courseCards().size(); ++i)
        if (tab->courseCards().at(i).order_id == "8008")
            card = i;
    ASSERT_GE(card, 0);
    const auto look = orders::CoursesTabScreen::planLinkFor(true, tab->planStates(), "8008", std::nullopt);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->title, QStringLiteral("设置教学计划"));

    QListView *list = tab->listView();
    list->scrollTo(list->model()->index(int(tab->orderMessages().size()) + card, 0), QAbstractItemView::PositionAtTop);
    const QRect row = tab->visualRectOfCard(card);
    const auto layout = orders::CourseCardRowDelegate::layout(tab->courseCards().at(card), row.width(), look);
    ASSERT_FALSE(layout.plan.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.topLeft() + layout.plan.topLeft() + QPoint(10, 5));
    const auto topNow = [this] {
        if (stack())
            stack()->finishTransition();
        return top();
    };
    auto *setup = waitForTopOf<plans::PlanSetupScreen>(this, topNow);
    ASSERT_TRUE(setup);
    expectBarWithBack(setup, QStringLiteral("设置教学计划"));
    EXPECT_FALSE(tabBarShown());
    EXPECT_EQ(setup->ordStr(), "8008");
    EXPECT_EQ(setup->lessonsRow()->valueLabel()->text(), QStringLiteral("20小时"));

    // The textbook, grade by version by volume, and the level.
    const auto pickRow = [&](auto *picker, const QString &name) {
        ASSERT_TRUE(picker);
        ASSERT_TRUE(kwtest::waitUntil([&] { return !picker->rowButtons().isEmpty(); }));
        for (QPushButton *b : picker->rowButtons())
            if (b->accessibleName() == name) {
                click(b);
                return;
            }
        FAIL() << name.toStdString();
    };
    click(setup->setInfoRow());
    pickRow(waitForTopOf<plans::TextbookGradeScreen>(this, topNow), QStringLiteral("七年级"));
    pickRow(waitForTopOf<plans::TextbookVersionScreen>(this, topNow), QStringLiteral("人教版"));
    pickRow(waitForTopOf<plans::TextbookVolumeScreen>(this, topNow), QStringLiteral("上册"));
    ASSERT_EQ(waitForTopOf<plans::PlanSetupScreen>(this, topNow), setup);
    click(setup->levelRow());
    pickRow(waitForTopOf<plans::StudentLevelScreen>(this, topNow), QStringLiteral("基础一般"));
    ASSERT_EQ(waitForTopOf<plans::PlanSetupScreen>(this, topNow), setup);
    EXPECT_EQ(setup->setInfoRow()->valueLabel()->text(), QStringLiteral("七年级-人教版-上册"));
    type(setup->textField(), QStringLiteral("地理提高计划"));
    click(setup->nextButton());

    // A default plan from the first unit.
    auto *kind = waitForTopOf<plans::PlanKindScreen>(this, topNow);
    ASSERT_TRUE(kind);
    click(kind->defaultPlanButton());
    auto *def = waitForTopOf<plans::DefaultPlanScreen>(this, topNow);
    ASSERT_TRUE(def);
    click(def->teachPlanCell());
    auto *units = waitForTopOf<plans::StartUnitListScreen>(this, topNow);
    ASSERT_TRUE(units);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !units->rows().isEmpty(); }));
    click(units->rows().first());
    ASSERT_EQ(waitForTopOf<plans::DefaultPlanScreen>(this, topNow), def);
    click(def->generateButton());
    auto *editor = waitForTopOf<plans::PlanEditorScreen>(this, topNow);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(kwtest::waitUntil([&] { return editor->hasPlan(); }, 10000));
    expectBarWithBack(editor, QStringLiteral("教学计划"));
    EXPECT_EQ(editor->planNameLabel()->text(), QStringLiteral("    教学计划名：地理提高计划"));
    ASSERT_EQ(editor->lessonRows().size(), 10);
    const QVariantMap state = server.value("courses/plans").toMap().value("8008").toMap();
    EXPECT_EQ(state.value("planStatus").toString(), "not_send");

    // The first lesson's contents, and the handout of its content.
    plans::LessonRow *lesson = editor->lessonRows().first();
    click(lesson->toggle());
    ASSERT_EQ(lesson->contentRows().size(), 1);
    EXPECT_EQ(lesson->contentRows().first()->accessibleName(), QStringLiteral("1.1 概念讲解"));
    click(lesson->contentRows().first());
    auto *handout = waitForTopOf<plans::HandoutScreen>(this, topNow);
    ASSERT_TRUE(handout);
    expectBarWithBack(handout, QStringLiteral("1.1 概念讲解"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return handout->pageLoaded(); }, 15000));
    EXPECT_TRUE(handout->webview()->isVisible());

    // Back to the plan, and it goes to the student.
    tapBack(handout);
    ASSERT_EQ(top(), editor);
    click(editor->sendButton());
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return server.value("courses/plans").toMap().value("8008").toMap().value("planStatus").toString() == "sended";
    }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return topAs<orders::CoursesTabScreen>() != nullptr; }, 10000));
}
