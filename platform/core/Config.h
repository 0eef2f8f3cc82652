#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Settings (application keys, the password salt, server addresses, time-outs): read from
// root/config.ini, overridden by the environment, defaulting to the value the caller gives.
// Key "im/appKey" is overridden by KW_IM_APPKEY.
class Config final
{
public:
    static QVariant value(const QString &key, const QVariant &defaultValue = {});
    static QString string(const QString &key, const QString &defaultValue = {});
    static int integer(const QString &key, int defaultValue = 0);
    // An integer setting that must lie within [minimum, maximum]: a value outside (or one that
    // is no number) is refused with a log line, and the default is used.
    static int boundedInteger(const QString &key, int defaultValue, int minimum, int maximum);

    // In-memory override for this process (tests, the run script's command line).
    static void set(const QString &key, const QVariant &value);
    static void reset();  // drops the in-memory overrides

    static QString envName(const QString &key);
    static QString filePath();
};

}  // namespace platform
