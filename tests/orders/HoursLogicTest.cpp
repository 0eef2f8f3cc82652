// What the hours block and the first-visit picker decide, apart from their widgets: the tier
// look-up, the stepper with its floor, the reward that goes with the hours, and the picker's
// days and hours under a fixed clock in several zones.
#include "orders/HoursStepper.h"
#include "orders/OrdersApi.h"
#include "orders/VisitTimeChoices.h"
#include "support/TestSupport.h"

#include "foundation/core/DeviceClock.h"

#include <gtest/gtest.h>
#include <limits>

#include <QTimeZone>

using namespace orders;
using foundation::dates::DeviceClock;

namespace {

RewardTier tier(QVariant reward, int ifbig, int min, int max = 0, int minHour = 0)
{
    return ordersApi::rewardTierFrom({{"unit_reward", reward}, {"ifbig", ifbig},
                                      {"min_hours", min}, {"max_hours", max},
                                      {"min_hour", minHour}});
}

HourOption option(const QString &hours, const QVariant &reward, bool chosen = false)
{
    return ordersApi::registrationOrderFrom(
               {{"list", QVariantMap{{"list", QVariantList{QVariantMap{
                                                  {"total_hours", hours},
                                                  {"reward_money", reward},
                                                  {"isselect", chosen ? 1 : 0}}}}}}})
        .options.first();
}

// A stepper of the acceptance screen on one option of `hours`, with `tiers`.
HoursStepper acceptance(const QString &hours, const QList<RewardTier> &tiers)
{
    HoursStepper s({option(hours, 0, true)}, HoursStepper::Owner::Acceptance);
    s.setTiers(tiers);
    return s;
}

}  // namespace

