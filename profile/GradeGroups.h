#pragma once

// The grade-group codes of the teacher record: two per school stage, the second meaning that
// the teacher also teaches the graduating class.
//
//   小学  "100105"  "100606"
//   初中  "200102"  "200303"
//   高中  "300102"  "300303"

#include <QString>
#include <QVariant>
#include <optional>

namespace profile::gradeGroups {

// The stage of a code (either column): "" for an empty code, nothing for an unknown one.
std::optional<QString> stageOfCode(const QString &code);
// The code of a stage: "" for an empty stage, nothing for an unknown one.
std::optional<QString> codeOfStage(const QString &stage, bool graduatingClass);
// The code a record's grade text stands for: of two codes joined by "," the larger (the second
// on a tie), otherwise the first.
QString shownCode(const QString &grade);
// The subject name of a subject code in the subjects-per-grade-group list; "" when none.
QString subjectName(const QString &code);
// Read as yes/no the way the record's flags are ("1", "true", a non-zero number).
bool isYes(const QVariant &value);

}  // namespace profile::gradeGroups
