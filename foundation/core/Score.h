#pragma once

#include <QString>
#include <QStringView>

// An evaluation score as the marketplace gives it: out of ten, as a number or a text ("9",
// "8.6", "8.6分"). The client shows it out of five, in figures and in stars, by one rule, so that
// a figure and the stars beside it, and two screens showing the same score, always agree.
namespace foundation::score {

// The leading decimal number of a text ("8.6分" → 8.6); 0 when there is none.
double fromText(QStringView text);

// Half the score, within 0 and 5, with one decimal: 9 → "4.5", 10 → "5.0", 8.6 → "4.3".
QString figures(double score);
// The figures and the unit: 9 → "4.5分".
QString text(double score);
// The stars lit, in halves: half the score to the nearest half star, within 0 and 5 (9 → 4.5,
// 8.6 → 4.5, 8.4 → 4.0).
double stars(double score);

}  // namespace foundation::score
