// The hours and reward-tier screen and the hours, visit time and plan screen: what they save
// into the selected lessons, what they show of it, and the checks of the plan button.
#include "CoursesFixture.h"

#include "orders/HoursAndPlanScreen.h"
#include "orders/HoursBlock.h"
#include "orders/HoursTierScreen.h"
#include "orders/OrdersApi.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/PickerPopup.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WheelPicker.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

using namespace coursestest;
using foundation::model::SelectedLessons;
using foundation::model::UiState;
using orders::HoursAndPlanScreen;
using orders::HoursTierScreen;

namespace {

QList<orders::HourOption> options()
{
    return orders::ordersApi::registrationOrderFrom(
               {{"list", QVariantMap{{"list", QVariantList{
                                                  QVariantMap{{"total_hours", "6"},
                                                              {"reward_money", "18"},
                                                              {"isselect", 1}},
                                                  QVariantMap{{"total_hours", "12"},
                                                              {"reward_money", 0}}}}}}})
        .options;
}

QString lessons()
{
    const auto model = UiState::shared().selectLessonsModel();
    return model ? model->lessonsCountStr.toString() + "/" + model->rewardStr.toString()
                 : QStringLiteral("none");
}

}  // namespace

class HoursScreensTest : public CoursesFixture
{
protected:
    void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    HoursTierScreen *pushHours(std::optional<QList<orders::RewardTier>> tiers)
    {
        if (!nav)
            nav = stackWith(new platform::ViewController);
        auto *screen = new HoursTierScreen;
        screen->setSourceArra(options());
        screen->setDiscountPriceArra(tiers);
        nav->pushViewController(screen, false);
        return screen;
    }

    platform::NavigationController *nav = nullptr;
};

TEST_F(HoursScreensTest, HoursScreenSavesTheHoursWithTheirReward)
{
    // Saved at once: the chosen card's hours and its own reward.
    HoursTierScreen *screen = pushHours(std::nullopt);
    EXPECT_EQ(screen->title(), QStringLiteral("设置课时"));
    click(screen->saveButton());
    EXPECT_EQ(lessons(), "6/18");
    EXPECT_NE(nav->topViewController(), screen);

    // Minus from 3 reaches the floor of 2 and says so; without tiers the reward goes.
    screen = pushHours(std::nullopt);
    screen->hoursBlock()->hoursField()->setText("3");
    screen->stepper()->typed("3");
    click(screen->hoursBlock()->minusButton());
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("课时数不能少于2小时")));
    clock->advance(5000);
    click(screen->hoursBlock()->minusButton());
    EXPECT_EQ(screen->hoursBlock()->hoursField()->text(), "2");
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("课时数不能少于2小时")));
    click(screen->saveButton());
    EXPECT_EQ(lessons(), "2/");

    // A card without a reward saves the empty reward; 1 typed by hand is saved as it is.
    screen = pushHours(QList<orders::RewardTier>{
        orders::ordersApi::rewardTierFrom({{"unit_reward", 30}, {"ifbig", 1}, {"min_hours", 1}})});
    click(screen->hoursBlock()->optionCard(1));
    EXPECT_TRUE(screen->hoursBlock()->rewardLabel()->text().isEmpty());
    screen->hoursBlock()->hoursField()->setFocus();
    screen->hoursBlock()->hoursField()->selectAll();
    QTest::keyClicks(screen->hoursBlock()->hoursField(), "1");
    click(screen->saveButton());
    EXPECT_EQ(lessons(), "1/30");

    // Back after stepping: nothing saved.
    screen = pushHours(std::nullopt);
    click(screen->hoursBlock()->plusButton());
    screen->backToBeforeView();
    EXPECT_EQ(lessons(), "1/30");
}

