/*
 * Returns new DateFormatter values: a default one, one with a given format, and one with a fixed
 * date-time format.
 */
#include "foundation/ui/NSDateFormatterCategory.h"

DateFormatter NSDateFormatterCategory::dateFormatter()
{
    return DateFormatter();
}

DateFormatter NSDateFormatterCategory::dateFormatterWithFormat(const QString &format)
{
    return DateFormatter(format);
}

DateFormatter NSDateFormatterCategory::defaultDateFormatter()
{
    return DateFormatter("yyyy-MM-dd HH:mm:ss");
}