TEST(HoursLogicTest, TierLookUpTakesTheFirstMatchWithInclusiveBounds)
{
    const QList<RewardTier> closedThenOpen = {tier(20, 0, 2, 9), tier(30, 1, 10)};
    const QList<RewardTier> openFirst = {tier(20, 1, 2), tier(30, 0, 10, 20)};
    const QList<RewardTier> gap = {tier(20, 0, 2, 9), tier(30, 0, 11, 20)};
    const struct {
        const char *name;
        QList<RewardTier> tiers;
        int hours;
        const char *reward;  // nullptr: no tier
    } cases[] = {
        {"lower bound", closedThenOpen, 2, "20"},
        {"upper bound", closedThenOpen, 9, "20"},
        {"open tier from its bound", closedThenOpen, 10, "30"},
        {"open tier far up", closedThenOpen, 500, "30"},
        {"below every tier", closedThenOpen, 1, nullptr},
        {"first match wins", openFirst, 12, "20"},
        {"between two closed tiers", gap, 10, nullptr},
        {"no tiers", {}, 5, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = RewardTier::lookUp(c.tiers, c.hours);
        ASSERT_EQ(t.has_value(), c.reward != nullptr);
        if (t) {
            EXPECT_EQ(t->unitRewardText(), c.reward);
        }
    }
}

TEST(HoursLogicTest, RewardsKeepTheirDecimals)
{
    EXPECT_EQ(tier("22.5", 1, 1).unitRewardText(), "22.5");
    EXPECT_EQ(tier(22.55, 1, 1).unitRewardText(), "22.55");
    EXPECT_EQ(tier("20", 1, 1).unitRewardText(), "20");
    EXPECT_EQ(tier("abc", 1, 1).unitRewardCents, 0);
    EXPECT_EQ(centsFromText("19.999"), 2000);
    EXPECT_EQ(centsFromText("1" + QString(30, QLatin1Char('0'))), 0);  // no amount, not garbage
    EXPECT_EQ(yuanText(std::numeric_limits<qint64>::min()), "-92233720368547758.08");
    EXPECT_EQ(yuanText(2050), "20.5");
    EXPECT_EQ(yuanText(5), "0.05");
    EXPECT_FALSE(option("10", 0).hasReward());
    EXPECT_FALSE(option("10", "-3").hasReward());
    EXPECT_TRUE(option("10", "0.5").hasReward());
}

TEST(HoursLogicTest, SteppingAcrossTiersChangesTheRewardWithTheHours)
{
    HoursStepper s = acceptance("9", {tier(20, 0, 2, 9), tier(30, 1, 10)});
    EXPECT_TRUE(s.plus().alert.isEmpty());
    EXPECT_EQ(s.hoursText(), "10");
    EXPECT_EQ(s.reward(), "30");
    EXPECT_EQ(s.rewardLine(), QStringLiteral("每小时奖励30元"));
    s.minus();
    EXPECT_EQ(s.hoursText(), "9");
    EXPECT_EQ(s.reward(), "20");
    EXPECT_EQ(s.rewardLine(), QStringLiteral("每小时奖励20元"));
    // Plus has no upper limit.
    HoursStepper big = acceptance("99", {});
    big.plus();
    EXPECT_EQ(big.hoursText(), "100");
    EXPECT_EQ(big.reward(), "");
    EXPECT_TRUE(big.rewardLine().isEmpty());
}

TEST(HoursLogicTest, TheFloorStopsMinusAndSaysSoOnEveryPressAtIt)
{
    const RewardTier floorOf4 = tier(20, 1, 1, 0, 4);
    HoursStepper s = acceptance("5", {floorOf4});
    EXPECT_EQ(s.floor(), 4);
    EXPECT_EQ(s.minus().alert, QStringLiteral("课时数不能少于4小时"));
    EXPECT_EQ(s.hoursText(), "4");
    EXPECT_EQ(s.minus().alert, QStringLiteral("课时数不能少于4小时"));
    EXPECT_EQ(s.hoursText(), "4");

    // Typed below the floor: minus changes nothing and says nothing; "完成" is refused.
    s.typed("2");
    const auto minus = s.minus();
    EXPECT_TRUE(minus.alert.isEmpty());
    EXPECT_EQ(s.hoursText(), "2");
    const auto done = s.done();
    EXPECT_TRUE(done.refused);
    EXPECT_EQ(done.alert, QStringLiteral("课时数不能少于4小时"));

    // Before the tiers come the floor is 0: minus goes down to 0 and says so there.
    HoursStepper early({option("1", 0, true)}, HoursStepper::Owner::Acceptance);
    EXPECT_EQ(early.floor(), 0);
    EXPECT_EQ(early.minus().alert, QStringLiteral("课时数不能少于0小时"));
    EXPECT_EQ(early.hoursText(), "0");
    EXPECT_EQ(early.minus().alert, QStringLiteral("课时数不能少于0小时"));
    EXPECT_EQ(early.hoursText(), "0");

    // The hours screen: floor 2, and "完成" is taken at any hours.
    HoursStepper screen({option("3", 0, true)}, HoursStepper::Owner::HoursScreen);
    EXPECT_EQ(screen.minus().alert, QStringLiteral("课时数不能少于2小时"));
    EXPECT_EQ(screen.minus().alert, QStringLiteral("课时数不能少于2小时"));
    EXPECT_EQ(screen.hoursText(), "2");
    screen.typed("1");
    EXPECT_FALSE(screen.done().refused);
}

TEST(HoursLogicTest, HoursAndRewardAlwaysGoTogether)
{
    const QList<RewardTier> tiers = {tier(20, 0, 2, 9), tier("22.5", 1, 10)};
    HoursStepper s({option("8", "18", true), option("12", 0)}, HoursStepper::Owner::Acceptance);
    s.setTiers(tiers);
    // Built on the chosen card: its own reward.
    EXPECT_EQ(s.hoursText(), "8");
    EXPECT_EQ(s.reward(), "18");
    // Typing new hours looks the reward up at once: no stale reward beside new hours.
    s.typed("15");
    EXPECT_EQ(s.reward(), "22.5");
    s.typed("");
    EXPECT_EQ(s.hours(), 0);
    EXPECT_EQ(s.reward(), "");
    // A tapped card keeps its own reward, none when it has none, whatever tier its hours hit.
    s.chooseOption(1);
    EXPECT_EQ(s.hoursText(), "12");
    EXPECT_EQ(s.reward(), "");
    EXPECT_TRUE(s.rewardLine().isEmpty());
    s.chooseOption(0);
    EXPECT_EQ(s.reward(), "18");
}

TEST(HoursLogicTest, CardsHighlightedAndChosen)
{
    // None marked: option 0 fills the field, no card is highlighted.
    HoursStepper none({option("10", 0), option("20", "25")}, HoursStepper::Owner::Acceptance);
    EXPECT_EQ(none.hoursText(), "10");
    EXPECT_FALSE(none.chosen());
    EXPECT_FALSE(none.isHighlighted(0));
    none.chooseOption(1);
    EXPECT_TRUE(none.isHighlighted(1));
    EXPECT_FALSE(none.isHighlighted(0));
    EXPECT_EQ(none.reward(), "25");

    // Several marked: all highlighted, the last is the chosen one; a tap moves only that one.
    HoursStepper several({option("10", 0, true), option("20", 0, true), option("30", 0)},
                         HoursStepper::Owner::Acceptance);
    EXPECT_EQ(several.hoursText(), "20");
    EXPECT_EQ(several.chosen(), 1);
    several.chooseOption(2);
    EXPECT_TRUE(several.isHighlighted(0));
    EXPECT_FALSE(several.isHighlighted(1));
    EXPECT_TRUE(several.isHighlighted(2));

    // No options at all: an empty field the teacher types into.
    HoursStepper empty({}, HoursStepper::Owner::Acceptance);
    EXPECT_EQ(empty.hoursText(), "");
    empty.typed("6");
    EXPECT_EQ(empty.hours(), 6);
}

class VisitTimeTest : public ::testing::Test
{
protected:
    void TearDown() override { DeviceClock::reset(); }

    static VisitTimeChoices at(const char *zone, const QDateTime &local)
    {
        DeviceClock::setTimeZoneId(zone);
        return VisitTimeChoices(local);
    }
    static QDateTime local(const char *zone, int y, int mo, int d, int h, int mi)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(zone));
    }
};

