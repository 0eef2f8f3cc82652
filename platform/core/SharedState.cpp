#include "platform/core/SharedState.h"

#include "platform/core/Config.h"
#include "platform/core/Reachability.h"
#include "platform/core/UserDefaults.h"

#include <QList>
#include <QMutex>
#include <algorithm>

namespace platform::sharedState {

namespace {

struct Entry {
    Layer layer;
    std::function<void()> reset;
};

QMutex g_mutex;
QList<Entry> &entries()
{
    static QList<Entry> list;
    return list;
}

}  // namespace

bool registerReset(Layer layer, std::function<void()> reset)
{
    QMutexLocker lock(&g_mutex);
    entries().append({layer, std::move(reset)});
    return true;
}

void resetAll()
{
    // The core of the platform first: every other reset reads the store and the settings of
    // the new root.
    Config::reset();
    UserDefaults::standard().reload();
    Reachability::setForcedOffline(false);

    QList<Entry> list;
    {
        QMutexLocker lock(&g_mutex);
        list = entries();
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry &a, const Entry &b) { return int(a.layer) < int(b.layer); });
    for (const Entry &e : list)
        e.reset();
}

}  // namespace platform::sharedState
