#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace orders {

// One reward tier: the reward per hour for hours between two bounds, both inclusive, or from a
// lower bound up when the tier is open-ended.
struct RewardTier
{
    qint64 unitRewardCents = 0;  // "unit_reward", decimals kept
    bool openEnded = false;      // "ifbig" non-zero
    int minHours = 0;            // "min_hours"
    int maxHours = 0;            // "max_hours", read only for a closed tier
    int minHour = 0;             // "min_hour": the first tier's is the stepper's floor

    bool contains(int hours) const
    {
        return openEnded ? hours >= minHours : minHours <= hours && hours <= maxHours;
    }
    // The reward as the reward line and the save write it ("20", "22.5").
    QString unitRewardText() const;

    // The first tier, in the server's order, that holds `hours`; later tiers are not looked at.
    static std::optional<RewardTier> lookUp(const QList<RewardTier> &tiers, int hours);
};

// Money in yuan read from text (or a number's text) into cents: the leading decimal number,
// rounded to the cent; 0 when there is none.
qint64 centsFromText(const QString &text);
// Cents written back as yuan: no decimals for whole yuan, else as few as needed ("22.5").
QString yuanText(qint64 cents);

}  // namespace orders
