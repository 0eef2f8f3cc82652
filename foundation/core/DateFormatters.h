#pragma once

#include "foundation/core/DateFormatter.h"

// Shortcuts for new date formatters.
namespace foundation::dates {

foundation::dates::DateFormatter dateFormatter();
foundation::dates::DateFormatter dateFormatterWithFormat(const QString &format);
// "yyyy-MM-dd HH:mm:ss"
foundation::dates::DateFormatter defaultDateFormatter();

}  // namespace foundation::dates