TEST_F(VisitTimeTest, ThirtyCalendarDaysWithTodayAndTomorrowByName)
{
    // Thursday 8 September 2022, 14:20 in Shanghai.
    const VisitTimeChoices c = at("Asia/Shanghai", local("Asia/Shanghai", 2022, 9, 8, 14, 20));
    ASSERT_EQ(c.dayRows().size(), 30);
    ASSERT_EQ(c.dayTexts().size(), 30);
    EXPECT_EQ(c.dayRows().at(0), QStringLiteral("今天"));
    EXPECT_EQ(c.dayRows().at(1), QStringLiteral("明天"));
    EXPECT_EQ(c.dayTexts().at(0), QStringLiteral("9月8日(周四)"));
    EXPECT_EQ(c.dayTexts().at(1), QStringLiteral("9月9日(周五)"));
    EXPECT_EQ(c.dayRows().at(2), QStringLiteral("9月10日(周六)"));
    EXPECT_EQ(c.dayTexts().at(29), QStringLiteral("10月7日(周五)"));
    EXPECT_EQ(c.todayHours().first(), "15:00");
    EXPECT_EQ(c.todayHours().last(), "23:00");
    EXPECT_EQ(VisitTimeChoices::laterDayHours().size(), 16);
    EXPECT_EQ(c.hoursFor(1).first(), "8:00");
    // Confirmed at once: today and the first full hour still to come.
    EXPECT_EQ(c.chosenText(), QStringLiteral("9月8日(周四)15:00"));
}

TEST_F(VisitTimeTest, TheFirstRowsAreTheFirstTimeStillToCome)
{
    // The hour that has begun is past; after 23:00 has begun, today is not offered at all.
    const struct {
        int hour, minute;
        const char *firstDayRow;
        const char *firstHour;
        int todayHours;
        const char *chosen;
    } cases[] = {
        {20, 25, "今天", "21:00", 3, "9月8日(周四)21:00"},
        {20, 0, "今天", "21:00", 3, "9月8日(周四)21:00"},
        {7, 10, "今天", "8:00", 16, "9月8日(周四)8:00"},
        {0, 5, "今天", "1:00", 23, "9月8日(周四)1:00"},
        {22, 59, "今天", "23:00", 1, "9月8日(周四)23:00"},
        {23, 0, "明天", "8:00", 0, "9月9日(周五)8:00"},
        {23, 40, "明天", "8:00", 0, "9月9日(周五)8:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1:%2").arg(c.hour).arg(c.minute, 2, 10, QLatin1Char('0')).toStdString());
        VisitTimeChoices choices =
            at("Asia/Shanghai", local("Asia/Shanghai", 2022, 9, 8, c.hour, c.minute));
        EXPECT_EQ(choices.todayHours().size(), c.todayHours);
        ASSERT_EQ(choices.dayRows().size(), VisitTimeChoices::kDays);
        EXPECT_EQ(choices.dayRows().first(), QString::fromUtf8(c.firstDayRow));
        EXPECT_EQ(choices.hoursFor(0).first(), QString::fromUtf8(c.firstHour));
        EXPECT_EQ(choices.chosenText(), QString::fromUtf8(c.chosen));
        // Rows past the first keep their names and their full days.
        EXPECT_EQ(choices.hoursFor(1), VisitTimeChoices::laterDayHours());
    }
    // Without today, the 30 days run from tomorrow: the last is 8 October.
    const VisitTimeChoices late = at("Asia/Shanghai", local("Asia/Shanghai", 2022, 9, 8, 23, 40));
    EXPECT_EQ(late.dayRows().at(1), QStringLiteral("9月10日(周六)"));
    EXPECT_EQ(late.dayTexts().last(), QStringLiteral("10月8日(周六)"));
}

