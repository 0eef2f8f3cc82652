#pragma once

// What the outside-service stand-ins were asked to do, in order ("wechat.register wx…",
// "map.start", …), kept in memory so a test can check the order in which the client set them
// up. Values that are secrets are never recorded, only the fact of the call.

#include <QMutex>
#include <QStringList>

namespace platform {

class ServiceJournal final
{
public:
    static void record(const QString &entry);
    static QStringList entries();
    static void clear();
};

}  // namespace platform
