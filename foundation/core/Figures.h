#pragma once

// Figures of the teacher as replies carry them (counts of students, evaluations, lessons and
// cards; amounts of money), judged before they are shown: a figure that no teacher can have (a
// negative count, a count with decimals, a balance of -99999999.999, a number beyond reason)
// is not shown as it came, but as not known.
//
//   figures::count(record["studentNum"])   // 12, "12", 12.0 → 12; -3, "2.5", "1e12", "abc" → none
//   figures::money(account["amount"])      // "1280.00", 1280, "0.5" → as written; -1, "1.999" → none

#include <QString>
#include <QVariant>
#include <optional>

namespace foundation::figures {

// The largest count shown (students, evaluations, lessons, bank cards).
inline constexpr qint64 kMaxCount = 10'000'000;
// The largest amount shown, in yuan.
inline constexpr qint64 kMaxYuan = 1'000'000'000;

// A count: a whole number from 0 to kMaxCount, as a number or as the text of one.
std::optional<qint64> count(const QVariant &value);
// An amount of money: a number from 0 to kMaxYuan with at most two decimals, as a number or as
// the text of one; answers the text as the server wrote it (a number as its shortest text).
std::optional<QString> money(const QVariant &value);

}  // namespace foundation::figures
