#pragma once

// The phone's photo album writer: a picture saved to the album becomes a PNG file in the album
// folder (the setting "device/albumFolder", else the user's Pictures folder). The answer comes
// later, on the main thread: an empty error and the file written on success; otherwise why it
// failed, in words a person can read (an empty picture, an album that refuses writing — the
// setting "device/albumWritable" false — or a folder or file that cannot be written).
//
//   platform::PhotoAlbum::shared().saveImage(picture, this,
//                                            [](const QString &error, const QString &file) {
//       showAlert(error.isEmpty() ? "保存图片成功" : "保存图片失败");
//   });

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class PhotoAlbum final
{
public:
    static PhotoAlbum &shared();

    // `done` runs unless `context` (when given) has gone by then.
    using SaveDone = std::function<void(const QString &error, const QString &file)>;
    void saveImage(const QImage &image, QObject *context, SaveDone done);

    QString folder() const;
    // Files this run saved, oldest first.
    QStringList savedFiles() const { return m_saved; }
    void resetForTesting() { m_saved.clear(); }

private:
    QStringList m_saved;
};

}  // namespace platform
