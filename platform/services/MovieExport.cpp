/*
 * Checks whether a file looks like MPEG-4 by the type of its first box, and exports by copying it
 * unchanged on a pool thread. The outcome is posted back to the main thread and handed to the
 * callback only if the context object still lives.
 */
#include "platform/services/MovieExport.h"

#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

namespace platform {

bool MovieExport::presetAvailable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An ISO media file starts with a box whose type is "ftyp".
    const QByteArray head = file.read(12);
    // The first box's type follows its four-byte size, so it sits at bytes 4 to 7; a file shorter
    // than eight bytes fails.
    return head.size() >= 8 && head.mid(4, 4) == "ftyp";
}

void MovieExport::exportToMp4(const QString &input, const QString &output, QObject *context,
                              std::function<void(const Result &)> done)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([input, output, guard, done = std::move(done)] {
        Result result;
        if (!presetAvailable(input)) {
            result.status = Status::PresetUnavailable;
        } else if (QFileInfo::exists(output) || QFileInfo(input) == QFileInfo(output)) {
            result.status = Status::Failed;
            result.error = QStringLiteral("the output file exists");
        } else if (!QFile::copy(input, output)) {
            result.status = Status::Failed;
            result.error = QStringLiteral("cannot write the output file");
        } else {
            result.status = Status::Completed;
            result.outputPath = output;
        }
        runOnMain([guard, done, result] {
            if (guard && done)
                done(result);
        });
    });
}

}  // namespace platform
