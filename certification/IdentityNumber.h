#pragma once

// The resident identity number as the qualifications step takes it: what the field lets through
// while typing, and the check on "下一步".

#include <QString>
#include <optional>

namespace certification::identityNumber {

// The check: 15 or 18 characters; a 15-character number is all digits and is widened to 18 (a
// "19" after the sixth character, the check character appended); a known region code; a birth
// date that exists; 17 digits then a digit or "X" (any case); the right check character.
bool chk18PaperId(const QString &text);
// Whether the first two characters are one of the 35 region codes.
bool areaCode(const QString &twoCharacters);
// The check character ("0"…"9", "X") of the first 17 digits of `digits`.
QChar checkCharacter(const QString &digits);

// The field's rule for one edit from `before` to `after`: an edit that inserts text is taken
// only when the first inserted character is an ASCII letter or digit (nothing then), deletions
// always; the text taken is cut to its first 18 characters.
std::optional<QString> acceptEdit(const QString &before, const QString &after);

}  // namespace certification::identityNumber
