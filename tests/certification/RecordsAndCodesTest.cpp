// The identity road's pure parts: the identity number, the grade-group codes, the form record
// and the registration records.
#include "certification/GradeCodes.h"
#include "certification/IdentityFormRecord.h"
#include "certification/IdentityNumber.h"
#include "certification/RegistrationRecords.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace certification;

TEST(IdentityNumberTest, CheckFollowsTheNationalRules)
{
    struct Case
    {
        const char *text;
        bool valid;
    };
    const Case cases[] = {
        {"11010519491231002X", true},
        {"11010519491231002x", true},   // a lower-case check character counts as "X"
        {"130102199003074514", true},
        {"130102199003074515", false},  // wrong check character
        {"44030419850215123X", true},
        {"910102200002291235", true},   // 29 February of a leap year
        {"130102190002291233", false},  // 1900 was no leap year
        {"16010219900307451X", false},  // no region 16
        {"130102199002304517", false},  // 30 February
        {"130102199013074518", false},  // month 13
        {"13010219900307451A", false},  // a letter other than X last
        {"1301021990030745X4", false},  // X only at the end
        {"130102900307451", true},      // 15 digits, widened to 18
        {"13010290030745X", false},     // 15 characters must all be digits
        {"160102900307451", false},     // 15 digits, unknown region
        {"1301021990030745", false},    // 16 characters
        {"13010219900307451", false},   // 17 characters
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(identityNumber::chk18PaperId(QString::fromLatin1(c.text)), c.valid);
    }
    // checkCharacter is given the first 17 characters of a number and returns the one that must
    // follow them; here it yields 'X', the last character of the first valid case above.
    EXPECT_EQ(identityNumber::checkCharacter("11010519491231002"), QLatin1Char('X'));
}

TEST(IdentityNumberTest, FieldTakesEditsThatStartWithALetterOrDigit)
{
    // Each case gives the field's text before an edit, the text after it, and what acceptEdit
    // returns: nullopt when the edit is refused, or else the text the field keeps, which may be
    // shorter than the edited text.
    struct Case
    {
        QString before;
        QString after;
        std::optional<QString> taken;
    };
    // A deletion passes. An insertion is judged by its first new character only, which must be an
    // ASCII letter or digit. For example, typing "45" after the 17 characters "13010219900307451"
    // gives 19 characters, and this is cut to the 18 characters "130102199003074514".
    const Case cases[] = {
        {"", "1", QString("1")},
        {"1301", "1301X", QString("1301X")},
        {"12", "1", QString("1")},                  // a deletion
        {"", "-", std::nullopt},
        {"12", "1-2", std::nullopt},                // inserted in the middle
        {"", "a-b", QString("a-b")},                // only the first inserted character counts
        {"", QStringLiteral("中"), std::nullopt},
        {"", QStringLiteral("１"), std::nullopt},    // a full-width digit is not ASCII
        {"13010219900307451", "1301021990030745145", QString("130102199003074514")},  // cut to 18
        {"130102199003074514", "1301021990030745149", QString("130102199003074514")},
        // A cut at 18 never leaves half of an emoji behind.
        {"", QStringLiteral("13010219900307451😀"), QString("13010219900307451")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.before + " -> " + c.after).toStdString());
        EXPECT_EQ(identityNumber::acceptEdit(c.before, c.after), c.taken);
    }
}

