#pragma once

#include "shell/LocalizedString.h"

#include <QString>

namespace messaging {

// The client's text for a key of its string table.
inline QString localized(const char *key)
{
    return shell::localizedString(QString::fromLatin1(key));
}

}  // namespace messaging
