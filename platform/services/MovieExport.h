#pragma once

// The platform's movie export at the highest quality into an MPEG-4 file, as far as the chat
// uses it. Here no encoder is at hand: a movie that already is MPEG-4 is copied as it is, and
// any other answers "preset unavailable", as the phone does for a movie that no preset fits.
// The work runs off the main thread; the answer comes on the main thread.
//
//   platform::MovieExport::exportToMp4(picked, target, this, [](const MovieExport::Result &r) {
//       if (r.status == MovieExport::Status::Completed) send(r.outputPath);
//   });

#include <QObject>
#include <QString>
#include <functional>

namespace platform {

class MovieExport final
{
public:
    enum class Status { Completed, Failed, Cancelled, PresetUnavailable };
    struct Result {
        Status status = Status::Failed;
        QString outputPath;  // set when completed
        QString error;       // set when failed
    };

    // Whether the highest-quality preset can export the movie at `path` (an MPEG-4 file here).
    static bool presetAvailable(const QString &path);
    // Exports `input` to `output`, which must not exist yet (an existing file is never
    // replaced: that answers Failed). `done` runs on the main thread unless `context` died.
    static void exportToMp4(const QString &input, const QString &output, QObject *context,
                            std::function<void(const Result &)> done);
};

}  // namespace platform
