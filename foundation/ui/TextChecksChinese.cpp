#include "foundation/ui/TextChecksChinese.h"

#include "foundation/ui/TextChecks.h"

// The pattern needs at least one character, each between 一 and 龥.
bool foundation::text::isChinese(const QString &text)
{
    return foundation::text::matchesWhole(text, u"(^[一-龥]+$)");
}
