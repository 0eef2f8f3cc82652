/*
 * Keeps the process-wide cache settings and every disk cache handed out, so one call can empty
 * them all and recreate the folder.
 */
#include "platform/services/UrlCache.h"

#include "platform/core/AppPaths.h"

#include <QDir>
#include <QNetworkDiskCache>

namespace platform {

namespace {
// A guarded pointer, so shared() answers nullptr if the installed cache was deleted.
QPointer<UrlCache> g_shared;
}

UrlCache::UrlCache(qint64 memoryCapacity, qint64 diskCapacity, const QString &diskPath)
    : m_memory(memoryCapacity), m_disk(diskCapacity),
      m_path(AppPaths::caches() + QLatin1Char('/') + diskPath)
{
}

UrlCache *UrlCache::shared() { return g_shared; }

UrlCache *UrlCache::setShared(qint64 memoryCapacity, qint64 diskCapacity, const QString &diskPath)
{
    delete g_shared.data();
    g_shared = new UrlCache(memoryCapacity, diskCapacity, diskPath);
    return g_shared;
}

QNetworkDiskCache *UrlCache::makeDiskCache()
{
    AppPaths::ensureDir(m_path);
    auto *cache = new QNetworkDiskCache;
    cache->setCacheDirectory(m_path);
    cache->setMaximumCacheSize(m_disk);
    // Network managers own these caches and may delete them; the guarded pointers then become
    // null.
    m_caches.append(cache);
    return cache;
}

void UrlCache::removeAllCachedResponses()
{
    for (const auto &cache : std::as_const(m_caches)) {
        if (cache)
            cache->clear();
    }
    // Drops entries whose caches were destroyed, so the list does not grow.
    m_caches.removeAll(nullptr);
    QDir dir(m_path);
    if (dir.exists()) {
        dir.removeRecursively();
        // Recreated after removal so existing and later disk caches still have their folder.
        AppPaths::ensureDir(m_path);
    }
}

}  // namespace platform
