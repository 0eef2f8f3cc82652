/*
 * Table-driven checks of the foundation::codes lookups that turn subject, grade, level, study
 * type, sex, order, weekday and course time codes into display text and back, plus a few
 * foundation::helpers functions and hex colour parsing. Lookups return std::optional<QString>. In
 * the tables, "-" stands for no value through ex, and show renders both sides so that empty text
 * and no value print differently when a check fails. The last test checks that the shipped
 * property lists agree with the in-code tables.
 */
#include "foundation/model/Codes.h"
#include "foundation/ui/Colors.h"
#include "foundation/ui/Helpers.h"
#include "platform/core/AppPaths.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace foundation::codes;
using namespace foundation::helpers;
using foundation::colors::fromHex;
using foundation::colors::parseHex;

namespace {
// "-" marks no value in the tables below.
std::optional<QString> ex(const char *text)
{
    // Only the exact text "-" becomes no value. An empty expected text stays empty text, which the
    // tables treat as a different answer.
    if (QByteArray(text) == "-")
        return std::nullopt;
    return QString::fromUtf8(text);
}
std::string show(const std::optional<QString> &v)
{
    // Quotes a present value, so empty text prints as "" and never matches "no value".
    return v ? ("\"" + v->toStdString() + "\"") : std::string("no value");
}
}  // namespace

// One row of the text table. fnName is used only to label failures.
struct TextCase {
    std::optional<QString> (*fn)(const QString &);
    const char *fnName;
    const char *input;
    const char *expected;
};

