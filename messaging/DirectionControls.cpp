/*
 * Replaces each explicit Unicode direction control one for one with a word joiner, so the text
 * keeps its length and every other character its index.
 */
#include "messaging/DirectionControls.h"

namespace messaging {

bool isDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString withoutDirectionControls(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDirectionControl(text.at(i)))
            text[i] = QChar(0x2060);  // WORD JOINER
    }
    return text;
}

}  // namespace messaging
