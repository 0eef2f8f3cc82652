#pragma once

#include "foundation/net/KWBasicMethodParser.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// The client's shared class operations: code tables (server codes ↔ the Chinese texts the
// screens show), colours from hexadecimal text, the area look-ups and a few small helpers.
// The reply parser of the same family is declared in foundation/net/KWBasicMethodParser.h.
//
// "No value" and the empty text are different answers: a look-up returns std::nullopt for an
// input that is not in its table, and "" for an empty input (or "不限" where the table says so).
// Where an operation distinguishes "no input", a null QString is no input.
namespace KWBasicMethod {

// ---- Subjects -------------------------------------------------------------------------------

// The ten subject names in display order, and their codes in the same order.
const QStringList &subjectNames();
const QStringList &subjectCodes();

std::optional<QString> returnObjectForSubjcetWithCode(const QString &code);
std::optional<QString> returnCodeForSubjcetWithObject(const QString &name);
// Codes (names) joined by "," → names (codes) joined by ","; "" for "不限" or ""; no value for
// no input. An element that is not in the table is left out.
std::optional<QString> returnSubjectStringWithSubjectCode(const QString &codes);
std::optional<QString> returnCodeSubjectStringWithSubjectString(const QString &names);
// The same names in display order (names not in the table keep their places).
QString returnSubjectStringBySortWithSring(const QString &names);

// Look-ups in the subjects-per-grade-group list of the reference lists (KWDataInstall
// gradetype). Each takes the reference lists' shared object, which downloads them again; the
// operations that go through all subjects download them once per call, not once per subject.
QString getSubjectCode(const QString &name);
QStringList returnSortArrayForEachSubject();
QStringList returnArrayDependOnSujectWithChineseName(const QString &name);
QStringList returnSubjectArrayWithGradeString(const QString &groupText);
QStringList returnSubjectArrayWithGradeIndex(int index);

// Entries of the shipped "SubjectName.plist" ({"kmName", "kmPic"}) and "NameWeek.plist".
std::optional<QVariantMap> parseSujectFromCode(const QString &code);
std::optional<QString> parseSubjectNameFrom(const QString &code);
std::optional<QString> parseSubjectImageNameFrom(const QString &code);
std::optional<QString> parseSujectFromCodeweek(const QString &key);

// ---- Grades ---------------------------------------------------------------------------------

std::optional<QString> returnGradeStringWithGradeIndex(int index);        // 0 … 12
std::optional<QString> returnGradeIndexWithGradeString(const QString &text);
std::optional<QString> returnRealGradeStringWithGradeIndex(int index);    // range variant
std::optional<QString> parseGradeFromSubjectCode(const QString &code);    // 小学 / 初中 / 高中
std::optional<QString> returnObjectForGardeWithObjectCode(const QString &groupCode);
std::optional<QString> returnFullGradeWithGrade(const QString &groupCode);
std::optional<QString> returnSampleGradeWithGrade(const QString &groupText);
std::optional<QString> returnCodeForGardeWithObject(const QString &requestLabel);
std::optional<QString> returnFullGradeCodeWithGrade(const QString &rangeLabel);
// Texts of "gradeName.plist".
std::optional<QString> parseGradeFromCode(const QString &groupCode);
QStringList returnGradeArrayWithGradeString(const QString &groupCodes);
// Codes (texts or numbers) ordered by integer value, smallest first.
QVariantList sortForGradeWithArray(const QVariantList &codes);

// ---- Other codes ----------------------------------------------------------------------------

std::optional<QString> parseLevelFormString(const QString &code);  // "1" → 教员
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

// ---- Colours --------------------------------------------------------------------------------

// Trims, upper-cases, drops a leading "0X" and then "#": six hexadecimal digits are opaque
// RGB, eight are opacity first, then RGB. Anything else is the clear colour.
QColor colorWithHexString(const QString &text);
// The shared reader of both hexadecimal colour forms; with `allowOpacity` false only six
// digits give a colour (the colour-class extension's reading).
QColor parseHexColor(const QString &text, bool allowOpacity);

// ---- Area look-ups --------------------------------------------------------------------------

// Rows {"city_code"} of the areas whose name contains `text` ("" matches every area).
QVariantList queryCityIDByCityName(const QString &text);
// The "id" of the last city named `name` in the reference lists' city list, else "110000".
QString areaCodeWithArea(const QString &name);

// ---- Helpers --------------------------------------------------------------------------------

QImage imageWithColor(const QColor &color);  // 1 × 1
QString getImagePath();                      // caches folder + "/SplashImage/"
bool imagePathIsExist(const QString &path);
QString changePhoneNumberToSectureWithPhoenNumber(const QString &phone);
QRectF retrunFrameOfCalendarDependOnWindowFrame(const QRectF &windowFrame);
// Screen class name for an app-function id, from the shipped "APPID.plist".
std::optional<QString> controllerNameMatchWithAppID(const QString &appId);
// True when location services are on and the client's permission is undecided or granted;
// otherwise an alert tells the user to switch them on, and false.
bool checkOpenLocationService();
// The date `cycle` weeks after `start` (a time stamp in milliseconds, as a number or numeric
// text), counted in calendar weeks.
QDateTime endDate(const QVariant &start, int cycle);

}  // namespace KWBasicMethod