TEST(CodeTableTest, TextLookups)
{
    // Most lookups turn empty input into empty text but give no value for unknown or lowercase
    // codes. Neither requestCode nor gradeIndex accepts empty input. Unknown codes inside a list,
    // such as XX, are skipped. The stage of a grade code follows its first digit: 1, 2 and 3 are
    // the three stages, and anything else gives no value.
    const TextCase cases[] = {
        // subjects, both ways, all ten
        {returnObjectForSubjectWithCode, "subject", "YW", "语文"},
        {returnObjectForSubjectWithCode, "subject", "KX", "科学"},
        {returnObjectForSubjectWithCode, "subject", "ZZ", "政治"},
        {returnObjectForSubjectWithCode, "subject", "", ""},
        {returnObjectForSubjectWithCode, "subject", "yw", "-"},
        {returnCodeForSubjectWithObject, "subjectCode", "科学", "KX"},
        {returnCodeForSubjectWithObject, "subjectCode", "", ""},
        {returnCodeForSubjectWithObject, "subjectCode", "音乐", "-"},
        // lists of subjects
        {returnSubjectStringWithSubjectCode, "subjects", "SX,YY,KX", "数学,英语,科学"},
        {returnSubjectStringWithSubjectCode, "subjects", "不限", ""},
        {returnSubjectStringWithSubjectCode, "subjects", "", ""},
        {returnSubjectStringWithSubjectCode, "subjects", "SX,XX,WL", "数学,物理"},
        {returnCodeSubjectStringWithSubjectString, "subjectCodes", "语文,化学", "YW,HX"},
        {returnCodeSubjectStringWithSubjectString, "subjectCodes", "不限", ""},
        // school stage of a grade-group code
        {parseGradeFromSubjectCode, "stage", "200102", "初中"},
        {parseGradeFromSubjectCode, "stage", "100105", "小学"},
        {parseGradeFromSubjectCode, "stage", "3", "高中"},
        {parseGradeFromSubjectCode, "stage", "", ""},
        {parseGradeFromSubjectCode, "stage", "400102", "-"},
        {parseGradeFromSubjectCode, "stage", "x", "-"},
        // grade groups, by column
        {returnObjectForGradeWithObjectCode, "group", "200102", "初中1~2年级"},
        {returnObjectForGradeWithObjectCode, "group", "100606", "小学6年级"},
        {returnObjectForGradeWithObjectCode, "group", "", ""},
        {returnObjectForGradeWithObjectCode, "group", "200101", "-"},
        {returnFullGradeWithGrade, "full", "100105", "小学1-5年级"},
        {returnFullGradeWithGrade, "full", "300303", "高中3年级"},
        {returnSampleGradeWithGrade, "short", "初中3年级", "初3."},
        {returnSampleGradeWithGrade, "short", "小学1~5年级", "小1~5."},
        {returnSampleGradeWithGrade, "short", "小学1-5年级", "-"},
        {returnCodeForGradeWithObject, "requestCode", "小升初", "100606"},
        {returnCodeForGradeWithObject, "requestCode", "高三", "300303"},
        {returnCodeForGradeWithObject, "requestCode", "", "-"},
        {returnFullGradeCodeWithGrade, "rangeCode", "小学1~6年级", "100606"},
        {returnFullGradeCodeWithGrade, "rangeCode", "高中1~3年级", "300303"},
        {returnFullGradeCodeWithGrade, "rangeCode", "", ""},
        {returnFullGradeCodeWithGrade, "rangeCode", "小学6年级", "-"},
        {returnGradeIndexWithGradeString, "gradeIndex", "不限", "0"},
        {returnGradeIndexWithGradeString, "gradeIndex", "初中一年级", "7"},
        {returnGradeIndexWithGradeString, "gradeIndex", "高中三年级", "12"},
        {returnGradeIndexWithGradeString, "gradeIndex", "", "-"},
        // the two level tables are different tables
        {parseLevelFromString, "levelText", "1", "教员"},
        {parseLevelFromString, "levelText", "2", "教师"},
        {parseLevelFromString, "levelText", "6", "教授"},
        {parseLevelFromString, "levelText", "7", "-"},
        {levelCodeWithLevel, "levelCode", "教师", "1"},
        {levelCodeWithLevel, "levelCode", "特级", "5"},
        {levelCodeWithLevel, "levelCode", "", ""},
        {levelCodeWithLevel, "levelCode", "教授", "-"},
        // small tables
        {studyTypeCodeWithStudyType, "studyType", "老师上门", "3"},
        {studyTypeCodeWithStudyType, "studyType", "学生上门", "1"},
        {studyTypeCodeWithStudyType, "studyType", "不限", ""},
        {studyTypeCodeWithStudyType, "studyType", "", ""},
        {studyTypeCodeWithStudyType, "studyType", "网上", "-"},
        {sexCodeWithSex, "sex", "男", "M"},
        {sexCodeWithSex, "sex", "不限", "U"},
        {sexCodeWithSex, "sex", "", ""},
        {sexCodeWithSex, "sex", "x", "-"},
        {indexCodeWithIndex, "order", "口碑最好", "4"},
        {indexCodeWithIndex, "order", "不限", "5"},
        {indexCodeWithIndex, "order", "", ""},
        {courseTimeCodeWithCourseTime, "days", "周一到周五晚上", "1,2,3,4,5"},
        {courseTimeCodeWithCourseTime, "days", "周天", "7"},
        {courseTimeCodeWithCourseTime, "days", "不限", ""},
        {courseTimeCodeWithCourseTime, "days", "周日", "-"},
        // shipped property lists
        {parseSubjectNameFrom, "kmName", "WL", "物理"},
        {parseSubjectNameFrom, "kmName", "XX", "-"},
        {parseSubjectImageNameFrom, "kmPic", "SX", "subject_sx.png"},
        {parseGradeFromCode, "gradeName", "300102", "高中1~2年级"},
        {parseGradeFromCode, "gradeName", "999999", "-"},
        {parseWeekdayFromCode, "week", "7", "周日"},
        {parseWeekdayFromCode, "week", "8", "-"},
        {controllerNameMatchWithAppID, "appid", "1001", "KWMyWalletViewController"},
        {controllerNameMatchWithAppID, "appid", "1005", "tailFriend"},
        {controllerNameMatchWithAppID, "appid", "nope", "-"},
    };
    // Compares the rendered forms, so a mismatch between empty text and no value shows up in the
    // failure message.
    for (const TextCase &c : cases) {
        EXPECT_EQ(show(c.fn(QString::fromUtf8(c.input))), show(ex(c.expected)))
            << c.fnName << "(\"" << c.input << "\")";
    }
    // No input at all is not the empty text for the list operations.
    EXPECT_EQ(returnSubjectStringWithSubjectCode(QString()), std::nullopt);
    EXPECT_EQ(returnCodeSubjectStringWithSubjectString(QString()), std::nullopt);
}

