/*
 * Counts started managers in a process-wide atomic, so serviceStarted tells whether any live
 * manager has started. Each manager counts itself at most once and uncounts itself when destroyed.
 */
#include "platform/services/MapManager.h"

#include "platform/core/Config.h"
#include "platform/services/ServiceJournal.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<int> g_mapsStarted{0};
}

MapManager::MapManager(QObject *parent) : QObject(parent) {}

MapManager::~MapManager()
{
    if (m_started)
        --g_mapsStarted;
}

bool MapManager::start(const QString &key)
{
    // An empty key falls back to the setting, with a built-in default key; k is still empty if
    // that setting yields empty text.
    const QString k = key.isEmpty() ? Config::string(QStringLiteral("map/appKey"),
                                                     QStringLiteral("kwMapKey00000000000000"))
                                    : key;
    ServiceJournal::record(QStringLiteral("map.start"));
    if (k.isEmpty())
        return false;
    // Repeated starts of one manager do not count twice.
    if (!m_started) {
        m_started = true;
        ++g_mapsStarted;
    }
    return true;
}

bool MapManager::serviceStarted() { return g_mapsStarted.load() > 0; }

}  // namespace platform
