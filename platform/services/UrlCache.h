#pragma once

// The process's shared URL cache: its capacities and its folder under the caches folder.
// Network users that keep responses on disk take a QNetworkDiskCache from it, so that a memory
// warning can empty every one of them at once.
//
//   platform::UrlCache::setShared(4 * 1024 * 1024, 32 * 1024 * 1024, "nsurlcache");
//   manager->setCache(platform::UrlCache::shared()->makeDiskCache());
//   platform::UrlCache::shared()->removeAllCachedResponses();

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkDiskCache;

namespace platform {

class UrlCache final : public QObject
{
    Q_OBJECT
public:
    UrlCache(qint64 memoryCapacity, qint64 diskCapacity, const QString &diskPath);

    // The installed cache (nullptr before setShared).
    static UrlCache *shared();
    static UrlCache *setShared(qint64 memoryCapacity, qint64 diskCapacity,
                               const QString &diskPath);

    qint64 memoryCapacity() const { return m_memory; }
    qint64 diskCapacity() const { return m_disk; }
    QString diskPath() const { return m_path; }  // absolute, under the caches folder

    // A disk cache on this cache's folder; the caller's network manager takes ownership.
    QNetworkDiskCache *makeDiskCache();
    void removeAllCachedResponses();

private:
    qint64 m_memory;
    qint64 m_disk;
    QString m_path;
    QList<QPointer<QNetworkDiskCache>> m_caches;
};

}  // namespace platform
