#pragma once

// The 35 emoji of the chat's face panel, in grid order, with the bracketed text code that
// stands for each one in a sent text ("[:D]" for 😃). Every emoji is one code point outside
// the basic plane, so two UTF-16 units long (the input bar's delete key relies on it).

#include <QList>
#include <QString>
#include <QStringList>

namespace messaging::emoji {

struct Entry {
    char32_t codePoint;
    const char *code;  // the text code, ASCII, case-sensitive
};

// The table, in grid order.
const QList<Entry> &table();

// The one-character text of a code point of the supplementary planes (U+10000 to U+3FFFF),
// made from its four UTF-8 bytes.
QString emojiWithCode(char32_t codePoint);

// The 35 emoji texts in grid order.
QStringList allEmoticons();
// A new list of the same 35 texts.
QStringList allEmoji();

}  // namespace messaging::emoji
