/*
 * Checks a resident identity number and filters edits to its field. chk18PaperId widens a 15-digit
 * number to 18 characters, then tests the region code, the birth date, the digits and the check
 * character in that order. checkCharacter computes a weighted digit sum modulo 11 and looks the
 * result up in a character table. acceptEdit finds the inserted text by trimming the prefix and
 * suffix that the old and new texts share.
 */
#include "certification/IdentityNumber.h"

#include "foundation/core/LeadingNumber.h"

#include <QDate>

namespace certification::identityNumber {

namespace {

bool allDigits(const QString &text)
{
    // An empty string counts as all digits.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Parses only leading digits, so the slices of the birth date are read as numbers.
int leadingInt(const QString &text) { return foundation::text::leadingInt(text); }

}  // namespace

bool areaCode(const QString &twoCharacters)
{
    static const char *const codes[] = {"11", "12", "13", "14", "15", "21", "22", "23", "31",
                                        "32", "33", "34", "35", "36", "37", "41", "42", "43",
                                        "44", "45", "46", "50", "51", "52", "53", "54", "61",
                                        "62", "63", "64", "65", "71", "81", "82", "91"};
    // A linear scan of a fixed list; any string that is not exactly two matching characters fails.
    for (const char *code : codes)
        if (twoCharacters == QLatin1String(code))
            return true;
    return false;
}

QChar checkCharacter(const QString &digits)
{
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char table[] = "10X98765432";
    int sum = 0;
    // Only the first 17 characters count; a shorter input simply sums fewer terms.
    for (int i = 0; i < 17 && i < digits.size(); ++i)
        sum += (digits.at(i).unicode() - u'0') * weights[i];
    return QLatin1Char(table[sum % 11]);
}

bool chk18PaperId(const QString &text)
{
    QString id = text;
    if (id.size() != 15 && id.size() != 18)
        return false;
    if (id.size() == 15) {
        if (!allDigits(id))
            return false;
        // For example, "110105491231002" becomes "11010519491231002" (17 characters) and then gets
        // its computed check character appended, so for a widened number the last check always
        // holds.
        id.insert(6, QStringLiteral("19"));
        id.append(checkCharacter(id));
    }
    if (!areaCode(id.left(2)))
        return false;
    // The birth date must exist in the calendar.
    const int year = leadingInt(id.mid(6, 4));
    const int month = leadingInt(id.mid(10, 2));
    const int day = leadingInt(id.mid(12, 2));
    // QDate::isValid rejects impossible dates such as month 13 or 30 February; a year of zero or
    // less is rejected separately.
    if (year <= 0 || !QDate::isValid(year, month, day))
        return false;
    if (!allDigits(id.left(17)))
        return false;
    const QChar last = id.at(17).toUpper();
    // toUpper above lets a lowercase "x" pass. Non-ASCII digits are refused even though
    // QChar::isDigit accepts them.
    if (!(last.isDigit() && last.unicode() < 128) && last != QLatin1Char('X'))
        return false;
    return last == checkCharacter(id);
}

std::optional<QString> acceptEdit(const QString &before, const QString &after)
{
    // The inserted text lies between what the two texts share at their start and at their end.
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // The suffix is bounded by what is left after the prefix, so the two never overlap.
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    // For example, before "1234" and after "12a34": the prefix is 2, the suffix is 2, so the
    // inserted text is "a" and the edit is taken.
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    if (!inserted.isEmpty() && !isAsciiLetterOrDigit(inserted.at(0)))
        return std::nullopt;
    QString taken = after.left(18);
    // Never half of a character made of two UTF-16 units.
    if (!taken.isEmpty() && taken.back().isHighSurrogate())
        taken.chop(1);
    return taken;
}

}  // namespace certification::identityNumber
