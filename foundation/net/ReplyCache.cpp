#include "foundation/net/ReplyCache.h"

#include "platform/core/Config.h"
#include "platform/core/FileAside.h"
#include "platform/core/WholeFile.h"
#include "platform/core/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace foundation::net {

namespace {

// Reply files are named by the upper-case MD5 of URL and body; nothing else in the caches
// folder is named so.
bool isEntryName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{32}$"));
    return pattern.match(name).hasMatch();
}

void touch(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    ::utimensat(AT_FDCWD, native.constData(), nullptr, 0);
}

}  // namespace

ReplyCache &ReplyCache::shared()
{
    static ReplyCache cache;
    return cache;
}

qint64 ReplyCache::maxBytes()
{
    const int bytes = platform::Config::integer(QStringLiteral("net/replyCacheBytes"), 8 << 20);
    return bytes > 0 ? bytes : 8 << 20;
}

void ReplyCache::ensureIndexed(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    m_order.clear();
    m_entries.clear();
    m_total = 0;
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const QFileInfo &f) { return !isEntryName(f.fileName()); }),
                files.end());
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    for (const QFileInfo &f : std::as_const(files)) {
        m_entries.insert(f.fileName(), m_order.insert(m_order.end(), {f.fileName(), f.size()}));
        m_total += f.size();
    }
}

void ReplyCache::used(const QString &name, qint64 bytes)
{
    if (auto it = m_entries.find(name); it != m_entries.end()) {
        m_total -= it.value()->bytes;
        m_order.erase(it.value());
        m_entries.erase(it);
    }
    m_entries.insert(name, m_order.insert(m_order.end(), {name, bytes}));
    m_total += bytes;
}

void ReplyCache::trim(qint64 bound, const QString &keep)
{
    for (auto it = m_order.begin(); m_total > bound && it != m_order.end();) {
        if (it->name == keep) {
            ++it;
            continue;
        }
        QFile::remove(m_folder + QLatin1Char('/') + it->name);
        m_total -= it->bytes;
        m_entries.remove(it->name);
        it = m_order.erase(it);
    }
}

std::optional<QByteArray> ReplyCache::read(const QString &path)
{
    const QFileInfo info(path);
    QMutexLocker lock(&m_mutex);
    ensureIndexed(info.absolutePath());
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        // A folder (or anything else) in an entry's place would also fail every write to it.
        forgetLocked(info.fileName());
        lock.unlock();
        platform::keepFileAside(path, QStringLiteral("reply cache entry cannot be opened"));
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    file.close();
    touch(path);
    used(info.fileName(), data.size());
    return data;
}

bool ReplyCache::write(const QString &path, const QByteArray &data)
{
    const QFileInfo info(path);
    const qint64 bound = maxBytes();
    QMutexLocker lock(&m_mutex);
    ensureIndexed(info.absolutePath());
    if (data.size() > bound) {
        // Keeping it would empty the cache for one reply: the older copy (if any) goes too,
        // as it no longer answers this request.
        if (auto it = m_entries.find(info.fileName()); it != m_entries.end()) {
            QFile::remove(path);
            m_total -= it.value()->bytes;
            m_order.erase(it.value());
            m_entries.erase(it);
        }
        qCInfo(lcNet) << "reply of" << data.size() << "bytes is larger than the reply cache";
        return false;
    }
    if (info.exists() && !info.isFile()) {
        // A folder in the entry's place would fail this write and every later one.
        forgetLocked(info.fileName());
        if (platform::keepFileAside(path, QStringLiteral("reply cache entry is not a file")).isEmpty())
            return false;
    }
    // All or nothing (a failure is logged by the writer): on a full disk the entry kept before,
    // if any, stays whole, and is counted as it was.
    if (!platform::writeWholeFile(path, data, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    used(info.fileName(), data.size());
    trim(bound, info.fileName());
    return true;
}

void ReplyCache::keepAside(const QString &path, const QString &why)
{
    const QFileInfo info(path);
    {
        QMutexLocker lock(&m_mutex);
        ensureIndexed(info.absolutePath());
        forgetLocked(info.fileName());
    }
    platform::keepFileAside(path, why);
}

void ReplyCache::forgetLocked(const QString &name)
{
    if (auto it = m_entries.find(name); it != m_entries.end()) {
        m_total -= it.value()->bytes;
        m_order.erase(it.value());
        m_entries.erase(it);
    }
}

qint64 ReplyCache::totalBytes()
{
    QMutexLocker lock(&m_mutex);
    return m_total;
}

int ReplyCache::entryCount()
{
    QMutexLocker lock(&m_mutex);
    return int(m_order.size());
}

void ReplyCache::reset()
{
    QMutexLocker lock(&m_mutex);
    m_folder.clear();
    m_order.clear();
    m_entries.clear();
    m_total = 0;
}

}  // namespace foundation::net
