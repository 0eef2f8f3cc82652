/*
 * A database and log that only survive up to their last sync, kept for tests that simulate a power
 * loss. The constructor wraps SQLite's current default VFS and registers the wrapper as the new
 * default, so it only sees connections opened after it is built. open() builds a File header in
 * front of the wrapped file in SQLite's own memory and records a path only for main databases and
 * WAL logs. Every I/O call is forwarded to the wrapped file. A successful xSync reads the whole
 * file back into m_durable under the mutex, xDelete drops that entry, and afterPowerLoss() writes
 * the stored bytes out.
 */
#pragma once

// A disk that may lose its power at any moment: while it lives, SQLite's default file system is
// one over the machine's own that remembers, of every database and log file, the content its
// last sync made durable. afterPowerLoss() lays those contents, and nothing written since, into
// another folder: what the device would find if its power went out now. A file never synced is
// not there at all.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <new>
#include <sqlite3.h>

namespace imtest {

class PowerLossDisk
{
public:
    PowerLossDisk()
    {
        // Passing nullptr yields SQLite's current default VFS; every call this wrapper does not
        // track goes straight to it.
        m_real = sqlite3_vfs_find(nullptr);
        // Version 2 matches the callbacks set below, which run up to xCurrentTimeInt64, so SQLite
        // never reads the version 3 system-call fields.
        m_vfs.iVersion = 2;
        // SQLite allocates szOsFile bytes per open file: our header first, then the wrapped VFS's
        // own file right behind it, as File::real() assumes. For example, a 48-byte header and a
        // 120-byte real file need 168 bytes.
        m_vfs.szOsFile = int(sizeof(File)) + m_real->szOsFile;
        m_vfs.mxPathname = m_real->mxPathname;
        m_vfs.zName = "kw-power-loss";
        // The static callbacks find this object again through pAppData, by way of self().
        m_vfs.pAppData = this;
        m_vfs.xOpen = &PowerLossDisk::open;
        // A deletion is reflected in the power-loss image at once, whatever syncDir asks, because
        // the snapshot is dropped before the real file goes.
        m_vfs.xDelete = [](sqlite3_vfs *v, const char *name, int syncDir) {
            self(v)->forget(QString::fromUtf8(name));
            return real(v)->xDelete(real(v), name, syncDir);
        };
        m_vfs.xAccess = [](sqlite3_vfs *v, const char *name, int flags, int *out) {
            return real(v)->xAccess(real(v), name, flags, out);
        };
        m_vfs.xFullPathname = [](sqlite3_vfs *v, const char *name, int n, char *out) {
            return real(v)->xFullPathname(real(v), name, n, out);
        };
        m_vfs.xDlOpen = [](sqlite3_vfs *v, const char *name) {
            return real(v)->xDlOpen(real(v), name);
        };
        m_vfs.xDlError = [](sqlite3_vfs *v, int n, char *out) { real(v)->xDlError(real(v), n, out); };
        m_vfs.xDlSym = [](sqlite3_vfs *v, void *h, const char *name) {
            return real(v)->xDlSym(real(v), h, name);
        };
        m_vfs.xDlClose = [](sqlite3_vfs *v, void *h) { real(v)->xDlClose(real(v), h); };
        m_vfs.xRandomness = [](sqlite3_vfs *v, int n, char *out) {
            return real(v)->xRandomness(real(v), n, out);
        };
        m_vfs.xSleep = [](sqlite3_vfs *v, int us) { return real(v)->xSleep(real(v), us); };
        m_vfs.xCurrentTime = [](sqlite3_vfs *v, double *out) {
            return real(v)->xCurrentTime(real(v), out);
        };
        m_vfs.xGetLastError = [](sqlite3_vfs *v, int n, char *out) {
            return real(v)->xGetLastError(real(v), n, out);
        };
        m_vfs.xCurrentTimeInt64 = [](sqlite3_vfs *v, sqlite3_int64 *out) {
            return real(v)->xCurrentTimeInt64(real(v), out);
        };
        // The second argument, 1, makes this the default VFS; m_vfs and pAppData live inside this
        // object, so it must outlive every connection opened through it.
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~PowerLossDisk() { sqlite3_vfs_unregister(&m_vfs); }
    PowerLossDisk(const PowerLossDisk &) = delete;
    PowerLossDisk &operator=(const PowerLossDisk &) = delete;

    // The database at `path` as the power loss leaves it, with its log, laid into `folder`;
    // answers the path of the database there.
    QString afterPowerLoss(const QString &path, const QString &folder)
    {
        // mkpath succeeds when the folder already exists, so repeated calls with one folder work.
        QDir().mkpath(folder);
        const QString copy = folder + QLatin1Char('/') + QFileInfo(path).fileName();
        // The lock guards m_durable against syncs arriving from other threads while it is read.
        QMutexLocker lock(&m_mutex);
        // The suffix "" is the database and "-wal" its log; the lookup is an exact string match
        // with the name SQLite opened each file by.
        for (const char *suffix : {"", "-wal"}) {
            const QString from = path + QLatin1String(suffix);
            // Removing the old copy first means a file with no durable snapshot leaves nothing,
            // not the copy from an earlier call.
            QFile::remove(copy + QLatin1String(suffix));
            if (!m_durable.contains(from))
                continue;
            QFile out(copy + QLatin1String(suffix));
            // If the copy cannot be opened, the file is simply left out.
            if (out.open(QIODevice::WriteOnly))
                out.write(m_durable.value(from));
        }
        return copy;
    }

private:
    // SQLite hands a file's memory aligned for pointers only: the real file follows ours there.
    struct File {
        // base comes first so that the sqlite3_file pointer SQLite hands back can be cast to File.
        sqlite3_file base;
        PowerLossDisk *disk;
        QString path;  // of a database or its log; empty for other files
        // this + 1 is the first byte after the header; the static_assert below keeps it aligned
        // for the wrapped file.
        sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    };
    static_assert(sizeof(File) % alignof(void *) == 0);

    static PowerLossDisk *self(sqlite3_vfs *v) { return static_cast<PowerLossDisk *>(v->pAppData); }
    static sqlite3_vfs *real(sqlite3_vfs *v) { return self(v)->m_real; }
    static sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real(); }

