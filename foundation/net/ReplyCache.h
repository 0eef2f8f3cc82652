#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <list>
#include <optional>

namespace foundation::net {

// The reply cache of named requests sent with "needCache": one file per URL and body in the
// caches folder (ApiRequest::pathWithUrlString). It holds at most maxBytes() of replies
// (setting "net/replyCacheBytes", default 8 MiB): a write that goes past the bound removes the
// entries used least recently first, and a reply larger than the whole bound is not kept. A
// read counts as a use and moves the file's modification time to now, so the order survives
// launches. Safe to call from any thread.
class ReplyCache final
{
public:
    static ReplyCache &shared();

    static qint64 maxBytes();

    // The reply kept at `path`; nothing when there is none (or it cannot be read).
    std::optional<QByteArray> read(const QString &path);
    // Keeps `data` at `path` (atomically, owner-only), then trims the cache to its bound.
    bool write(const QString &path, const QByteArray &data);
    // The entry at `path` cannot serve as a reply: it leaves the cache, renamed next to it with
    // a log line (platform::keepFileAside). A read does the same with an entry that cannot be
    // opened.
    void keepAside(const QString &path, const QString &why);

    // What the cache holds now (tests, diagnostics).
    qint64 totalBytes();
    int entryCount();
    // Forgets what it knows of the folder; the next use reads it again (tests; a new root).
    void reset();

private:
    ReplyCache() = default;
    struct Entry {
        QString name;
        qint64 bytes = 0;
    };
    using Order = std::list<Entry>;  // least recently used first

    void ensureIndexed(const QString &folder);  // under m_mutex
    void used(const QString &name, qint64 bytes);
    void forgetLocked(const QString &name);  // under m_mutex
    void trim(qint64 bound, const QString &keep);

    QMutex m_mutex;
    QString m_folder;
    Order m_order;
    QHash<QString, Order::iterator> m_entries;
    qint64 m_total = 0;
};

}  // namespace foundation::net
