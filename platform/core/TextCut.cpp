/*
 * Cuts text to a unit count without splitting a surrogate pair. For example, limit 3 over an emoji
 * at units 2–3 keeps 2 units.
 */
#include "platform/core/TextCut.h"

namespace platform {

QString cutToLength(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype end = std::max<qsizetype>(limit, 0);
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

QString shownPart(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    return cutToLength(text, limit) + QChar(0x2026);
}

}  // namespace platform
