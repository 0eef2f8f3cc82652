/*
 * Validates typed text with whole-text ICU regular expressions that are compiled once and cached,
 * plus hand-written checks for IP addresses and resident identity numbers. Every pattern check
 * goes through matchesWhole, which turns a null text, a refused pattern or an ICU error into
 * false. chk18PaperId widens a 15-digit number to 18 characters. It then checks the province code,
 * the birth date through DateFormatter::parse, the digits and the weighted check character. The
 * remaining helpers cut, clean, lower-case and spell out text.
 */
#include "foundation/core/TextChecks.h"

#include "foundation/core/DateFormatter.h"
#include "foundation/core/LeadingNumber.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// Compiled patterns are immutable and shared; each match gets its own matcher.
const icu::RegexPattern *compiled(const char16_t *pattern)
{
    static QMutex mutex;
    // Keyed by the pattern's address, not its text, so each literal passed in is compiled once; a
    // pattern ICU refuses is kept as null and never retried.
    static QHash<const char16_t *, std::shared_ptr<icu::RegexPattern>> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.find(pattern);
    if (it == cache.end()) {
        UParseError parseError;
        UErrorCode status = U_ZERO_ERROR;
        std::shared_ptr<icu::RegexPattern> compiledPattern(
            icu::RegexPattern::compile(icu::UnicodeString(pattern), 0, parseError, status));
        if (U_FAILURE(status))
            compiledPattern.reset();
        it = cache.insert(pattern, compiledPattern);
    }
    // The pointer stays valid after the lock is released because cached entries are never removed.
    return it->get();
}

}  // namespace

bool foundation::text::matchesWhole(const QString &text, const char16_t *pattern)
{
    if (text.isNull())
        return false;
    const icu::RegexPattern *regex = compiled(pattern);
    if (regex == nullptr)
        return false;
    // QString and UnicodeString both hold UTF-16, so the text is handed over without conversion.
    const icu::UnicodeString input(reinterpret_cast<const char16_t *>(text.utf16()),
                                   int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(regex->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    // matches() needs the whole input to match, so patterns without ^ and $, such as the e-mail
    // one, still check the whole text.
    const bool result = matcher->matches(status);
    return U_SUCCESS(status) && result;
}

bool foundation::text::isUserName(const QString &text)
{
    return matchesWhole(text, u"(^[A-Za-z0-9]{3,20}$)");
}

bool foundation::text::isChineseUserName(const QString &text)
{
    return matchesWhole(text, u"(^[A-Za-z0-9一-龥]{2,20}$)");
}

bool foundation::text::isPassword(const QString &text)
{
    return matchesWhole(text, u"(^[A-Za-z0-9]{6,20}$)");
}

bool foundation::text::isEmail(const QString &text)
{
    // Top-level domains are no longer 2-4 letters only (".museum", ".company", ".online").
    return matchesWhole(text, u"[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,63}");
}

bool foundation::text::isUrl(const QString &text)
{
    return matchesWhole(text, u"http(s)?:\\/\\/([\\w-]+\\.)+[\\w-]+(\\/[\\w- .\\/?%&=]*)?");
}

bool foundation::text::isNormal(const QString &text)
{
    return matchesWhole(text, u"([^%&',;=!~?$]+)");
}

bool foundation::text::isMobilephone(const QString &text)
{
    return matchesWhole(text, u"^[1-1]\\d{10}$");
}

bool foundation::text::isChineseName(const QString &text)
{
    return matchesWhole(text, u"(^[一-龥]{1,16}$)");
}

bool foundation::text::isIDpicpath(const QString &text)
{
    return matchesWhole(text, u"(^\\d{15}$)|(^\\d{17}([0-9]|X)$)");
}

bool foundation::text::isPositiveFloat(const QString &text)
{
    // Each alternative needs a nonzero digit: "0.5" and "3" pass, while "0" and "0.00" fail.
    return matchesWhole(text,
                        u"^(([0-9]+\\.[0-9]*[1-9][0-9]*)|([0-9]*[1-9][0-9]*\\.[0-9]+)|"
                        u"([0-9]*[1-9][0-9]*))$");
}

bool foundation::text::isIPAddress(const QString &text)
{
    if (text.isNull())
        return false;
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
        }
        // An empty part reads 0; a long run of digits saturates and fails.
        if (foundation::text::leadingLongLong(part) > 254)
            return false;
    }
    return true;
}

