#pragma once

// The no-disturb periods as the list shows them: one row per time window, holding the records
// of every weekday of that window.

#include "mine/MineApi.h"

#include <QList>
#include <QString>
#include <optional>

namespace mine::periods {

struct Group
{
    QString key;  // "start-finish"
    QList<api::PeriodRecord> records;
};

// Records grouped by window, the groups in the order of their keys (records in reply order).
QList<Group> group(const QList<api::PeriodRecord> &records);
// "周一 " … "周日 " of the group's distinct weekdays, ascending; other values add nothing.
QString weekdayText(const Group &group);
// The records' ids joined with ",", in record order.
QString idList(const Group &group);
// The look of the row's switch: the last record whose status is "1" (on) or "0" (off) decides;
// none when no record says.
std::optional<bool> switchOn(const Group &group);
// After the server took a switch of the records `ids` (joined with ","): the status of those of
// the group "1" (or "0"). Whether the group holds any of them.
bool setSwitch(Group &group, const QString &ids, bool on);
// The weekday names of the editor's buttons and their numbers (1 Monday … 7 Sunday).
QString weekdayName(int week);

}  // namespace mine::periods