TEST(CodeTableTest, NumberLookups)
{
    struct Case {
        std::optional<QString> (*fn)(int);
        const char *fnName;
        int input;
        const char *expected;
    };
    // Grade indexes run from 0 to 12. Index 0 is the "no limit" text in the grade table but empty
    // text in the range table, and indexes outside 0 to 12 give no value.
    const Case cases[] = {
        {returnGradeStringWithGradeIndex, "grade", 0, "不限"},
        {returnGradeStringWithGradeIndex, "grade", 6, "小学六年级"},
        {returnGradeStringWithGradeIndex, "grade", 9, "初中三年级"},
        {returnGradeStringWithGradeIndex, "grade", 12, "高中三年级"},
        {returnGradeStringWithGradeIndex, "grade", 13, "-"},
        {returnGradeStringWithGradeIndex, "grade", -1, "-"},
        {returnRealGradeStringWithGradeIndex, "range", 0, ""},
        {returnRealGradeStringWithGradeIndex, "range", 5, "小学1~5年级"},
        {returnRealGradeStringWithGradeIndex, "range", 6, "小学1~6年级"},
        {returnRealGradeStringWithGradeIndex, "range", 8, "初中1~2年级"},
        {returnRealGradeStringWithGradeIndex, "range", 9, "初中1~3年级"},
        {returnRealGradeStringWithGradeIndex, "range", 11, "高中1~2年级"},
        {returnRealGradeStringWithGradeIndex, "range", 12, "高中1~3年级"},
        {returnRealGradeStringWithGradeIndex, "range", 13, "-"},
        {parseCourseTypeFromCode, "courseType", 1, "一对一"},
        {parseCourseTypeFromCode, "courseType", 3, "网络授课"},
        {parseCourseTypeFromCode, "courseType", 4, "-"},
        {returnNStringWeekFromNSNumber, "weekday", 1, "周一"},
        {returnNStringWeekFromNSNumber, "weekday", 7, "周日"},
        {returnNStringWeekFromNSNumber, "weekday", 0, "-"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(show(c.fn(c.input)), show(ex(c.expected))) << c.fnName << "(" << c.input << ")";

    EXPECT_EQ(parsePeriodFromPeriod(1), "上午");
    EXPECT_EQ(parsePeriodFromPeriod(2), "下午");
    // Any period other than 1 or 2, including 0 and negative numbers, reads as evening.
    for (int other : {0, 3, -1, 99})
        EXPECT_EQ(parsePeriodFromPeriod(other), "晚上") << other;
}

TEST(CodeTableTest, ListsAndOrders)
{
    struct Sort { const char *in, *out; };
    // Names are put into table order, while names missing from the table keep their positions. For
    // example, in "英语,音乐,语文" the two known names swap into slots 0 and 2, and 音乐 stays in slot 1.
    for (const Sort &c : {Sort{"英语,语文,数学", "语文,数学,英语"},
                          Sort{"科学,物理,语文,化学", "语文,物理,化学,科学"},
                          Sort{"英语", "英语"},
                          Sort{"", ""},
                          // names not in the table keep their places
                          Sort{"英语,音乐,语文", "语文,音乐,英语"},
                          Sort{"音乐,数学,语文", "音乐,语文,数学"}})
        EXPECT_EQ(returnSubjectStringBySortWithString(QString::fromUtf8(c.in)),
                  QString::fromUtf8(c.out))
            << c.in;

    // Entries are ordered by numeric value whether they are strings or numbers, and each entry
    // keeps its own type.
    EXPECT_EQ(sortForGradeWithArray({"300303", "100105", "200102"}),
              (QVariantList{"100105", "200102", "300303"}));
    EXPECT_EQ(sortForGradeWithArray({300303, QStringLiteral("100606"), 200303}),
              (QVariantList{QStringLiteral("100606"), 200303, 300303}));
    EXPECT_EQ(sortForGradeWithArray({"x"}), QVariantList{"x"});
    EXPECT_TRUE(sortForGradeWithArray({}).isEmpty());

    // Unknown grade codes such as 999999 are left out of the result.
    EXPECT_EQ(returnGradeArrayWithGradeString("300303,100105,999999"),
              (QStringList{"高中3年级", "小学1~5年级"}));
    EXPECT_TRUE(returnGradeArrayWithGradeString("").isEmpty());

    struct Study { const char *in, *out; };
    // A trailing comma leaves an empty piece, which is ignored.
    for (const Study &c : {Study{"1,2,3", "学生上门,教学点,老师上门"}, Study{"3,", "老师上门"},
                           Study{"2", "教学点"}, Study{"", ""}})
        EXPECT_EQ(parseStudyTypeFromCode(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
            << c.in;
    EXPECT_EQ(parseStudyTypeFromCode(QString()), "");

    // Each side of the range becomes a code, with 8:00 as 80 and 22:00 as 220. An hour with a
    // leading zero, or empty input, gives no value.
    EXPECT_EQ(courseTimeCodeWithCourseDetailTime("8:00-10:00"), (QStringList{"80", "100"}));
    EXPECT_EQ(courseTimeCodeWithCourseDetailTime("20:00-22:00"), (QStringList{"200", "220"}));
    EXPECT_EQ(courseTimeCodeWithCourseDetailTime(""), std::nullopt);
    EXPECT_EQ(courseTimeCodeWithCourseDetailTime("08:00-10:00"), std::nullopt);

    // A subject entry is a map whose kmName field holds the name. An empty code has no entry.
    const auto entry = parseSubjectFromCode("HX");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value("kmName").toString(), "化学");
    EXPECT_FALSE(parseSubjectFromCode("").has_value());
}

TEST(CodeTableTest, HexColours)
{
    struct Case {
        const char *text;
        QColor basic;   // foundation::codes's reading (six or eight digits)
        QColor sixOnly; // the colour-class extension's reading
    };
    const QColor clear(0, 0, 0, 0);
    // Surrounding whitespace is trimmed, and "#", "0x" or "0X" prefixes are accepted. Eight digits
    // put the opacity first, which only the basic reading accepts. Other lengths give transparent
    // black.
    const Case cases[] = {
        {"#50c291", QColor(0x50, 0xC2, 0x91), QColor(0x50, 0xC2, 0x91)},
        {"  #50c291 \n", QColor(0x50, 0xC2, 0x91), QColor(0x50, 0xC2, 0x91)},
        {"0x3fc9cb", QColor(0x3F, 0xC9, 0xCB), QColor(0x3F, 0xC9, 0xCB)},
        {"333333", QColor(0x33, 0x33, 0x33), QColor(0x33, 0x33, 0x33)},
        {"#F2F2F2", QColor(0xF2, 0xF2, 0xF2), QColor(0xF2, 0xF2, 0xF2)},
        {"#80FF0000", QColor(0xFF, 0, 0, 128), clear},  // opacity first
        {"0X80FF0000", QColor(0xFF, 0, 0, 128), clear},
        {"#abc", clear, clear},
        {"#12345", clear, clear},
        {"#1234567", clear, clear},
        {"", clear, clear},
        {"#GG0000", QColor(0, 0, 0), QColor(0, 0, 0)},  // a non-hex pair counts as 0
    };
    for (const Case &c : cases) {
        // Compares rgba values, so opacity has to match as well as colour.
        EXPECT_EQ(fromHex(c.text).rgba(), c.basic.rgba()) << c.text;
        EXPECT_EQ(parseHex(c.text, false).rgba(), c.sixOnly.rgba()) << c.text;
    }
}

TEST(CodeTableTest, SmallHelpers)
{
    struct Phone { const char *in, *out; };
    // The first three digits are kept and "***" follows. The last four digits are added only for
    // an eleven-digit number, which gives a ten-character result. Three digits or fewer are
    // returned unchanged.
    for (const Phone &c : {Phone{"13812345678", "138***5678"}, Phone{"1381234", "138***"},
                           Phone{"13812", "138***"}, Phone{"138", "138"}, Phone{"", ""}})
        EXPECT_EQ(changePhoneNumberToSecureWithPhoneNumber(c.in), QString(c.out)) << c.in;
    EXPECT_EQ(changePhoneNumberToSecureWithPhoneNumber("13812345678").size(), 10);

    struct Frame { QSizeF window; QRectF frame; };
    // The frame width depends on the window size: 315 for 320 wide, 365 for 375x667 and 400 for
    // 414x736, always 350 high at the origin. Sizes not in the list give an empty rectangle, and
    // the window's own origin plays no part.
    for (const Frame &c : {Frame{{320, 480}, {0, 0, 315, 350}}, Frame{{320, 568}, {0, 0, 315, 350}},
                           Frame{{375, 667}, {0, 0, 365, 350}}, Frame{{414, 736}, {0, 0, 400, 350}},
                           Frame{{375, 812}, {0, 0, 0, 0}}, Frame{{320, 500}, {0, 0, 0, 0}}})
        EXPECT_EQ(returnFrameOfCalendarDependOnWindowFrame(QRectF(QPointF(10, 20), c.window)),
                  c.frame)
            << c.window.width() << "x" << c.window.height();

    // A one-pixel image filled with the given colour.
    const QImage image = imageWithColor(fromHex("#50c291"));
    EXPECT_EQ(image.size(), QSize(1, 1));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0x50, 0xC2, 0x91));

    // The splash directory lies under the caches path and ends in "/SplashImage/". It does not
    // exist until mkpath creates it, after which imagePathIsExist reports it.
    const QString splash = getImagePath();
    EXPECT_TRUE(splash.endsWith("/SplashImage/"));
    EXPECT_TRUE(splash.startsWith(platform::AppPaths::caches()));
    EXPECT_FALSE(imagePathIsExist(splash));  // not created here
    QDir().mkpath(splash);
    EXPECT_TRUE(imagePathIsExist(splash));
    EXPECT_FALSE(imagePathIsExist(""));
}

TEST(CodeTableTest, ShippedPropertyListsHoldTheTables)
{
    // Every subject code of the table has its entry, named as the table names it.
    for (qsizetype i = 0; i < subjectCodes().size(); ++i)
        EXPECT_EQ(parseSubjectNameFrom(subjectCodes().at(i)), subjectNames().at(i));
    // Every grade group of the table has its text.
    for (const char *code : {"100105", "100606", "200102", "200303", "300102", "300303"})
        EXPECT_EQ(parseGradeFromCode(code), returnObjectForGradeWithObjectCode(code)) << code;
    // Each weekday from 1 to 7 reads the same from the shipped list as from the in-code table.
    for (int day = 1; day <= 7; ++day)
        EXPECT_EQ(parseWeekdayFromCode(QString::number(day)), returnNStringWeekFromNSNumber(day));
}
