#pragma once

#include <QString>

namespace platform {

// The first `limit` UTF-16 units of `text`, one fewer when the cut would split a surrogate
// pair (an emoji stays whole or goes whole).
QString cutToLength(const QString &text, qsizetype limit);

// More text than a phone's screen holds at the smallest type the client uses: a text from a
// server or a student is cut to this before it is laid out, since laying out megabytes holds
// the main thread for seconds and shows nothing more.
inline constexpr qsizetype kScreenfulOfText = 2000;

// `text` as a screen shows it: whole when it has at most `limit` units, else its beginning
// (cut as above) and "…".
QString shownPart(const QString &text, qsizetype limit = kScreenfulOfText);

}  // namespace platform
