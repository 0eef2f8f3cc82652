/*
 * Turns the flat period records of a reply into one group per time window, and reads a group's
 * weekday text, id list and switch look. setSwitch writes a switch the server accepted back into a
 * group, so that later drawings start from it.
 */
#include "mine/NoDisturbPeriods.h"

#include <QMap>
#include <algorithm>

namespace mine::periods {

QList<Group> group(const QList<api::PeriodRecord> &records)
{
    QMap<QString, QList<api::PeriodRecord>> byKey;
    for (const api::PeriodRecord &r : records)
        byKey[QStringLiteral("%1-%2").arg(r.start, r.finish)].append(r);
    QList<Group> groups;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        groups.append(Group{it.key(), it.value()});
    return groups;
}

QString weekdayName(int week)
{
    static const char *const names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    // A week outside 1…7 gives an empty name, which weekdayText skips.
    return week >= 1 && week <= 7 ? QString::fromUtf8(names[week - 1]) : QString();
}

QString weekdayText(const Group &group)
{
    QList<int> weeks;
    for (const api::PeriodRecord &r : group.records)
        if (!weeks.contains(r.week))
            weeks.append(r.week);
    std::sort(weeks.begin(), weeks.end());
    QString out;
    for (int w : weeks)
        if (!weekdayName(w).isEmpty())
            out += weekdayName(w) + QLatin1Char(' ');
    return out;
}

QString idList(const Group &group)
{
    QStringList ids;
    for (const api::PeriodRecord &r : group.records)
        ids.append(r.id);
    return ids.join(QLatin1Char(','));
}

std::optional<bool> switchOn(const Group &group)
{
    std::optional<bool> on;
    for (const api::PeriodRecord &r : group.records) {
        // A record with any other status leaves the value as it was: statuses "1", "0", "2" give
        // false.
        if (r.status == QLatin1String("1"))
            on = true;
        else if (r.status == QLatin1String("0"))
            on = false;
    }
    return on;
}

bool setSwitch(Group &group, const QString &ids, bool on)
{
    // An id matches only as a whole comma-separated entry: "12" does not match a record whose id
    // is "123".
    const QStringList switched = ids.split(QLatin1Char(','));
    bool any = false;
    for (api::PeriodRecord &r : group.records) {
        if (switched.contains(r.id)) {
            r.status = on ? QStringLiteral("1") : QStringLiteral("0");
            any = true;
        }
    }
    return any;
}

}  // namespace mine::periods