TEST_F(VisitTimeTest, MonthEndAndDaylightSavingKeepCalendarDays)
{
    const VisitTimeChoices monthEnd =
        at("Asia/Shanghai", local("Asia/Shanghai", 2023, 1, 31, 22, 0));
    EXPECT_EQ(monthEnd.dayTexts().at(0), QStringLiteral("1月31日(周二)"));
    EXPECT_EQ(monthEnd.dayTexts().at(1), QStringLiteral("2月1日(周三)"));
    EXPECT_EQ(monthEnd.dayTexts().at(28), QStringLiteral("2月28日(周二)"));
    EXPECT_EQ(monthEnd.dayTexts().at(29), QStringLiteral("3月1日(周三)"));

    // Berlin leaves summer time on 30 October 2022: a day of 25 hours. Counting 86,400 seconds
    // a day from midnight would name 30 October twice.
    const VisitTimeChoices autumn =
        at("Europe/Berlin", local("Europe/Berlin", 2022, 10, 29, 0, 30));
    EXPECT_EQ(autumn.dayTexts().at(1), QStringLiteral("10月30日(周日)"));
    EXPECT_EQ(autumn.dayTexts().at(2), QStringLiteral("10月31日(周一)"));
    EXPECT_EQ(autumn.todayHours().first(), "1:00");
    // And into summer time on 26 March 2023 (a day of 23 hours).
    const VisitTimeChoices spring =
        at("Europe/Berlin", local("Europe/Berlin", 2023, 3, 25, 22, 30));
    EXPECT_EQ(spring.dayTexts().at(1), QStringLiteral("3月26日(周日)"));
    EXPECT_EQ(spring.dayTexts().at(2), QStringLiteral("3月27日(周一)"));
    EXPECT_EQ(spring.dayTexts().at(29), QStringLiteral("4月23日(周日)"));
}

TEST_F(VisitTimeTest, TheChoiceIsWhatTheColumnsShow)
{
    VisitTimeChoices c = at("Asia/Shanghai", local("Asia/Shanghai", 2022, 9, 8, 14, 20));
    // Only the hour column moved: that hour.
    c.pickHour(2);
    EXPECT_EQ(c.chosenText(), QStringLiteral("9月8日(周四)17:00"));
    // A new day starts its own hours from the first.
    c.pickDay(1);
    EXPECT_EQ(c.dayPart(), 0);
    EXPECT_EQ(c.chosenText(), QStringLiteral("9月9日(周五)8:00"));
    c.pickDay(2);
    c.pickHour(7);
    EXPECT_EQ(c.chosenText(), QStringLiteral("9月10日(周六)15:00"));
    // Back to today: today's hours again.
    c.pickDay(0);
    EXPECT_EQ(c.chosenText(), QStringLiteral("9月8日(周四)15:00"));
    // Rows that do not exist change nothing.
    c.pickHour(40);
    c.pickDay(-1);
    EXPECT_EQ(c.chosenText(), QStringLiteral("9月8日(周四)15:00"));
    c.pickDay(5);
    c.reset();
    EXPECT_EQ(c.chosenText(), QStringLiteral("9月8日(周四)15:00"));
}
