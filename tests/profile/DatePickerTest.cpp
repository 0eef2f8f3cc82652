// The date popup: today's date at the start, the days of each month, the day kept within a
// shorter month, and what "确定" and "取消" do for each opener.
#include "ProfileFixture.h"

#include "foundation/core/DeviceClock.h"
#include "foundation/ui/WheelPicker.h"
#include "platform/ui/Popup.h"
#include "profile/AddAchievementScreen.h"
#include "profile/DatePickerDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeZone>

using namespace profile;
using foundation::dates::DeviceClock;

namespace {

// Tests DatePickerDialog with the device clock fixed at 7 April 2016, 10:00 Shanghai time, so
// "today" is known; TearDown restores the clock. present() shows a base screen, presents the
// dialog over the window and settles. date() joins the year, month and day labels: the month is
// unpadded and the day has two digits, as in "2016-4-07". Wheel component 0 holds years from 1970,
// 1 months and 2 days; selecting rows updates the labels and clamps the day to the month's length.
class DatePickerTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        DeviceClock::setTimeZoneId("Asia/Shanghai");
        DeviceClock::setNow(QDateTime(QDate(2016, 4, 7), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    }
    void TearDown() override
    {
        DeviceClock::reset();
        ProfileTest::TearDown();
    }
    DatePickerDialog *present(DatePickerDialog::Opener opener = DatePickerDialog::Opener::Achievement)
    {
        showStack(new shell::BaseScreen);
        auto *dialog = new DatePickerDialog(opener);
        platform::PopupPresenter::present(dialog, false, false, &window);
        settle();
        return dialog;
    }
    static QString date(DatePickerDialog *d)
    {
        return d->yearLabel()->text() + "-" + d->monthLabel()->text() + "-" + d->dayLabel()->text();
    }
};

}  // namespace

TEST_F(DatePickerTest, StartsAtTodayAndConfirmsIt)
{
    auto *d = present(DatePickerDialog::Opener::BirthDate);
    EXPECT_EQ(date(d), "2016-4-07");
    EXPECT_EQ(d->numberOfRows(2), 30);  // April
    // Row 46 is 2016 counted from 1970; month row 3 is April and day row 6 the 7th, both
    // zero-based.
    EXPECT_EQ(d->picker()->selectedRowInComponent(0), 2016 - 1970);
    EXPECT_EQ(d->picker()->selectedRowInComponent(1), 3);
    EXPECT_EQ(d->picker()->selectedRowInComponent(2), 6);
    EXPECT_EQ(DatePickerDialog::years().first(), "1970");
    EXPECT_EQ(DatePickerDialog::years().last(), "2050");
    // 1970 to 2050 inclusive is 81 rows.
    EXPECT_EQ(d->numberOfRows(0), 81);
    QSignalSpy chosen(d, &DatePickerDialog::dateChosen);
    QSignalSpy close(d, &DatePickerDialog::closeRequested);
    click(d->confirmButton());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().toString(), "2016-4-07");
    EXPECT_EQ(close.size(), 1);
}

TEST_F(DatePickerTest, DaysFollowTheMonthAndYear)
{
    struct Case
    {
        int month;
        int year;
        int days;
    };
    // 2000 is divisible by 400 and so is a leap year, while 1900 is divisible by 100 but not 400
    // and is not.
    for (const Case &c : {Case{2, 2016, 29}, Case{2, 2015, 28}, Case{2, 2000, 29}, Case{2, 1900, 28},
                          Case{1, 2015, 31}, Case{11, 2015, 30}})
        EXPECT_EQ(DatePickerDialog::daysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;

    auto *d = present();
    // didSelectRow takes the row first and the component second.
    d->didSelectRow(1, 1);  // February of 2016
    EXPECT_EQ(d->numberOfRows(2), 29);
    d->didSelectRow(2015 - 1970, 0);
    EXPECT_EQ(d->numberOfRows(2), 28);
    EXPECT_EQ(d->yearLabel()->text(), "2015");
    EXPECT_EQ(d->monthLabel()->text(), "2");
}

TEST_F(DatePickerTest, ADayBeyondAShorterMonthBecomesItsLastDay)
{
    auto *d = present();
    d->didSelectRow(0, 1);   // January
    d->didSelectRow(30, 2);  // the 31st
    EXPECT_EQ(d->dayLabel()->text(), "31");
    // The 31st (row 30) does not exist in April, so the day becomes the 30th, row 29.
    d->didSelectRow(3, 1);   // April has no 31st
    EXPECT_EQ(d->dayLabel()->text(), "30");
    EXPECT_EQ(date(d), "2016-4-30");
    EXPECT_EQ(d->picker()->selectedRowInComponent(2), 29);
}

TEST_F(DatePickerTest, TheAchievementScreenOpensAndClosesIt)
{
    showStack(new shell::BaseScreen);
    auto *add = open(new AddAchievementScreen);
    add->timeButtonAction();
    settle();
    ASSERT_NE(add->datePopup(), nullptr);
    QSignalSpy chosen(add->datePopup(), &DatePickerDialog::dateChosen);
    // With this opener, confirming closes the popup but dateChosen is not emitted, and the
    // screen's datePopup() becomes null.
    click(add->datePopup()->confirmButton());  // the date goes nowhere
    settle();
    EXPECT_EQ(chosen.size(), 0);
    EXPECT_EQ(add->datePopup(), nullptr);

    add->timeButtonAction();
    settle();
    click(add->datePopup()->cancelButton());
    settle();
    EXPECT_EQ(add->datePopup(), nullptr);
    EXPECT_EQ(top(), add);
}
