#include "platform/core/UserDefaults.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"
#include "platform/core/PlistFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVariantList>
#include <cmath>

namespace platform {

namespace {

const QString kFileName = QStringLiteral("/com.quorvia.teacher.plist");

// The application whose quit flushes the store (one per process, but tests may make another).
QMutex g_quitHookMutex;
QPointer<QCoreApplication> g_quitHooked;

void hookQuit(QCoreApplication *app)
{
    QMutexLocker lock(&g_quitHookMutex);
    if (g_quitHooked == app)
        return;
    g_quitHooked = app;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                     [] { UserDefaults::standard().flush(); });
}

}  // namespace

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults() = default;

UserDefaults::~UserDefaults()
{
    {
        std::lock_guard lock(m_writerMutex);
        m_stopWriter = true;
    }
    m_writerWake.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    flush();
}

QString UserDefaults::filePath() const { return AppPaths::preferences() + kFileName; }

void UserDefaults::ensureLoaded() const
{
    // The root moves only in tests and tools (KW_HOME); reading the variable is cheaper than
    // asking the disk whether the folder exists on every read.
    const QString home = qEnvironmentVariable("KW_HOME");
    if (m_loaded && home == m_loadedHome)
        return;
    m_loadedHome = home;
    const QString path = filePath();
    if (m_loaded && m_loadedPath == path)
        return;
    Plist::FileState state = Plist::FileState::Missing;
    const QVariant read = Plist::readFile(path, &state);
    if (state == Plist::FileState::Read && read.typeId() != QMetaType::QVariantMap)
        Plist::keepAside(path, QStringLiteral("not a dictionary"));
    m_keptAside = state == Plist::FileState::Unreadable ||
                  (state == Plist::FileState::Read && read.typeId() != QMetaType::QVariantMap);
    m_values = read.typeId() == QMetaType::QVariantMap ? read.toMap() : QVariantMap{};
    m_wrongTypeLogged.clear();
    m_loaded = true;
    m_loadedPath = path;
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    return m_values.value(key);
}

namespace {

bool isNumber(const QVariant &v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double ||
           v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::Int;
}

}  // namespace

void UserDefaults::noteWrongType(const QString &key, const QVariant &value, const char *read) const
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_wrongTypeLogged.contains(key))
            return;
        m_wrongTypeLogged.insert(key);
    }
    qCWarning(lcStore).noquote() << QStringLiteral("user defaults: %1 holds a value of type %2, "
                                                   "which cannot be read as %3")
                                        .arg(key, QLatin1String(value.typeName()),
                                             QLatin1String(read));
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString || isNumber(v))
        return v.toString();  // the phone's stringForKey: also answers numbers
    if (v.isValid())
        noteWrongType(key, v, "text");
    return {};
}

std::optional<qint64> UserDefaults::readableInteger(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        // A real read as a whole number drops its fraction, as the platform's defaults do; one
        // beyond the range of a whole number is no count at all.
        const double d = v.toDouble();
        if (std::isfinite(d) && std::fabs(d) < 9.2e18)
            return qint64(d);
    } else if (isNumber(v)) {
        return v.toLongLong();
    }
    noteWrongType(key, v, "a whole number");
    return std::nullopt;
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    return readableInteger(key).value_or(0);
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (isNumber(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    if (v.isValid())
        noteWrongType(key, v, "a number");
    return 0;
}

std::optional<bool> UserDefaults::readableBool(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("yes") || s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("no") || s == QLatin1String("false"))
            return false;
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n != 0;
    } else if (isNumber(v)) {
        return v.toBool();
    }
    noteWrongType(key, v, "yes or no");
    return std::nullopt;
}

bool UserDefaults::boolForKey(const QString &key) const { return readableBool(key).value_or(false); }

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QVariantMap)
        return v.toMap();
    if (v.isValid())
        noteWrongType(key, v, "a dictionary");
    return {};
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QVariantList)
        return v.toList();
    if (v.isValid())
        noteWrongType(key, v, "a list");
    return {};
}

bool UserDefaults::startedFromDamagedFile() const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    return m_keptAside;
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    return m_values.contains(key);
}

bool UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {  // setting nil removes the key, as on the phone
        removeObjectForKey(key);
        return true;
    }
    // The file's own dictionary is one level: the value may nest one level less than a file.
    if (!Plist::isPropertyList(value, Plist::kMaxDepth - 1))
        return false;
    bool cleaned = false;
    const QVariant safe = Plist::xmlSafe(value, &cleaned);
    const QString safeKey = Plist::xmlSafe(key).toString();
    if (cleaned || safeKey != key)
        qCWarning(lcStore).noquote() << "user defaults: characters a property list cannot hold"
                                     << "were dropped from the value of" << safeKey;
    bool post = false;
    {
        QMutexLocker lock(&m_mutex);
        ensureLoaded();
        const auto it = m_values.constFind(safeKey);
        if (it != m_values.cend() && it->typeId() == safe.typeId() && *it == safe)
            return true;  // nothing changes, nothing to write
        m_values.insert(safeKey, safe);
        m_wrongTypeLogged.remove(safeKey);
        ++m_generation;
        post = !std::exchange(m_handOverPosted, true);
    }
    if (post)
        changed();
    return true;
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    bool post = false;
    {
        QMutexLocker lock(&m_mutex);
        ensureLoaded();
        if (!m_values.remove(key))
            return;
        ++m_generation;
        post = !std::exchange(m_handOverPosted, true);
    }
    if (post)
        changed();
}

