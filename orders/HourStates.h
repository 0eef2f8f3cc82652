#pragma once

// The states of a course card's hours, as the detail screen groups, counts and colours them:
// pending (0), confirmed (1), reminded (3) and the refund group (2 refunded, 5 refund running,
// 6 lesson changed). Any other state belongs to no group but still counts among the hours.

#include "orders/CourseHour.h"

#include <QColor>
#include <QList>
#include <QString>

namespace orders {

enum class HourGroup { Confirmed, Reminded, Pending, Refund, None };

// By the hour's state code.
HourGroup hourGroup(int stateCode);

// The legend's title and the colour of a group (of its patch and of its ring slice).
QString groupTitle(HourGroup group);
QColor groupColor(HourGroup group);

// The hours of one card split by group: indexes into the hours, in reply order.
struct HourGroups
{
    QList<int> confirmed;
    QList<int> reminded;
    QList<int> pending;
    QList<int> refund;
    int total = 0;  // every hour, those of no group included

    const QList<int> &of(HourGroup group) const;
    static HourGroups from(const QList<CourseHour> &hours);
};

// One slice of the hours ring: the share of all hours a group holds.
struct RingSlice
{
    HourGroup group = HourGroup::None;
    double value = 0;  // between 0 and 1
    QColor color;
};

// Confirmed, reminded, pending and refund, each only when it has hours. Nothing without hours.
QList<RingSlice> ringSlices(const HourGroups &groups);

}  // namespace orders
