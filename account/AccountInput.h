#pragma once

// Small text rules shared by the sign-in and password screens.

#include <QString>

namespace AccountInput {

// The first `limit` UTF-16 units of `text`, one fewer when the cut would split a surrogate
// pair (an emoji stays whole or goes whole).
inline QString cutToLength(const QString &text, int limit)
{
    if (text.length() <= limit)
        return text;
    int end = limit;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

}  // namespace AccountInput