// The first change since the last hand-over starts the interval; the store goes to the writer
// when it ends, and the changes made meanwhile ride along.
void UserDefaults::changed()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        {
            QMutexLocker lock(&m_mutex);
            m_handOverPosted = false;
        }
        flush();
        return;
    }
    hookQuit(app);
    if (QThread::currentThread() == app->thread()) {
        // A timer of the main thread: starting it does not wake the event loop (a post does,
        // with a system call), and one write per interval rather than per turn spares a burst
        // of replies a hand-over to the writer each (a wake-up of its thread, a copy of the
        // store): a reply carrying a "time" cost twice one without.
        if (!m_handOverTimer) {
            auto *timer = new QTimer(app);
            timer->setSingleShot(true);
            timer->setInterval(kWriteIntervalMs);
            QObject::connect(timer, &QTimer::timeout, app, [this] { handOver(); });
            m_handOverTimer = timer;
        }
        m_handOverTimer->start();
        return;
    }
    QMetaObject::invokeMethod(app, [this] { handOver(); }, Qt::QueuedConnection);
}

void UserDefaults::handOver()
{
    {
        QMutexLocker lock(&m_mutex);
        m_handOverPosted = false;
        if (m_generation == m_writtenGeneration)
            return;  // flushed meanwhile
    }
    {
        std::lock_guard lock(m_writerMutex);
        m_writePending = true;  // changes made while a write is under way ride on the next one
        if (!m_writer.joinable())
            m_writer = std::thread([this] { writerLoop(); });
    }
    m_writerWake.notify_one();
}

void UserDefaults::writerLoop()
{
    for (;;) {
        {
            std::unique_lock lock(m_writerMutex);
            m_writerWake.wait(lock, [this] { return m_writePending || m_stopWriter; });
            if (!m_writePending)
                return;
            m_writePending = false;
        }
        Snapshot snapshot;
        {
            QMutexLocker lock(&m_mutex);
            if (m_generation == m_writtenGeneration)
                continue;  // flushed meanwhile
            snapshot = {m_loadedPath, m_values, m_generation};
        }
        writeSnapshot(snapshot.path, snapshot.values, snapshot.generation);
    }
}

bool UserDefaults::writeSnapshot(const QString &path, const QVariantMap &values,
                                 quint64 generation)
{
    std::lock_guard fileLock(m_fileMutex);
    {
        QMutexLocker lock(&m_mutex);
        if (generation <= m_writtenGeneration)
            return true;  // a newer state is on disk already
    }
    AppPaths::ensureDir(QFileInfo(path).absolutePath());
    // A write that fails (a full disk) leaves the file as it was, logged by the writer; the
    // change stays in memory, unwritten, and goes with the next turn's write or the flush at
    // quit rather than being tried again at once.
    if (!Plist::writeFile(path, values))
        return false;
    ++m_fileWrites;
    QMutexLocker lock(&m_mutex);
    m_writtenGeneration = std::max(m_writtenGeneration, generation);
    return true;
}

bool UserDefaults::synchronize() { return true; }

bool UserDefaults::flush()
{
    Snapshot snapshot;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_loaded || m_generation == m_writtenGeneration)
            return true;
        snapshot = {m_loadedPath, m_values, m_generation};
    }
    return writeSnapshot(snapshot.path, snapshot.values, snapshot.generation);
}

bool UserDefaults::hasUnwrittenChanges() const
{
    QMutexLocker lock(&m_mutex);
    return m_generation != m_writtenGeneration;
}

int UserDefaults::fileWriteCount() const { return m_fileWrites.load(); }

void UserDefaults::reload()
{
    flush();
    QMutexLocker lock(&m_mutex);
    m_loaded = false;
}

void UserDefaults::resetAll()
{
    std::lock_guard fileLock(m_fileMutex);  // no write in progress, none after this
    {
        std::lock_guard lock(m_writerMutex);
        m_writePending = false;
    }
    QMutexLocker lock(&m_mutex);
    m_values.clear();
    m_wrongTypeLogged.clear();
    m_keptAside = false;
    m_loadedHome = qEnvironmentVariable("KW_HOME");
    m_loadedPath = filePath();
    m_loaded = true;
    QFile::remove(m_loadedPath);
    m_writtenGeneration = m_generation;
}

}  // namespace platform