    void forget(const QString &path)
    {
        QMutexLocker lock(&m_mutex);
        m_durable.remove(path);
    }

    // What the file holds now is on the disk.
    void synced(File *f)
    {
        sqlite3_file *r = f->real();
        sqlite3_int64 size = 0;
        // If the size cannot be read, the previous snapshot stays as it was.
        if (r->pMethods->xFileSize(r, &size) != SQLITE_OK)
            return;
        // A file synced while empty is stored as an empty array, so afterPowerLoss() writes an
        // empty file rather than none.
        QByteArray bytes(qsizetype(size), '\0');
        if (size > 0 && r->pMethods->xRead(r, bytes.data(), int(size), 0) != SQLITE_OK)
            return;
        QMutexLocker lock(&m_mutex);
        // insert replaces any earlier snapshot, so only the content at the latest sync counts.
        m_durable.insert(f->path, bytes);
    }

    static int open(sqlite3_vfs *v, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        auto *f = new (file) File{{nullptr}, self(v), {}};
        // Temporary files may come with a null name, and journals and other files keep an empty
        // path, so their syncs are not recorded.
        if (name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)))
            f->path = QString::fromUtf8(name);
        const int rc = real(v)->xOpen(real(v), name, f->real(), flags, outFlags);
        // SQLite calls xClose after a failed xOpen only when pMethods is non-null, so this path
        // cleans up by itself and returns with pMethods null.
        if (rc != SQLITE_OK) {
            if (f->real()->pMethods)
                f->real()->pMethods->xClose(f->real());
            f->~File();
            file->pMethods = nullptr;
            return rc;
        }
        // Our methods are installed only once the wrapped file is open.
        f->base.pMethods = &kMethods;
        return rc;
    }

    // Version 2 includes the shared-memory methods that WAL needs; the two trailing nullptr slots
    // belong to version 3 and are not read at this version.
    static constexpr sqlite3_io_methods kMethods = {
        2,
        [](sqlite3_file *f) {
            sqlite3_file *r = real(f);
            // The wrapped file is closed only if it has methods, then the header's QString is
            // destroyed, since SQLite frees the raw memory itself.
            const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
            reinterpret_cast<File *>(f)->~File();
            return rc;
        },
        [](sqlite3_file *f, void *out, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xRead(real(f), out, n, at);
        },
        [](sqlite3_file *f, const void *in, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xWrite(real(f), in, n, at);
        },
        [](sqlite3_file *f, sqlite3_int64 size) {
            return real(f)->pMethods->xTruncate(real(f), size);
        },
        [](sqlite3_file *f, int flags) {
            // The snapshot is taken only after the real sync returns SQLITE_OK, so a failed sync
            // leaves the older durable content in place.
            const int rc = real(f)->pMethods->xSync(real(f), flags);
            auto *file = reinterpret_cast<File *>(f);
            if (rc == SQLITE_OK && !file->path.isEmpty())
                file->disk->synced(file);
            return rc;
        },
        [](sqlite3_file *f, sqlite3_int64 *out) {
            return real(f)->pMethods->xFileSize(real(f), out);
        },
        [](sqlite3_file *f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
        [](sqlite3_file *f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
        [](sqlite3_file *f, int *out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        },
        [](sqlite3_file *f, int op, void *arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        },
        [](sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file *f, int page, int size, int extend, void volatile **out) {
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
        },
        [](sqlite3_file *f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        },
        [](sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); },
        [](sqlite3_file *f, int deleteFlag) {
            return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
        },
        nullptr,
        nullptr,
    };

    sqlite3_vfs *m_real = nullptr;
    sqlite3_vfs m_vfs{};
    QMutex m_mutex;
    // Each entry maps the name a file was opened by to its bytes at the last successful sync.
    QHash<QString, QByteArray> m_durable;
};

}  // namespace imtest
