#pragma once

#include <QString>

// The one-check extension: text made only of common CJK ideographs.
namespace foundation::text {

bool isChinese(const QString &text);

}  // namespace foundation::text
