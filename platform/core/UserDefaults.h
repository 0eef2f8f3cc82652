#pragma once

#include <QMutex>
#include <QSet>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QTimer;

namespace platform {

// The user-defaults store: one XML property list in the preferences folder, owner-only (it
// holds the token). Values are property-list kinds (see Plist); a value that holds a null
// anywhere is refused, and the previous value stays as it was.
//
// Write-behind: a change lands in memory at once (every reader sees it), and the file is
// written atomically at most once per short interval (kWriteIntervalMs), by a writer thread, so
// that neither a change nor a reply's "time" waits for the disk, and a burst of replies (each
// with its "time") is one write, not one per reply. flush() writes synchronously; it runs at
// quit, when the client goes to the background and on a memory warning. A crash between two
// writes loses at most the changes of that interval. Without an event loop (a tool, a static
// destructor) every change is written at once.
//
// A file that cannot be read as a dictionary is kept aside under a new name with a log line,
// and the store starts empty.
class UserDefaults final
{
public:
    // The longest a change waits in memory before the writer takes it.
    static constexpr int kWriteIntervalMs = 100;

    static UserDefaults &standard();
    ~UserDefaults();

    // The typed reads answer a default (null text, 0, false, empty) when the key is absent or
    // holds a value that cannot be read as the type asked for; the latter is logged once per
    // key (until the key is set again), since it is a file damaged or written by someone else.
    QVariant objectForKey(const QString &key) const;  // invalid when absent
    QString stringForKey(const QString &key) const;   // null QString when absent or not text
    qint64 integerForKey(const QString &key) const;   // 0 when absent
    double doubleForKey(const QString &key) const;    // 0 when absent
    bool boolForKey(const QString &key) const;        // false when absent
    QVariantMap dictionaryForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    // As integerForKey and boolForKey, but nothing when the key is absent or its value cannot
    // be read ("abc" as a number, a list as yes or no), so a caller can tell those apart.
    std::optional<qint64> readableInteger(const QString &key) const;
    std::optional<bool> readableBool(const QString &key) const;
    bool contains(const QString &key) const;
    // Whether the file found at the start could not be read and was kept aside, so that the
    // store started empty: what it held is not known, not absent (a client that ran before,
    // a teacher who may have been signed in).
    bool startedFromDamagedFile() const;

    // Returns false (and changes nothing) when `value` is not a property list (or nests too
    // deep to be read back). Texts are kept as the file can hold them (Plist::xmlSafe).
    bool setObject(const QVariant &value, const QString &key);
    bool setInteger(qint64 value, const QString &key) { return setObject(value, key); }
    bool setBool(bool value, const QString &key) { return setObject(value, key); }
    void removeObjectForKey(const QString &key);
    // The phone's synchronize: the write is already on its way; answers true.
    bool synchronize();
    // Writes what has not been written yet, now, on the calling thread (after a write in
    // progress has ended). False when the file could not be written.
    bool flush();

    // Whether changes wait for the writer (tests, diagnostics).
    bool hasUnwrittenChanges() const;
    // How many times the file has been written by this process (tests, the benchmark).
    int fileWriteCount() const;

    QString filePath() const;
    // Writes what is pending, forgets the in-memory copy and reads the file again (tests; a
    // new root).
    void reload();
    // Removes every key and the file (tests).
    void resetAll();

private:
    UserDefaults();
    void ensureLoaded() const;
    void noteWrongType(const QString &key, const QVariant &value, const char *read) const;
    void changed();  // under m_mutex
    void handOver();
    void writerLoop();
    bool writeSnapshot(const QString &path, const QVariantMap &values, quint64 generation);

    mutable QMutex m_mutex;
    mutable QVariantMap m_values;
    mutable bool m_loaded = false;
    mutable bool m_keptAside = false;
    mutable QString m_loadedPath;
    mutable QString m_loadedHome;
    mutable QSet<QString> m_wrongTypeLogged;  // keys whose wrong type was logged
    // Every change counts one generation; the file holds m_writtenGeneration.
    quint64 m_generation = 0;
    quint64 m_writtenGeneration = 0;
    bool m_handOverPosted = false;
    // The main thread's timer that hands an interval's changes over (made on first use).
    QPointer<QTimer> m_handOverTimer;

    // The writer thread, and whether there is a change for it to write. The writer copies the
    // store itself when it starts a write, and lets the copy go when the file is written: a copy
    // taken at every turn's end would make the turn's next change copy the whole store again.
    std::mutex m_writerMutex;
    std::condition_variable m_writerWake;
    struct Snapshot {
        QString path;
        QVariantMap values;
        quint64 generation = 0;
    };
    bool m_writePending = false;
    bool m_stopWriter = false;
    std::thread m_writer;

    // Held while the file is written, by the writer or by flush().
    std::mutex m_fileMutex;
    std::atomic<int> m_fileWrites{0};
};

}  // namespace platform
