#pragma once

#include <QString>

namespace foundation::text {

// "head(inner)" with ASCII brackets, or `head` alone when there is nothing to put in them: a
// missing subject or remark leaves no empty "()" behind.
inline QString bracketed(const QString &head, const QString &inner)
{
    return inner.isEmpty() ? head : head + QLatin1Char('(') + inner + QLatin1Char(')');
}

}  // namespace foundation::text
