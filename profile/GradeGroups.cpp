/*
 * Maps grade-group codes to school stages and back through one fixed table, picks the code that a
 * record's grade text stands for, and reads the record's yes/no flags. stageOfCode and codeOfStage
 * both scan kStages in order and return the first row that matches. An empty input gives an empty
 * string rather than no value, so callers can tell "nothing set" apart from "unknown".
 */
#include "profile/GradeGroups.h"
#include "profile/ProfileApi.h"

#include "foundation/core/LeadingNumber.h"
#include "foundation/model/ReferenceLists.h"
#include "platform/core/NumberText.h"

#include <QStringList>

namespace profile::gradeGroups {

namespace {

struct Stage
{
    const char *name;
    const char *code;
    const char *graduatingCode;
};
constexpr Stage kStages[] = {
    {"小学", "100105", "100606"},
    {"初中", "200102", "200303"},
    {"高中", "300102", "300303"},
};

}  // namespace

std::optional<QString> stageOfCode(const QString &code)
{
    if (code.isEmpty())
        return QString(QLatin1String(""));
    for (const Stage &s : kStages)
        if (code == QLatin1String(s.code) || code == QLatin1String(s.graduatingCode))
            return QString::fromUtf8(s.name);
    return std::nullopt;
}

std::optional<QString> codeOfStage(const QString &stage, bool graduatingClass)
{
    if (stage.isEmpty())
        return QString(QLatin1String(""));
    for (const Stage &s : kStages)
        if (stage == QString::fromUtf8(s.name))
            return QString::fromLatin1(graduatingClass ? s.graduatingCode : s.code);
    return std::nullopt;
}

// The two parts are compared by their leading numbers: "100105,200102" gives "200102". A text with
// no comma comes back whole. With three or more parts, the first part is returned.
QString shownCode(const QString &grade)
{
    const QStringList parts = grade.split(QLatin1Char(','));
    if (parts.size() == 2)
        return foundation::text::leadingLongLong(parts[0]) > foundation::text::leadingLongLong(parts[1])
                   ? parts[0]
                   : parts[1];
    return parts.value(0);
}

QString subjectName(const QString &code) { return api::gradeGroupName(code); }

bool isYes(const QVariant &value)
{
    // The text is trimmed and lower-cased first, so " TRUE " counts as yes.
    const QString text = platform::valueText(value).trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("yes") ||
           foundation::text::leadingLongLong(text) != 0;
}

}  // namespace profile::gradeGroups