// A school stage and a graduating flag map to a six-digit code, and parseSubjectFromNewCode maps
// the code back to the stage: 初中 with the flag gives 200303, which parses to 初中. An empty stage
// gives "", and an unknown stage such as 大学 gives nullopt.
TEST(GradeCodesTest, StagesRangesAndProvinces)
{
    struct StageCase
    {
        QString stage;
        bool graduating;
        std::optional<QString> code;
    };
    const StageCase stages[] = {
        {"小学", false, QString("100105")}, {"小学", true, QString("100606")},
        {"初中", false, QString("200102")}, {"初中", true, QString("200303")},
        {"高中", false, QString("300102")}, {"高中", true, QString("300303")},
        {"", true, QString("")},            {"大学", false, std::nullopt},
    };
    for (const StageCase &c : stages) {
        SCOPED_TRACE(c.stage.toStdString());
        EXPECT_EQ(gradeCodes::returnNewFullGradeCodeWithGrade(c.stage, c.graduating), c.code);
        // Only non-empty codes are parsed back, because "" parses to nullopt and not to the empty
        // stage, as the loop below checks.
        if (c.code && !c.code->isEmpty()) {
            EXPECT_EQ(gradeCodes::parseSubjectFromNewCode(*c.code), c.stage);
        }
    }
    for (const char *other : {"", "100000", "400303", "小学"})
        EXPECT_EQ(gradeCodes::parseSubjectFromNewCode(QString::fromUtf8(other)), std::nullopt) << other;

    // The stage-and-range texts give the same codes as the stage-and-flag form. A bare stage
    // without a range gives nullopt.
    const std::pair<const char *, const char *> ranges[] = {
        {"小学1~5年级", "100105"}, {"小学1~6年级", "100606"}, {"初中1~2年级", "200102"},
        {"初中1~3年级", "200303"}, {"高中1~2年级", "300102"}, {"高中1~3年级", "300303"}};
    for (const auto &[text, code] : ranges)
        EXPECT_EQ(gradeCodes::returnFullGradeCodeWithGrade(QString::fromUtf8(text)), QString(code));
    EXPECT_EQ(gradeCodes::returnFullGradeCodeWithGrade("小学"), std::nullopt);

    // A six-character area id such as 130100 becomes its province id 130000; ids of any other
    // length come back unchanged.
    EXPECT_EQ(gradeCodes::provinceIdOf("130100"), "130000");
    EXPECT_EQ(gradeCodes::provinceIdOf("1301"), "1301");  // not six characters: unchanged
    EXPECT_EQ(gradeCodes::provinceIdOf(""), "");
}

TEST(IdentityFormRecordTest, InitKeepsNameDistrictAndGraduatingFlag)
{
    // shared() hands out one record for the whole process, so values set here remain for any later
    // test that reads the record without setting it first.
    IdentityFormRecord &r = IdentityFormRecord::shared();
    EXPECT_EQ(&r, &IdentityFormRecord::shared());
    r.cname = "王小明";
    r.city_id = QString("130102");
    r.is_finish_class = "1";
    r.lifePhotoUploaded = r.avatarUploaded = true;
    r.teachingAge = "8";
    r.area_id = "130100";
    r.gradeCode = "200303";
    r.subjectCode = "SX";
    r.teachingPlace = "万达广场";
    r.famousLabel = "特级教师";
    r.position = IdentityFormRecord::Position{38.0, 114.5};
    // initModel clears both upload flags, the six answer fields and the position. It keeps the
    // name, the district id and the graduating flag, which are checked after it.
    r.initModel();
    EXPECT_FALSE(r.lifePhotoUploaded);
    EXPECT_FALSE(r.avatarUploaded);
    for (const QString *cleared : {&r.teachingAge, &r.area_id, &r.gradeCode, &r.subjectCode,
                                   &r.teachingPlace, &r.famousLabel})
        EXPECT_TRUE(cleared->isEmpty());
    EXPECT_FALSE(r.position.has_value());
    EXPECT_EQ(r.cname, "王小明");
    EXPECT_EQ(r.city_id, QString("130102"));
    EXPECT_EQ(r.is_finish_class, "1");
}

TEST(RegistrationRecordsTest, MadeAndFilledByTheirOwnKeys)
{
    // make() gives cname, subject, gender and birthdate valid empty strings and leaves the other
    // fields invalid. This lets a caller tell a blank value from a value that was never set.
    const auto registration = TeacherRegistration::make();
    for (const QVariant *empty : {&registration->cname, &registration->subject, &registration->gender,
                                  &registration->birthdate}) {
        EXPECT_TRUE(empty->isValid());
        EXPECT_EQ(empty->toString(), "");
    }
    for (const QVariant *unset : {&registration->teacher_alias, &registration->contact_tel,
                                  &registration->useraccount, &registration->idpicpath})
        EXPECT_FALSE(unset->isValid());

    // initWithDataDic turns a null value into an empty string and ignores keys it has no field
    // for. A key absent from the dictionary leaves its field invalid rather than empty.
    const auto withNull = CertificationPicture::initWithDataDic(
        {{"reject_reason", QVariant::fromValue(nullptr)}, {"status", "1"}, {"unknown", "x"}});
    EXPECT_EQ(withNull->reject_reason, QVariant(QString("")));
    EXPECT_EQ(withNull->status, QVariant(QString("1")));
    const auto without = CertificationPicture::initWithDataDic({{"status", "1"}});
    EXPECT_EQ(without->status, QVariant(QString("1")));
    EXPECT_FALSE(without->reject_reason.isValid());

    // Keys are matched to fields by their exact names, the one-letter "n" included.
    const auto teacher = UncertifiedTeacher::initWithDataDic({{"priMobile", "13800138000"}, {"n", "3"}});
    EXPECT_EQ(teacher->priMobile.toString(), "13800138000");
    EXPECT_EQ(teacher->n.toString(), "3");
}
