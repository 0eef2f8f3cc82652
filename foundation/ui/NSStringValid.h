#pragma once

#include <QString>

// The one-check extension: text made only of common CJK ideographs.
class NSStringValid final
{
public:
    static bool isChinese(const QString &text);
};
