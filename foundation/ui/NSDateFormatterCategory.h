#pragma once

#include "foundation/ui/DateFormatter.h"

// Shortcuts for new date formatters.
class NSDateFormatterCategory final
{
public:
    static DateFormatter dateFormatter();
    static DateFormatter dateFormatterWithFormat(const QString &format);
    // "yyyy-MM-dd HH:mm:ss"
    static DateFormatter defaultDateFormatter();
};
