/*
 * Table-driven tests for the text validators and the date helpers. For each check, one case lists
 * texts it must accept and texts it must refuse, and a shared loop runs them. Further tests pin
 * the identity-number check across many inputs and under several device time zones, along with the
 * helpers it uses. A final test checks how server millisecond timestamps turn into local date
 * text. The zone test resets DeviceClock when it ends. The timestamp test sets the process TZ and
 * does not restore it.
 */
#include "PinnedClock.h"
#include "foundation/core/DateUtilities.h"
#include "foundation/core/TextChecks.h"

#include <functional>

using foundation::dates::DeviceClock;

namespace {

// One row of the table: a name used to label failures, the check itself, and its accepted and
// refused inputs.
struct CheckCase {
    const char *name;
    std::function<bool(const QString &)> check;
    std::vector<const char *> accepted;
    std::vector<const char *> refused;
};

}  // namespace

namespace C = foundation::text;

TEST(ValidationTest, EveryCheckAcceptsAndRefuses)
{
    // Boundaries are chosen on both sides of each rule. For example, isMobilephone accepts 11
    // digits starting with 1 but refuses 10 or 12 digits, a leading 2, a plus sign or spaces.
    // isPositiveFloat allows leading zeros ("00.10") but refuses zero values and a bare point on
    // either side.
    const CheckCase cases[] = {
        {"isMobilephone",
         C::isMobilephone,
         {"13800138000", "19912345678", "10000000000"},
         {"1380013800", "138001380001", "23800138000", "+8613800138000", "138 0013 8000",
          "1380013800a", ""}},
        {"isEmail",
         C::isEmail,
         {"teacher@example.com", "a.b+c_d%e-f@mail.example.cn", "x@y.io", "name@museum.museum",
          "kid@school.education"},
         {"teacher@example", "teacher.example.com", "@example.com", "teacher@example.c",
          "tea cher@example.com", "teacher@exa_mple.com", "老师@example.com", ""}},
        {"isPositiveFloat",
         C::isPositiveFloat,
         {"1", "10", "0.5", "01", "00.10", "12.50", "100", "0.01"},
         {"0", "0.0", "00", "0.", ".5", "5.", "-1", "1e3", "1,5", " 1", "abc", ""}},
        {"isUserName",
         C::isUserName,
         {"abc", "Teacher2026", "12345678901234567890"},
         {"ab", "123456789012345678901", "ab_c", "张老师", "ab c", ""}},
        {"isChineseUserName",
         C::isChineseUserName,
         {"张三", "老师Li", "ab", "一龥"},
         {"张", "张_三", "老师 Li", "123456789012345678901", "〇〇", ""}},
        {"isPassword",
         C::isPassword,
         {"abc123", "ABCDEFGHIJ0123456789"},
         {"abc12", "abcdefghij0123456789x", "abc 123", "abc!123", "密码密码密码", ""}},
        {"isUrl",
         C::isUrl,
         {"http://example.com", "https://www.example.com.cn/a/b?c=1&d=%20", "http://a-b.c_d/x y",
          "https://m.example.com/"},
         {"ftp://example.com", "http://localhost", "http//example.com", "example.com",
          "https://example.com/#frag", ""}},
        {"isNormal",
         C::isNormal,
         {"张老师", "hello world", "a-b_c.d"},
         {"50%", "a&b", "it's", "a,b", "a;b", "a=b", "hi!", "a~b", "why?", "$5", ""}},
        {"isChineseName",
         C::isChineseName,
         {"张", "欧阳娜娜", "一二三四五六七八九十一二三四五六"},
         {"张三A", "张 三", "一二三四五六七八九十一二三四五六七", "Li", ""}},
        {"isIDpicpath",
         C::isIDpicpath,
         {"110105198001010017", "11010519800101001X", "110105800101001"},
         {"11010519800101001x", "11010519800101001", "1101051980010100171", "11010580010100", ""}},
        {"isChinese",
         foundation::text::isChinese,
         {"中", "中文汉字"},
         {"中文a", "中 文", "ー", "", "abc"}},
        {"isIPAddress",
         C::isIPAddress,
         {"192.168.1.1", "0.0.0.0", "254.254.254.254", "10..0.1", "...", "010.001.000.254"},
         {"255.1.1.1", "1.1.1.255", "1.1.1", "1.1.1.1.1", "1.1.a.1", "1.1.-1.1", " 1.1.1.1",
          "99999999999999999999.1.1.1", ""}},
    };
    // SCOPED_TRACE adds the check's name to every failure inside this iteration, so one loop can
    // still show which validator failed.
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The literals are decoded as UTF-8 so the Chinese samples reach each check as real
        // characters, not as Latin-1 bytes.
        for (const char *text : c.accepted)
            EXPECT_TRUE(c.check(QString::fromUtf8(text))) << text;
        for (const char *text : c.refused)
            EXPECT_FALSE(c.check(QString::fromUtf8(text))) << text;
        // Besides the empty string in each refused list, a null QString must also be refused by
        // every check.
        EXPECT_FALSE(c.check(QString())) << "a missing text";
    }
}