QString foundation::text::getStringWithRange(const QString &text, int location, int length)
{
    // The sum is taken in qint64 so a huge length cannot overflow int and slip past the test;
    // location 10 with length 5 on 12 characters gives "".
    if (location < 0 || length < 0 || qint64(location) + length > text.size())
        return QString("");
    return text.mid(location, length);
}

bool foundation::text::areaCode(const QString &code)
{
    static const QSet<QString> provinces = {
        "11", "12", "13", "14", "15", "21", "22", "23", "31", "32", "33", "34",
        "35", "36", "37", "41", "42", "43", "44", "45", "46", "50", "51", "52",
        "53", "54", "61", "62", "63", "64", "65", "71", "81", "82", "91",
    };
    return provinces.contains(code);
}

namespace {

QChar idCheckCharacter(const QString &first17)
{
    // The first 17 characters are weighted, and the sum modulo 11 picks the check character from
    // this string; a remainder of 2 picks X.
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char characters[] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        // A non-digit counts as 0 here; chk18PaperId rejects non-digits separately.
        const int digit = first17[i].isDigit() ? first17[i].digitValue() : 0;
        sum += digit * weights[i];
    }
    return QChar::fromLatin1(characters[sum % 11]);
}

}  // namespace

bool foundation::text::chk18PaperId(const QString &number)
{
    if (number.size() != 15 && number.size() != 18)
        return false;
    QString id = number;
    if (id.size() == 15) {
        // A 15-digit number becomes 17 characters by putting 19 before its two-digit year. It then
        // gets its own computed check character as the 18th, which the final comparison matches.
        id.insert(6, QStringLiteral("19"));
        id.append(idCheckCharacter(id));
    }
    if (!areaCode(getStringWithRange(id, 0, 2)))
        return false;

    const int year = foundation::text::leadingInt(getStringWithRange(id, 6, 4));
    const int month = foundation::text::leadingInt(getStringWithRange(id, 10, 2));
    const int day = foundation::text::leadingInt(getStringWithRange(id, 12, 2));
    // Noon-ish, so that no daylight-saving gap at midnight hides a real birth date.
    const QString birth = QString("%1-%2-%3 12:01:01").arg(year).arg(month).arg(day);
    if (!foundation::dates::DateFormatter::parse(birth, "yyyy-MM-dd HH:mm:ss"))
        return false;

    // The digit test comes after the date test; leadingInt stops at the first non-digit, so text
    // with other characters is rejected here if not earlier.
    for (int i = 0; i < 17; ++i) {
        if (id[i] < u'0' || id[i] > u'9')
            return false;
    }
    const QChar last = id[17];
    if (!(last >= u'0' && last <= u'9') && last != u'X' && last != u'x')
        return false;
    // A lower-case x is compared as X.
    return idCheckCharacter(id.left(17)) == last.toUpper();
}

QString foundation::text::clearStringValue(const QString &text)
{
    return text.isNull() ? QString("") : text;
}

bool foundation::text::isChinese(const QString &text)
{
    return foundation::text::matchesWhole(text, u"(^[一-龥]+$)");
}

bool foundation::text::validatePassword(const QString &text)
{
    return foundation::text::matchesWhole(text, u"^[a-zA-Z0-9]{6,16}+$");
}

bool foundation::text::isPureInt(const QString &text)
{
    return foundation::text::matchesWhole(text, u"^\\s*[+-]?\\d+\\s*$");
}

bool foundation::text::isPureFloat(const QString &text)
{
    return foundation::text::matchesWhole(
        text, u"^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$");
}

QString foundation::text::toLowerCase(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Only A-Z change, unlike QString::toLower, which also lowers letters outside ASCII.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return out;
}

QString foundation::text::changeIntToEnglish(qint64 number)
{
    UErrorCode status = U_ZERO_ERROR;
    // Uses ICU's default locale, not DeviceClock's pinned one; if the formatter cannot be built,
    // the number comes back as decimal digits.
    icu::RuleBasedNumberFormat format(icu::URBNF_SPELLOUT, icu::Locale::getDefault(), status);
    if (U_FAILURE(status))
        return QString::number(number);
    icu::UnicodeString out;
    format.format(int64_t(number), out);
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}
