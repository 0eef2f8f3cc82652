/*
 * Returns fresh DateFormatter values by value; the patternless one formats and parses nothing
 * until setDateFormat gives it a pattern.
 */
#include "foundation/core/DateFormatters.h"

foundation::dates::DateFormatter foundation::dates::dateFormatter()
{
    return foundation::dates::DateFormatter();
}

foundation::dates::DateFormatter foundation::dates::dateFormatterWithFormat(const QString &format)
{
    return foundation::dates::DateFormatter(format);
}

foundation::dates::DateFormatter foundation::dates::defaultDateFormatter()
{
    return foundation::dates::DateFormatter("yyyy-MM-dd HH:mm:ss");
}
