/*
 * Builds the day and hour lists for the first-visit picker from one instant. It also keeps the
 * chosen pair of rows, m_week for the day and m_dayPart for the hour, which the picker reads
 * through the data source methods. The hour list depends on the chosen day: row 0 uses today's
 * remaining hours when there are any, and every other row uses 8:00 to 23:00. pickDay puts the
 * hour row back to 0, out-of-range picks are ignored, and chosenText joins the day text and the
 * hour string directly.
 */
#include "orders/VisitTimeChoices.h"

#include "foundation/core/Calendar.h"
#include "foundation/core/DeviceClock.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QLabel>

#include <unicode/calendar.h>

namespace orders {

namespace {

const QStringList &weekdayNames()
{
    // By the weekday number, Monday 1 … Sunday 7.
    static const QStringList names = {QStringLiteral("周一"), QStringLiteral("周二"),
                                      QStringLiteral("周三"), QStringLiteral("周四"),
                                      QStringLiteral("周五"), QStringLiteral("周六"),
                                      QStringLiteral("周日")};
    return names;
}

int hourOf(const QDateTime &instant)
{
    // A null calendar or an ICU error gives hour 0, so today would then be offered from 1:00.
    auto calendar = foundation::dates::DeviceClock::calendarAt(instant);
    UErrorCode status = U_ZERO_ERROR;
    const int hour = calendar ? calendar->get(UCAL_HOUR_OF_DAY, status) : 0;
    return U_SUCCESS(status) ? hour : 0;
}

}  // namespace

VisitTimeChoices::VisitTimeChoices(const QDateTime &now)
{
    using foundation::dates::DeviceClock;
    // The hour that has begun is past already: a first visit at 20:00 chosen at 20:25 could
    // never happen.
    for (int hour = hourOf(now) + 1; hour <= 23; ++hour)
        m_todayHours.append(QStringLiteral("%1:00").arg(hour));
    // Calendar days from today's start: a daylight-saving change or a month end moves neither
    // the day nor its name. A today with no hour left is not offered.
    const QDateTime today = DeviceClock::startOfDay(now);
    // At 23:30 hourOf gives 23, the loop above starts at 24 and adds nothing, so first is 1 and
    // the days run i = 1..30, with row 0 reading "明天". At 15:10 today's hours are 16:00 to 23:00
    // and i runs 0..29.
    const int first = m_todayHours.isEmpty() ? 1 : 0;
    for (int i = first; i < first + kDays; ++i) {
        const QDateTime day = DeviceClock::addDays(today, i);
        // weekdayNames is indexed by this number minus one. value() returns an empty string for a
        // number outside 1..7 instead of reading out of range.
        const int weekday = foundation::calendar::weekNumberFromDate(day);
        const QString text = QStringLiteral("%1(%2)").arg(
            foundation::calendar::onlyDayAndMonthStringFromDate(day),
            weekdayNames().value(weekday - 1));
        m_dayTexts.append(text);
        // The rows differ from m_dayTexts only in their first two labels. chosenText uses
        // m_dayTexts, so the result carries the date even when the row shows "今天".
        m_dayRows.append(i == 0   ? QStringLiteral("今天")
                         : i == 1 ? QStringLiteral("明天")
                                  : text);
    }
}

QStringList VisitTimeChoices::laterDayHours()
{
    QStringList hours;
    for (int hour = 8; hour <= 23; ++hour)
        hours.append(QStringLiteral("%1:00").arg(hour));
    return hours;
}

QStringList VisitTimeChoices::hoursFor(int dayRow) const
{
    // At 23:xx todayHours is empty and row 0 is already tomorrow, so row 0 also gets the later-day
    // hours.
    return dayRow == 0 && !m_todayHours.isEmpty() ? m_todayHours : laterDayHours();
}

void VisitTimeChoices::reset()
{
    m_week = 0;
    m_dayPart = 0;
}

void VisitTimeChoices::pickDay(int row)
{
    if (row < 0 || row >= m_dayRows.size())
        return;
    m_week = row;
    // The new day's list may be shorter. At 21:10 today has only 22:00 and 23:00, while later days
    // have 16 hours, so a kept hour row could point past the end.
    m_dayPart = 0;
}

void VisitTimeChoices::pickHour(int row)
{
    // The check uses the currently chosen day's list, so pickDay must come before pickHour when
    // both change.
    if (row < 0 || row >= hoursFor(m_week).size())
        return;
    m_dayPart = row;
}

QString VisitTimeChoices::chosenText() const
{
    // For example, m_week 2 and m_dayPart 7 give the third day text followed by "15:00" (8 + 7)
    // for a later day.
    return m_dayTexts.value(m_week) + hoursFor(m_week).value(m_dayPart);
}

int VisitTimeChoices::numberOfComponents(foundation::ui::PickerPopup *) { return 2; }

int VisitTimeChoices::numberOfRowsInComponent(foundation::ui::PickerPopup *, int component)
{
    return int(component == 0 ? m_dayRows.size() : hoursFor(m_week).size());
}

QWidget *VisitTimeChoices::viewForRow(foundation::ui::PickerPopup *, int row, int component,
                                      QWidget *reusingView)
{
    auto *label = qobject_cast<QLabel *>(reusingView);
    if (!label) {
        label = foundation::ui::kit::label(QString(), foundation::ui::kit::TextRole::Body);
        label->resize(240, 30);  // the picker places its rows; this is the row's measure
        label->setAlignment(Qt::AlignCenter);
    }
    label->setText(component == 0 ? m_dayRows.value(row) : hoursFor(m_week).value(row));
    // The chosen row's title takes the house cyan.
    const bool chosen = row == (component == 0 ? m_week : m_dayPart);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     chosen ? foundation::style::cyan() : foundation::style::text());
    label->setPalette(palette);
    return label;
}

double VisitTimeChoices::rowHeightForComponent(foundation::ui::PickerPopup *, int) { return 30; }

double VisitTimeChoices::widthForComponent(foundation::ui::PickerPopup *, int) { return 120; }

}  // namespace orders
