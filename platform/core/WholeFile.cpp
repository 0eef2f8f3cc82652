#include "platform/core/WholeFile.h"

#include "platform/core/Logging.h"

#include <QFile>
#include <QSaveFile>

namespace platform {

namespace {

void logFailure(const QString &path, const QString &why)
{
    qCWarning(lcStore).noquote()
        << QStringLiteral("could not write %1 (%2); the file on disk is left as it was")
               .arg(path, why.isEmpty() ? QStringLiteral("unknown error") : why);
}

}  // namespace

bool commitWholeFile(QSaveFile &file)
{
    // Qt's commit() (6.4) renames the temporary file over the old one even when the flush of
    // its buffer fails at close: the flush is checked here, before anything is renamed.
    if (!file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        file.commit();  // removes the temporary file; the old file is not touched
        logFailure(file.fileName(), why);
        return false;
    }
    if (!file.commit()) {
        logFailure(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes,
                    QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    // Unbuffered: a write the disk refuses fails here, at the write, not later at the close.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        logFailure(path, file.errorString());
        return false;
    }
    if (permissions)
        file.setPermissions(permissions);
    // A write may land only in part (the disk filled up on the way) and still not report an
    // error: every byte is counted.
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString why = written < 0 ? file.errorString()
                                        : QStringLiteral("%1 of %2 bytes written")
                                              .arg(written)
                                              .arg(bytes.size());
        file.cancelWriting();
        file.commit();
        logFailure(path, why);
        return false;
    }
    if (!commitWholeFile(file))
        return false;
    if (permissions)
        QFile::setPermissions(path, permissions);
    return true;
}

}  // namespace platform
