#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// The code tables: server codes ↔ the Chinese texts the screens show.
//
// "No value" and the empty text are different answers: a look-up returns std::nullopt for an
// input that is not in its table, and "" for an empty input (or "不限" where the table says so).
// Where an operation distinguishes "no input", a null QString is no input.
namespace foundation::codes {

// ---- Subjects -------------------------------------------------------------------------------

// The ten subject names in display order, and their codes in the same order.
const QStringList &subjectNames();
const QStringList &subjectCodes();

std::optional<QString> returnObjectForSubjectWithCode(const QString &code);
std::optional<QString> returnCodeForSubjectWithObject(const QString &name);
// Codes (names) joined by "," → names (codes) joined by ","; "" for "不限" or ""; no value for
// no input. An element that is not in the table is left out.
std::optional<QString> returnSubjectStringWithSubjectCode(const QString &codes);
std::optional<QString> returnCodeSubjectStringWithSubjectString(const QString &names);
// The same names in display order (names not in the table keep their places).
QString returnSubjectStringBySortWithString(const QString &names);

// Look-ups in the subjects-per-grade-group list of the reference lists
// (foundation::model::ReferenceLists gradetype). Each takes the reference lists' shared object,
// which downloads them again; the operations that go through all subjects download them once per
// call, not once per subject.
QString getSubjectCode(const QString &name);
QStringList returnSortArrayForEachSubject();
QStringList returnArrayDependOnSubjectWithChineseName(const QString &name);
QStringList returnSubjectArrayWithGradeString(const QString &groupText);
QStringList returnSubjectArrayWithGradeIndex(int index);

// Entries of the shipped "SubjectName.plist" ({"kmName", "kmPic"}) and "NameWeek.plist".
std::optional<QVariantMap> parseSubjectFromCode(const QString &code);
std::optional<QString> parseSubjectNameFrom(const QString &code);
std::optional<QString> parseSubjectImageNameFrom(const QString &code);
std::optional<QString> parseWeekdayFromCode(const QString &key);

// ---- Grades ---------------------------------------------------------------------------------

std::optional<QString> returnGradeStringWithGradeIndex(int index);  // 0 … 12
std::optional<QString> returnGradeIndexWithGradeString(const QString &text);
std::optional<QString> returnRealGradeStringWithGradeIndex(int index);  // range variant
std::optional<QString> parseGradeFromSubjectCode(const QString &code);  // 小学 / 初中 / 高中
std::optional<QString> returnObjectForGradeWithObjectCode(const QString &groupCode);
std::optional<QString> returnFullGradeWithGrade(const QString &groupCode);
std::optional<QString> returnSampleGradeWithGrade(const QString &groupText);
std::optional<QString> returnCodeForGradeWithObject(const QString &requestLabel);
std::optional<QString> returnFullGradeCodeWithGrade(const QString &rangeLabel);
// Texts of "gradeName.plist".
std::optional<QString> parseGradeFromCode(const QString &groupCode);
QStringList returnGradeArrayWithGradeString(const QString &groupCodes);
// Codes (texts or numbers) ordered by integer value, smallest first.
QVariantList sortForGradeWithArray(const QVariantList &codes);

// ---- Other codes ----------------------------------------------------------------------------

std::optional<QString> parseLevelFromString(const QString &code);  // "1" → 教员
std::optional<QString> levelCodeWithLevel(const QString &level);   // 教师 → "1"
std::optional<QString> studyTypeCodeWithStudyType(const QString &studyType);
QString parseStudyTypeFromCode(const QString &codes);
std::optional<QString> parseCourseTypeFromCode(int code);
QString parsePeriodFromPeriod(int period);
std::optional<QString> returnNStringWeekFromNSNumber(int weekday);
std::optional<QString> sexCodeWithSex(const QString &sex);
std::optional<QString> indexCodeWithIndex(const QString &order);
std::optional<QString> courseTimeCodeWithCourseTime(const QString &days);
// The pair of hour codes of "8:00-10:00" and the like; no value for "" or an unknown text.
std::optional<QStringList> courseTimeCodeWithCourseDetailTime(const QString &hours);

}  // namespace foundation::codes
