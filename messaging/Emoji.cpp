/*
 * Holds the face panel's emoji table and turns its code points into one-character texts, in table
 * order, for the panel and the code conversions.
 */
#include "messaging/Emoji.h"

namespace messaging::emoji {

const QList<Entry> &table()
{
    static const QList<Entry> entries = {
        {0x1F60A, "[):]"},  {0x1F603, "[:D]"},  {0x1F609, "[;)]"},  {0x1F62E, "[:-o]"},
        {0x1F60B, "[:p]"},  {0x1F60E, "[(H)]"}, {0x1F621, "[:@]"},  {0x1F616, "[:s]"},
        {0x1F633, "[:$]"},  {0x1F61E, "[:(]"},  {0x1F62D, "[:'(]"}, {0x1F610, "[:|]"},
        {0x1F607, "[(a)]"}, {0x1F62C, "[8o|]"}, {0x1F606, "[8-|]"}, {0x1F631, "[+o(]"},
        {0x1F385, "[<o)]"}, {0x1F634, "[|-)]"}, {0x1F615, "[*-)]"}, {0x1F637, "[:-#]"},
        {0x1F62F, "[:-*]"}, {0x1F60F, "[^o)]"}, {0x1F611, "[8-)]"}, {0x1F496, "[(|)]"},
        {0x1F494, "[(u)]"}, {0x1F319, "[(S)]"}, {0x1F31F, "[(*)]"}, {0x1F31E, "[(#)]"},
        {0x1F308, "[(R)]"}, {0x1F60D, "[({)]"}, {0x1F61A, "[(})]"}, {0x1F48B, "[(k)]"},
        {0x1F339, "[(F)]"}, {0x1F342, "[(W)]"}, {0x1F44D, "[(D)]"},
    };
    return entries;
}

// The lead byte is fixed at 0xF0, so only code points below U+40000 come out right. For 0x1F603
// the bytes are F0, 0x80|0x1F = 9F, 0x80|0x18 = 98 and 0x80|0x03 = 83.
QString emojiWithCode(char32_t c)
{
    const char bytes[4] = {
        char(0xF0),
        char(0x80 | ((c >> 12) & 0x3F)),
        char(0x80 | ((c >> 6) & 0x3F)),
        char(0x80 | (c & 0x3F)),
    };
    return QString::fromUtf8(bytes, 4);
}

// One text per table entry, in table order, so a grid index is also a table index.
QStringList allEmoticons()
{
    QStringList out;
    out.reserve(table().size());
    for (const Entry &e : table())
        out << emojiWithCode(e.codePoint);
    return out;
}

QStringList allEmoji() { return allEmoticons(); }

}  // namespace messaging::emoji
