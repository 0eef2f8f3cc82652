#pragma once

// The lists and the choice of the first-visit-time picker: a day within the next 30 calendar
// days and a full hour of that day. Made from one instant (the screen passes the device clock's
// now when it loads), so a test fixes the clock and the zone. Today's hours run from the
// current hour to 23:00; every later day from 8:00 to 23:00.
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

    // The day column as shown: "今天", "明天", then the day texts.
    QStringList dayRows() const { return m_dayRows; }
    // The day texts of all 30 days, "9月8日(周四)".
    QStringList dayTexts() const { return m_dayTexts; }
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
