#pragma once

#include <QString>

// Checks that forms run on typed text before sending it. Pattern checks use ICU regular
// expressions that must match the whole text; a null or empty text never passes.
namespace foundation::text {

bool isUserName(const QString &text);         // 3-20 ASCII letters or digits
bool isChineseUserName(const QString &text);  // 2-20 letters, digits or CJK
bool isPassword(const QString &text);         // 6-20 ASCII letters or digits
bool isEmail(const QString &text);
bool isUrl(const QString &text);            // http or https, dotted host
bool isNormal(const QString &text);         // none of % & ' , ; = ! ~ ? $
bool isMobilephone(const QString &text);    // 11 digits, the first a 1
bool isChineseName(const QString &text);    // 1-16 CJK ideographs
bool isIDpicpath(const QString &text);      // the shape of an identity number
bool isPositiveFloat(const QString &text);  // a number above zero
bool isIPAddress(const QString &text);      // four dotted parts of 0..254

// Part of `text`; the empty text when the range does not lie inside it.
QString getStringWithRange(const QString &text, int location, int length);
// One of the 35 province codes that open an identity-card number.
bool areaCode(const QString &code);
// A resident identity-card number (18 characters, or the older 15-digit form): province,
// birth date that exists, digits, and the check character ("x" counts as "X").
bool chk18PaperId(const QString &number);
QString clearStringValue(const QString &text);  // "" for a null text

// Whole-text match of an ICU pattern; false for a null text or a pattern ICU refuses.
bool matchesWhole(const QString &text, const char16_t *pattern);

// Text made only of common CJK ideographs.
bool isChinese(const QString &text);
// 6-16 ASCII letters or digits: the sign-in password's own rule.
bool validatePassword(const QString &text);
// A whole integer or decimal number, blanks around it allowed ("12", " -3 ", "1.5e3").
bool isPureInt(const QString &text);
bool isPureFloat(const QString &text);
// ASCII capitals made small, every other character left as it is ("0A9F" → "0a9f").
QString toLowerCase(const QString &text);
// The number spelled out in words in the device's language ("twenty-one").
QString changeIntToEnglish(qint64 number);

}  // namespace foundation::text
