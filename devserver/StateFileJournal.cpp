#include "devserver/StateFileJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devserver {

namespace {

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

bool syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

StateFileJournal::StateFileJournal(const QString &statePath)
    : m_path(statePath + QStringLiteral(".journal"))
{}

StateFileJournal::~StateFileJournal() { close(); }

void StateFileJournal::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

QStringList StateFileJournal::movedAside() const
{
    const QFileInfo current(m_path);
    const QString prefix = current.fileName() + QLatin1Char('.');
    QList<std::pair<qint64, QString>> found;
    const QStringList names = current.dir().entryList({prefix + QLatin1Char('*')}, QDir::Files);
    for (const QString &name : names) {
        bool ok = false;
        const qint64 k = name.mid(prefix.size()).toLongLong(&ok);
        if (ok)
            found.append({k, current.dir().filePath(name)});
    }
    std::sort(found.begin(), found.end());
    QStringList paths;
    for (const auto &[k, path] : found)
        paths.append(path);
    return paths;
}

QList<QByteArray> StateFileJournal::lines() const
{
    QList<QByteArray> out;
    QStringList files = movedAside();
    files.append(m_path);
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        qsizetype at = 0;
        for (qsizetype end = bytes.indexOf('\n'); end >= 0; end = bytes.indexOf('\n', at)) {
            if (end > at)
                out.append(bytes.mid(at, end - at));
            at = end + 1;
        }
    }
    return out;
}

bool StateFileJournal::open(QString *error)
{
    close();
    const QByteArray name = QFile::encodeName(m_path);
    // What the teachers' messages say is for this user only.
    m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(m_path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    struct stat info = {};
    if (::fstat(m_fd, &info) == 0)
        m_size = info.st_size;
    return syncFolderOf(m_path);
}

bool StateFileJournal::append(const QByteArray &line)
{
    // A file a failed rotation left closed is opened again.
    if (m_fd < 0 && !open())
        return false;
    const off_t end = ::lseek(m_fd, 0, SEEK_END);
    if (end < 0)
        return false;
    // One write for the line and its end, so that a line is whole or the last one, cut short;
    // after a piece that could not be taken back, the line starts on a line of its own.
    const QByteArray bytes = (m_pieceLeft ? QByteArray("\n") : QByteArray()) + line + '\n';
    if (!writeAll(m_fd, bytes.constData(), bytes.size())) {
        // A piece of the line that the disk took would run into the next line and take it
        // down too when read: the file ends where it did, and the caller may append the line
        // again.
        m_pieceLeft = m_pieceLeft || ::ftruncate(m_fd, end) != 0;
        return false;
    }
    m_pieceLeft = false;
    m_size = end + bytes.size();
    return true;
}

bool StateFileJournal::commit()
{
    return m_fd >= 0 && ::fdatasync(m_fd) == 0;
}

bool StateFileJournal::rotate()
{
    // An empty file has nothing to move aside (a save the disk refuses, tried again and again,
    // leaves no pile of empty files).
    if (m_fd >= 0 && m_size == 0 && !m_pieceLeft)
        return true;
    const QStringList aside = movedAside();
    qint64 next = 1;
    if (!aside.isEmpty())
        next = QFileInfo(aside.last()).suffix().toLongLong() + 1;
    if (m_fd >= 0)
        ::fdatasync(m_fd);
    close();
    const bool moved = !QFile::exists(m_path) ||
                       QFile::rename(m_path, m_path + QLatin1Char('.') + QString::number(next));
    // Not moved aside, the current file takes the next lines as before: they follow those a
    // state file written now holds, which a start passes over.
    return open() && moved;
}

void StateFileJournal::removeMovedAside()
{
    for (const QString &path : movedAside())
        QFile::remove(path);
    syncFolderOf(m_path);
}

void StateFileJournal::removeAll()
{
    close();
    removeMovedAside();
    QFile::remove(m_path);
    syncFolderOf(m_path);
}

}  // namespace devserver
