/*
 * True only when the whole text is one or more common CJK ideographs.
 */
#include "foundation/ui/NSStringValid.h"

#include "foundation/ui/NSStringCheck.h"

bool NSStringValid::isChinese(const QString &text)
{
    return NSStringCheck::matchesWhole(text, u"(^[一-龥]+$)");
}
