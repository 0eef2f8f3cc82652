#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

class QSaveFile;

namespace platform {

// Replaces the file at `path` with `bytes`, all or nothing: the bytes go to a temporary file
// beside it, which takes the old file's place only once every byte has been written and
// flushed. On a full disk (or any failed or short write) the temporary file is removed, the
// old file stays exactly as it was, one line is logged (the path and the reason, never the
// bytes) and the answer is false. `permissions`, when given, are set on the new file.
bool writeWholeFile(const QString &path, const QByteArray &bytes,
                    QFileDevice::Permissions permissions = {});

// Ends a QSaveFile written piece by piece (each piece's write already checked by the caller):
// flushes what is buffered and commits only if that succeeded. Without the flush checked first,
// a buffered tail the disk refused would still be renamed over the old file, cut short or empty.
// On failure the temporary file is dropped, one line is logged, and the answer is false.
bool commitWholeFile(QSaveFile &file);

}  // namespace platform
