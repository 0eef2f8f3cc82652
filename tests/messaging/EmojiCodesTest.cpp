/*
 * Checks the emoji table and the two text conversions built on it. convertToCommonEmoticons
 * replaces each table emoji with its bracketed ASCII code, and convertToSystemEmoticons turns
 * codes back into emoji. The tests pin the table's size and order and round-trip every row. They
 * also walk literal edge cases such as adjacent emoji, letter case and regex-like characters, and
 * check that empty or non-string input displays as an empty, non-null string.
 */
#include "messaging/Emoji.h"
#include "messaging/EmojiCodes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QVariantMap>

using namespace messaging::emoji;

namespace {

// Builds the QString for one code point; a code point above U+FFFF comes out as a surrogate pair
// of size 2, which the table test expects of every row.
QString e(char32_t cp) { return QString::fromUcs4(&cp, 1); }

}  // namespace

TEST(EmojiTable, ThirtyFiveSurrogatePairsWithDistinctBracketedCodes)
{
    const QStringList faces = allEmoticons();
    ASSERT_EQ(faces.size(), 35);
    EXPECT_EQ(allEmoji(), faces);
    QSet<QString> codes;
    for (int i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(faces[i].size(), 2) << "one code point outside the basic plane";
        EXPECT_EQ(faces[i], e(table()[i].codePoint));
        const QString code = QString::fromLatin1(table()[i].code);
        EXPECT_TRUE(code.startsWith('[') && code.endsWith(']'));
        // The inner text, between the first and last character, must hold no bracket of either
        // kind; for "[:'(]" that inner text is ":'(".
        EXPECT_FALSE(code.mid(1, code.size() - 2).contains('[') || code.mid(1, code.size() - 2).contains(']'));
        codes.insert(code);
    }
    // Thirty-five distinct codes mean no two rows share a code, so each code decodes to exactly
    // one emoji.
    EXPECT_EQ(codes.size(), 35);
    // A few rows by grid index.
    EXPECT_EQ(faces[0], e(0x1F60A));
    EXPECT_EQ(faces[16], e(0x1F385));
    EXPECT_EQ(faces[34], e(0x1F44D));
    // Row 10 pins a code that mixes a quote and a parenthesis.
    EXPECT_EQ(QString::fromLatin1(table()[10].code), "[:'(]");
    EXPECT_EQ(emojiWithCode(0x1F603), e(0x1F603));
}

TEST(EmojiCodes, EveryEmojiRoundTripsThroughItsCode)
{
    for (const Entry &entry : table()) {
        const QString face = e(entry.codePoint);
        const QString code = QString::fromLatin1(entry.code);
        SCOPED_TRACE(code.toStdString());
        // The surrounding spaces check that only the emoji is replaced and the neighbouring text
        // passes through unchanged in both directions.
        const QString sent = convertToCommonEmoticons("a " + face + " b");
        EXPECT_EQ(sent, "a " + code + " b");
        EXPECT_EQ(convertToSystemEmoticons(sent), "a " + face + " b");
    }
}

TEST(EmojiCodes, TextCasesConvertLiterally)
{
    struct Case {
        const char *name;
        QString sent;       // what the sender typed
        QString onTheWire;  // after convertToCommonEmoticons
        QString shown;      // convertToSystemEmoticons of the wire text
    };
    const QString smiley = e(0x1F603), kiss1 = e(0x1F60D), kiss2 = e(0x1F61A);
    const QString outside = e(0x1F600);  // an emoji outside the table
    // Each case runs forward and then back; shown differs from sent only when the sender typed a
    // code, which travels as typed and is then shown as its emoji.
    const QList<Case> cases = {
        {"between words", "你好" + smiley + "再见", "你好[:D]再见", "你好" + smiley + "再见"},
        {"outside the table", "x" + outside, "x" + outside, "x" + outside},
        {"typed code is sent as typed", "[:D]", "[:D]", smiley},
        {"other letter case is no code", "[:d] [(s)]", "[:d] [(s)]", "[:d] [(s)]"},
        {"adjacent emoji", kiss1 + kiss2, "[({)][(})]", kiss1 + kiss2},
        {"metacharacters", e(0x1F494) + e(0x1F496) + e(0x1F60F) + e(0x1F62F),
         "[(u)][(|)][^o)][:-*]", e(0x1F494) + e(0x1F496) + e(0x1F60F) + e(0x1F62F)},
        {"every occurrence", smiley + smiley + "." + smiley, "[:D][:D].[:D]", smiley + smiley + "." + smiley},
        {"plain text", "no faces (here) [x]", "no faces (here) [x]", "no faces (here) [x]"},
        {"almost a code", "[:-]o]", "[:-]o]", "[:-]o]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convertToCommonEmoticons(c.sent), c.onTheWire);
        EXPECT_EQ(convertToSystemEmoticons(c.onTheWire), c.shown);
    }
}

TEST(EmojiCodes, DisplayOfNothingOrNonTextIsEmpty)
{
    EXPECT_EQ(convertToSystemEmoticons(QString()), "");
    // QString compares a null and an empty string as equal, so the line above cannot tell them
    // apart and this line checks the result is not null.
    EXPECT_FALSE(convertToSystemEmoticons(QString()).isNull());
    EXPECT_EQ(convertToSystemEmoticons(QVariant()), "");
    // Non-string variants, numbers and maps alike, give an empty string; only a string variant is
    // converted, as the next line shows with a thumbs-up code.
    EXPECT_EQ(convertToSystemEmoticons(QVariant(42)), "");
    EXPECT_EQ(convertToSystemEmoticons(QVariant(QVariantMap{{"a", 1}})), "");
    EXPECT_EQ(convertToSystemEmoticons(QVariant(QStringLiteral("[(D)]"))), e(0x1F44D));
    EXPECT_EQ(convertToCommonEmoticons(QString()), "");
}
