// A teacher follows a course card through the whole client: the courses tab, a card, its hours
// by state, and a reminder to the student.
#include "JourneyFixture.h"

#include "orders/CourseCardDetailScreen.h"
#include "orders/CoursesTabScreen.h"
#include "orders/LegendItem.h"
#include "orders/RemindHoursPopup.h"

#include <QListView>
#include <QPushButton>

using namespace journey;

using orders::CourseCardDetailScreen;
using orders::CoursesTabScreen;

namespace {

QStringList legendOf(CourseCardDetailScreen *detail)
{
    QStringList out;
    for (orders::LegendItem *item : detail->legend())
        out.append(item->title() + "=" + item->value());
    return out;
}

}  // namespace

TEST_F(Journey, ACourseCardShowsItsHoursByStateAndRemindsTheStudent)
{
    noPendingOrders();
    launchSignedIn();
    auto *tab = topAs<CoursesTabScreen>();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !tab->courseCards().isEmpty(); }));
    ASSERT_EQ(tab->courseCards().first().order_id, "8001");

    // The demo card 8001 of 李同学, brought into view and tapped.
    QListView *list = tab->listView();
    list->scrollTo(list->model()->index(int(tab->orderMessages().size()), 0),
                   QAbstractItemView::PositionAtTop);
    const QRect row = tab->visualRectOfCard(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(60, 20));
    ASSERT_TRUE(kwtest::waitUntil([&] { return topAs<CourseCardDetailScreen>() != nullptr; }));
    stack()->finishTransition();
    auto *detail = topAs<CourseCardDetailScreen>();
    expectBarWithBack(detail, QStringLiteral("李同学"));
    EXPECT_FALSE(tabBarShown());

    // Its hours by state: two confirmed, one reminded, three refunded or changed, the rest
    // pending. With 14 of its 20 hours left it does not say that they are nearly used up.
    ASSERT_TRUE(kwtest::waitUntil([&] { return detail->pieChart() != nullptr; }));
    EXPECT_EQ(legendOf(detail), (QStringList{"已确认=2", "已提醒=1", "待确认=14", "退费/退费中=3"}));
    EXPECT_EQ(detail->centreLabel()->text(), QStringLiteral("20小时"));
    EXPECT_FALSE(detail->remindContinuedLessonBtn());
    EXPECT_FALSE(detail->smallContinueBtn());

    // Remind the student of two pending hours.
    click(detail->remindConfirmBtn());
    orders::RemindHoursPopup *dialog = detail->hoursDialog();
    ASSERT_TRUE(dialog);
    click(dialog->plusButton());
    click(dialog->okBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return server.value("coursecard/reminders").isValid(); }));
    const QVariantMap sent = server.value("coursecard/reminders").toList().value(0).toMap();
    EXPECT_EQ(sent.value("hours").toString(), "2");
    EXPECT_EQ(sent.value("order_id").toString(), "8001");
    ASSERT_TRUE(kwtest::waitUntil([&] { return legendOf(detail).value(1) == "已提醒=3"; }));
    EXPECT_TRUE(showsMessage(QStringLiteral("已向学生发送提醒")));

    tapBack(detail);
    EXPECT_TRUE(topAs<CoursesTabScreen>());
    EXPECT_TRUE(tabBarShown());
}
