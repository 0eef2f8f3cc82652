#pragma once

// The two conversions between the face panel's emoji and their text codes. Texts are sent with
// codes and shown with emoji. Both search literally and case-sensitively: the codes are full of
// characters that a pattern would read as operators ("[:-*]", "[(|)]", "[^o)]").

#include <QString>
#include <QVariant>

namespace messaging::emoji {

// Every one of the 35 emoji replaced by its code; other characters unchanged.
QString convertToCommonEmoticons(const QString &text);

// Every code replaced by its emoji. An empty text, no value or a value that is not text
// gives "".
QString convertToSystemEmoticons(const QVariant &text);
QString convertToSystemEmoticons(const QString &text);

}  // namespace messaging::emoji