// Covers the 18-character form with its check character, region codes, calendar dates including 29
// February, and the 15-digit form.
TEST(ValidationTest, IdentityCardNumbers)
{
    // Check characters computed by the GB 11643-1999 weights.
    struct Case {
        const char *number;
        bool valid;
    };
    const Case cases[] = {
        {"110105198001010016", true},
        {"11010519491231002X", true},
        {"11010519491231002x", true},   // lower-case x counts as X
        {"110105198001010017", false},  // wrong check digit
        {"11010519491231002Y", false},
        {"100105198001010014", false},  // region 10 does not exist
        {"99010519800101001X", false},  // nor does 99
        {"910105198001010015", true},   // 91: abroad
        {"110105200002290013", true},   // 29 February of a leap year
        {"11010519900230001X", false},  // 30 February
        {"110105199013010018", false},  // month 13
        {"110105199000010019", false},
        {"110105199011310017", false},   // 31 November      // month 0
        {"110105800101001", true},       // 15 digits, widened with "19" and a check digit
        {"110105800230001", false},      // 15 digits, 30 February 1980
        {"100105800101001", false},      // 15 digits, bad region
        {"11010580010100A", false},      // 15 characters that are not all digits
        {"1101051980010100", false},     // 16 characters
        {"11010519800101001", false},    // 17 characters
        {"1101051980010100160", false},  // 19 characters
        {"11010519800101A016", false},   // a letter among the first 17
        {"", false},
    };
    // fromLatin1 is enough here because every sample is ASCII.
    for (const Case &c : cases)
        EXPECT_EQ(C::chk18PaperId(QString::fromLatin1(c.number)), c.valid) << c.number;
}

// The birth date 2018-11-04 is read from characters 6 to 13 of the number. It must be checked as a
// calendar date and not as a local midnight, which does not exist in that zone.
TEST(ValidationTest, BirthDatesDoNotDependOnTheZone)
{
    // Sao Paulo's clocks jumped from 00:00 to 01:00 on 4 November 2018: that midnight never
    // happened there, but the birth date did.
    for (const char *zone : {"Asia/Shanghai", "America/Sao_Paulo", "UTC"}) {
        // setTimeZoneId changes the zone the check sees; reset() below restores the device clock
        // so later tests run with the normal zone.
        DeviceClock::setTimeZoneId(zone);
        EXPECT_TRUE(C::chk18PaperId("110105201811040019")) << zone;
    }
    DeviceClock::reset();
}

TEST(ValidationTest, HelpersOfTheIdentityCheck)
{
    // areaCode accepts only listed two-character codes: "1" and "111" fail on length, "ab" fails
    // as non-digits, and "10", "20" and "99" are not in the list.
    EXPECT_TRUE(C::areaCode("11"));
    EXPECT_TRUE(C::areaCode("91"));
    EXPECT_TRUE(C::areaCode("82"));
    for (const char *code : {"10", "20", "99", "1", "111", "", "ab"})
        EXPECT_FALSE(C::areaCode(code)) << code;

    // Arguments are start and length: characters 6 to 9 of the sample number are the birth year
    // "1980".
    EXPECT_EQ(C::getStringWithRange("110105198001010017", 6, 4), "1980");
    EXPECT_EQ(C::getStringWithRange("abc", 1, 2), "bc");
    // A range that runs past the end is refused whole and not clipped: (2, 5) on "abc" gives "",
    // even though (1, 2) gives "bc".
    EXPECT_EQ(C::getStringWithRange("abc", 2, 5), "");  // outside the text: nothing, no crash
    EXPECT_EQ(C::getStringWithRange("abc", -1, 1), "");

    // clearStringValue keeps Chinese text and a trailing space as they are.
    EXPECT_EQ(C::clearStringValue("张老师 "), QString::fromUtf8("张老师 "));
    // A null input comes back as an empty, non-null string, so callers can rely on isNull() being
    // false.
    EXPECT_FALSE(C::clearStringValue(QString()).isNull());
    EXPECT_EQ(C::clearStringValue(QString()), "");
}

TEST(ValidationTest, PasswordNumberAndCaseHelpers)
{
    // Only letters change case; digits pass through untouched.
    EXPECT_EQ(C::toLowerCase("0A9F"), "0a9f");
    EXPECT_EQ(C::toLowerCase("abc123"), "abc123");

    // validatePassword allows 6 to 16 letters or digits: "abcdefghij123456" (16) passes and one
    // more digit fails. isPassword above, by contrast, accepts 20 characters.
    for (const auto &[text, ok] :
         std::vector<std::pair<QString, bool>>{{"abc123", true},
                                               {"abcdefghij123456", true},
                                               {"abc12", false},
                                               {"abcdefghij1234567", false},
                                               {"abc 123", false},
                                               {"abc123!", false},
                                               {"abc123中", false},
                                               {"", false}}) {
        EXPECT_EQ(C::validatePassword(text), ok) << text.toStdString();
    }
    EXPECT_TRUE(C::isPureInt("12"));
    EXPECT_FALSE(C::isPureInt("12a"));
    EXPECT_FALSE(C::isPureInt(""));
    EXPECT_TRUE(C::isPureFloat("1.5"));
    EXPECT_FALSE(C::isPureFloat("1.5x"));
    // Only checks that 21 yields some text; the exact wording is not pinned.
    EXPECT_FALSE(C::changeIntToEnglish(21).isEmpty());
}

TEST(ValidationTest, ServerMillisecondsAsLocalDateText)
{
    // Setting TZ makes QDateTime's local-time conversions below use the same zone as
    // changeServerDate.
    qputenv("TZ", "Asia/Shanghai");
    // The milliseconds are dropped: 1500000000123 and 1500000000999 both become the second
    // 1500000000, formatted as "yyyy-MM-dd HH:mm:ss".
    const QString a = foundation::dates::changeServerDate("1500000000123");
    EXPECT_EQ(a, foundation::dates::changeServerDate("1500000000999"));
    EXPECT_EQ(a, QDateTime::fromSecsSinceEpoch(1500000000).toString("yyyy-MM-dd HH:mm:ss"));
    // Text that is not a number is read as 0, giving the epoch's local date text.
    EXPECT_EQ(foundation::dates::changeServerDate("abc"),
              QDateTime::fromSecsSinceEpoch(0).toString("yyyy-MM-dd HH:mm:ss"));
}
