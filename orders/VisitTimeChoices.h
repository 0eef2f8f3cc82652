#pragma once

// The lists and the choice of the first-visit-time picker: a day within 30 calendar days and a
// full hour of that day. Made from one instant (the screen passes the device clock's now), so a
// test fixes the clock and the zone. Only times still to come are offered: today's hours run
// from the first full hour after that instant to 23:00, and after 23:00 has begun the days start
// with tomorrow; every later day runs from 8:00 to 23:00. The first row of both columns is
// therefore the first time still to come.
//
// What the picker confirms is exactly the day and the hour its columns show: the choice is the
// pair of rows, and a new day puts the hour column back on its first row.

#include "foundation/ui/PickerPopup.h"

#include <QDateTime>
#include <QStringList>

namespace orders {

class VisitTimeChoices final : public foundation::ui::PickerPopup::DataSource
{
public:
    static constexpr int kDays = 30;

    explicit VisitTimeChoices(const QDateTime &now);

    // The day column as shown: "今天" (while today has hours left), "明天", then the day texts.
    QStringList dayRows() const { return m_dayRows; }
    // The day texts of the 30 days offered, "9月8日(周四)".
    QStringList dayTexts() const { return m_dayTexts; }
    // Today's hours still to come (empty at 23:xx, when today is not offered).
    QStringList todayHours() const { return m_todayHours; }
    static QStringList laterDayHours();
    // The hour column for a day row.
    QStringList hoursFor(int dayRow) const;

    int week() const { return m_week; }
    int dayPart() const { return m_dayPart; }
    // Both columns back on their first rows.
    void reset();
    void pickDay(int row);
    void pickHour(int row);
    // The day text followed directly by the hour, "9月8日(周四)15:00".
    QString chosenText() const;

    // The picker's columns.
    int numberOfComponents(foundation::ui::PickerPopup *picker) override;
    int numberOfRowsInComponent(foundation::ui::PickerPopup *picker, int component) override;
    QWidget *viewForRow(foundation::ui::PickerPopup *picker, int row, int component,
                        QWidget *reusingView) override;
    double rowHeightForComponent(foundation::ui::PickerPopup *picker, int component) override;
    double widthForComponent(foundation::ui::PickerPopup *picker, int component) override;

private:
    QStringList m_dayRows;
    QStringList m_dayTexts;
    QStringList m_todayHours;
    int m_week = 0;
    int m_dayPart = 0;
};

}  // namespace orders