TEST_F(HoursScreensTest, HoursAndPlanScreenReadsTheHoursBackAndChecksBeforeThePlan)
{
    server->setValue("orders/pending", QVariantList{pendingOrder("9001")});
    foundation::dates::DeviceClock::setTimeZoneId("Asia/Shanghai");
    foundation::dates::DeviceClock::setNow(
        QDateTime(QDate(2022, 9, 8), QTime(14, 20), QTimeZone("Asia/Shanghai")));
    nav = stackWith(new platform::ViewController);
    auto *screen = new HoursAndPlanScreen;
    screen->setWithOrder("9001");
    nav->pushViewController(screen, false);
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->hoursRow() && screen->tiersKnown(); }));
    EXPECT_EQ(screen->title(), QStringLiteral("设置课时计划"));
    EXPECT_EQ(screen->hoursRow()->valueLabel()->text(), QStringLiteral("请选择课时"));

    // Neither set: the hours first; then the visit time.
    click(screen->nextButton());
    EXPECT_EQ(hudTexts(), QStringList{QStringLiteral("请设置课时")});

    // The hours are set on the hours screen, with the order's options and tiers.
    QTest::mouseClick(screen->hoursRow(), Qt::LeftButton);
    auto *hours = qobject_cast<HoursTierScreen *>(nav->topViewController());
    ASSERT_TRUE(hours);
    ASSERT_EQ(hours->hoursBlock()->optionCount(), 4);
    click(hours->hoursBlock()->optionCard(1));
    click(hours->hoursBlock()->minusButton());  // 19: the 10-19 tier
    click(hours->saveButton());
    ASSERT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->hoursRow()->valueLabel()->text(), QStringLiteral("19小时"));
    EXPECT_EQ(lessons(), "19/22.5");

    clock->advance(5000);
    click(screen->nextButton());
    EXPECT_EQ(hudTexts(), QStringList{QStringLiteral("请选择上门时间")});
    // The screen came at 14:20; the wheel opened at 20:25 starts on the first time still to
    // come then, not on 20:00 nor on the hours of the screen's loading.
    foundation::dates::DeviceClock::setNow(
        QDateTime(QDate(2022, 9, 8), QTime(20, 25), QTimeZone("Asia/Shanghai")));
    QTest::mouseClick(screen->visitRow(), Qt::LeftButton);
    ASSERT_TRUE(screen->picker());
    const auto shownRow = [&](int column) {
        auto *label = qobject_cast<QLabel *>(screen->picker()->viewForRow(
            screen->picker()->selectedRowInComponent(column), column));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(shownRow(0), QStringLiteral("今天"));
    EXPECT_EQ(shownRow(1), QStringLiteral("21:00"));
    click(screen->picker()->makeSureButton());
    EXPECT_EQ(screen->visitRow()->valueLabel()->text(), QStringLiteral("9月8日(周四)21:00"));
    EXPECT_EQ(screen->doorTimeString(), QStringLiteral("9月8日(周四)21:00"));

    // With both set the plan set-up screen is asked for by name and pushed.
    clock->advance(5000);
    click(screen->nextButton());
    EXPECT_TRUE(hudTexts().isEmpty());
    nav->finishTransition();
    ASSERT_TRUE(nav->topViewController());
    EXPECT_EQ(nav->topViewController()->pageName(), QStringLiteral("KWSetTeachingPlanViewController"));
    nav->popViewController(false);
    nav->finishTransition();
    EXPECT_EQ(nav->topViewController(), screen);

    // Leaving forgets the hours.
    screen->backToBeforeView();
    EXPECT_EQ(lessons(), "none");
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() != screen; }));
    EXPECT_FALSE(UiState::shared().isShowBool());
}

TEST_F(HoursScreensTest, HoursScreenFieldIsAWhiteBoxWithACyanOutline)
{
    // The one field the hours screen is about stands out: white inside a cyan outline.
    HoursTierScreen *screen = pushHours(std::nullopt);
    QLineEdit *field = screen->hoursBlock()->hoursField();
    field->resize(200, 40);
    const QImage painted = field->grab().toImage();
    ASSERT_FALSE(painted.isNull());
    const int middle = painted.height() / 2;
    const qreal ratio = painted.devicePixelRatio();
    EXPECT_EQ(painted.pixelColor(0, middle).name(), QString::fromLatin1(foundation::style::kCyan));
    EXPECT_EQ(painted.pixelColor(int(6 * ratio), middle).name(), QString::fromLatin1(foundation::style::kWhite));
}

TEST_F(HoursScreensTest, TheVisitTimePickerShowsOnlyWholeRows)
{
    // The wheel is no whole number of rows high: the rows at its edges are left out rather
    // than cut by the button bar under it.
    server->setValue("orders/pending", QVariantList{pendingOrder("9001")});
    foundation::dates::DeviceClock::setTimeZoneId("Asia/Shanghai");
    foundation::dates::DeviceClock::setNow(
        QDateTime(QDate(2022, 9, 8), QTime(14, 20), QTimeZone("Asia/Shanghai")));
    nav = stackWith(new platform::ViewController);
    auto *screen = new HoursAndPlanScreen;
    screen->setWithOrder("9001");
    nav->pushViewController(screen, false);
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->visitRow() != nullptr; }));
    QTest::mouseClick(screen->visitRow(), Qt::LeftButton);
    ASSERT_TRUE(screen->picker());
    foundation::ui::WheelPicker *wheel = screen->picker()->pickerView();
    ASSERT_TRUE(wheel);
    for (int selected : {0, 3}) {
        SCOPED_TRACE(selected);
        for (int column = 0; column < wheel->numberOfComponents(); ++column)
            wheel->selectRow(selected, column, false);
        int shown = 0;
        for (int column = 0; column < wheel->numberOfComponents(); ++column) {
            for (int row = 0; row < 40; ++row) {
                QWidget *view = wheel->viewForRow(row, column);
                if (!view)
                    continue;
                ++shown;
                const QRect at(view->mapTo(wheel, QPoint(0, 0)), view->size());
                EXPECT_GE(at.top(), 0) << column << "/" << row;
                EXPECT_LE(at.bottom(), wheel->height() - 1) << column << "/" << row;
            }
        }
        EXPECT_GE(shown, wheel->numberOfComponents() * 2);
    }
}
