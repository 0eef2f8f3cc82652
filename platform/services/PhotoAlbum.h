#pragma once

// The phone's photo album writer: a picture saved to the album becomes a PNG file in the album
// folder (the setting "device/albumFolder", else the user's Pictures folder). The answer comes
// later, on the main thread, with an empty error on success. A picture that is empty, an album
// that refuses writing (the setting "device/albumWritable" false) or a failed write answer
// with an error.
//
//   platform::PhotoAlbum::shared().saveImage(picture, this, [](const QString &error) {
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
    void saveImage(const QImage &image, QObject *context, std::function<void(const QString &error)> done);

    QString folder() const;
    // Files this run saved, oldest first.
    QStringList savedFiles() const { return m_saved; }
    void resetForTesting() { m_saved.clear(); }

private:
    QStringList m_saved;
};

}  // namespace platform
