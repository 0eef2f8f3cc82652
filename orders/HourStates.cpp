/*
 * Maps state codes to groups and groups to their titles and colours. It splits a card's hours into
 * index lists by group and turns those lists into ring slices, each a share of all hours.
 */
#include "orders/HourStates.h"

#include "foundation/ui/Style.h"

namespace orders {

namespace style = foundation::style;

HourGroup hourGroup(int stateCode)
{
    switch (stateCode) {
    case 0:
        return HourGroup::Pending;
    case 1:
        return HourGroup::Confirmed;
    case 3:
        return HourGroup::Reminded;
    case 2:
    case 5:
    case 6:
        return HourGroup::Refund;
    default:
        // Any other code, such as 4, has no group.
        return HourGroup::None;
    }
}

QString groupTitle(HourGroup group)
{
    switch (group) {
    case HourGroup::Confirmed:
        return QStringLiteral("已确认");
    case HourGroup::Reminded:
        return QStringLiteral("已提醒");
    case HourGroup::Pending:
        return QStringLiteral("待确认");
    case HourGroup::Refund:
        return QStringLiteral("退费/退费中");
    case HourGroup::None:
        break;
    }
    return QString();
}

QColor groupColor(HourGroup group)
{
    switch (group) {
    case HourGroup::Confirmed:
        return style::color(style::kHourConfirmed);
    case HourGroup::Reminded:
        return style::color(style::kHourReminded);
    case HourGroup::Pending:
        return style::color(style::kHourPending);
    case HourGroup::Refund:
        return style::color(style::kHourRefunded);
    case HourGroup::None:
        break;
    }
    return QColor();
}

const QList<int> &HourGroups::of(HourGroup group) const
{
    // The None group gets one shared empty list, so a reference can always be returned.
    static const QList<int> none;
    switch (group) {
    case HourGroup::Confirmed:
        return confirmed;
    case HourGroup::Reminded:
        return reminded;
    case HourGroup::Pending:
        return pending;
    case HourGroup::Refund:
        return refund;
    case HourGroup::None:
        break;
    }
    return none;
}

HourGroups HourGroups::from(const QList<CourseHour> &hours)
{
    HourGroups g;
    // Counts every hour, ungrouped ones included, so the shares are of all hours.
    g.total = int(hours.size());
    for (int i = 0; i < hours.size(); ++i) {
        switch (hourGroup(hours.at(i).stateCode())) {
        case HourGroup::Confirmed:
            g.confirmed.append(i);
            break;
        case HourGroup::Reminded:
            g.reminded.append(i);
            break;
        case HourGroup::Pending:
            g.pending.append(i);
            break;
        case HourGroup::Refund:
            g.refund.append(i);
            break;
        case HourGroup::None:
            break;
        }
    }
    return g;
}

QList<RingSlice> ringSlices(const HourGroups &groups)
{
    QList<RingSlice> slices;
    // No hours means no slices, and this also keeps the division below from dividing by zero.
    if (groups.total <= 0)
        return slices;
    for (HourGroup g : {HourGroup::Confirmed, HourGroup::Reminded, HourGroup::Pending,
                        HourGroup::Refund}) {
        const auto size = groups.of(g).size();
        // Take 10 hours: 3 confirmed, 2 pending, 4 refund and 1 of no group. They give slices of
        // 0.3, 0.2 and 0.4, which add to 0.9, and reminded gets no slice.
        if (size > 0)
            slices.append({g, double(size) / groups.total, groupColor(g)});
    }
    return slices;
}

}  // namespace orders
