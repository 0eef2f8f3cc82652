#include "foundation/core/Score.h"

#include <cmath>

namespace foundation::score {

namespace {

// Out of ten, within its bounds (what is no number counts as none).
double bounded(double score) { return score > 0 ? qMin(score, 10.0) : 0.0; }

}  // namespace

double fromText(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'+' || t[end] == u'-'))
        ++end;
    bool point = false;
    while (end < t.size() && (t[end].isDigit() || (t[end] == u'.' && !point))) {
        point = point || t[end] == u'.';
        ++end;
    }
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

QString figures(double score)
{
    // A half tenth goes up (8.5 → 4.3), as it does for the stars.
    return QString::number(std::floor(bounded(score) * 5 + 0.5) / 10, 'f', 1);
}

QString text(double score) { return figures(score) + QStringLiteral("分"); }

double stars(double score) { return std::floor(bounded(score) + 0.5) / 2; }

}  // namespace foundation::score
