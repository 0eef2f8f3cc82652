#pragma once

// The grade-group codes of identity certification: six digits whose first digit is the school
// stage; the stage and whether the teacher can take the graduating class give the code.
//
//   小学  "100105" (1~5年级)  "100606" (1~6年级)
//   初中  "200102" (1~2年级)  "200303" (1~3年级)
//   高中  "300102" (1~2年级)  "300303" (1~3年级)

#include <QString>
#include <optional>

namespace certification::gradeCodes {

// The code of a stage: "" for an empty stage, nothing for a text that is no stage.
std::optional<QString> returnNewFullGradeCodeWithGrade(const QString &stage, bool graduatingClass);
// The code of a range text ("初中1~3年级"); nothing for any other text.
std::optional<QString> returnFullGradeCodeWithGrade(const QString &rangeText);
// The stage of a code (either column); nothing for any other code.
std::optional<QString> parseSubjectFromNewCode(const QString &code);

// "province_id" of a city code: a six-character code with its last four characters "0000";
// any other text unchanged.
QString provinceIdOf(const QString &areaId);

}  // namespace certification::gradeCodes
