/*
 * Reads six-digit hex colours through the shared reader, with opacity refused.
 */
#include "foundation/ui/ColorHex.h"

#include "foundation/model/KWBasicMethod.h"

namespace ColorHex {

QColor colorWithHexString(const QString &text)
{
    return KWBasicMethod::parseHexColor(text, false);
}

}  // namespace ColorHex
