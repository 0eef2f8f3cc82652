/*
 * Maps grade-group codes to and from school stages and range texts, and derives a province id from
 * a city code. Stage codes and code parsing are delegated to profile::gradeGroups; the range texts
 * are matched against a fixed table.
 */
#include "certification/GradeCodes.h"

#include "profile/GradeGroups.h"

namespace certification::gradeCodes {

std::optional<QString> returnNewFullGradeCodeWithGrade(const QString &stage, bool graduatingClass)
{
    // The profile's basic-information editors apply the same rule.
    return profile::gradeGroups::codeOfStage(stage, graduatingClass);
}

std::optional<QString> returnFullGradeCodeWithGrade(const QString &rangeText)
{
    // Exact text match only: "初中1~3年级" gives "200303", while "初中1-3年级" or a text with spaces gives
    // nothing.
    static const char *const table[][2] = {
        {"小学1~5年级", "100105"}, {"小学1~6年级", "100606"}, {"初中1~2年级", "200102"},
        {"初中1~3年级", "200303"}, {"高中1~2年级", "300102"}, {"高中1~3年级", "300303"},
    };
    for (const auto &row : table)
        if (rangeText == QString::fromUtf8(row[0]))
            return QString::fromLatin1(row[1]);
    return std::nullopt;
}

std::optional<QString> parseSubjectFromNewCode(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    // A code whose stage comes back empty is treated the same as an unknown code.
    const std::optional<QString> stage = profile::gradeGroups::stageOfCode(code);
    if (!stage || stage->isEmpty())
        return std::nullopt;
    return stage;
}

QString provinceIdOf(const QString &areaId)
{
    // Only six-character codes are changed: "130105" becomes "130000", while "1301" or "" come
    // back as they were.
    if (areaId.size() != 6)
        return areaId;
    return areaId.left(2) + QStringLiteral("0000");
}

}  // namespace certification::gradeCodes
