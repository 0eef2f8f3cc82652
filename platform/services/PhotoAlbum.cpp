#include "platform/services/PhotoAlbum.h"

#include "platform/core/Config.h"
#include "platform/core/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace platform {

PhotoAlbum &PhotoAlbum::shared()
{
    static PhotoAlbum album;
    return album;
}

QString PhotoAlbum::folder() const
{
    const QString configured = Config::string(QStringLiteral("device/albumFolder"));
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void PhotoAlbum::saveImage(const QImage &image, QObject *context,
                           std::function<void(const QString &error)> done)
{
    QString error;
    if (image.isNull()) {
        error = QStringLiteral("no picture to save");
    } else if (!Config::value(QStringLiteral("device/albumWritable"), true).toBool()) {
        error = QStringLiteral("the album refuses writing");
    } else {
        const QString dir = folder();
        const QString file = QDir(dir).filePath(
            QStringLiteral("IMG_%1.png")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmsszzz"))));
        if (!QDir().mkpath(dir) || !image.save(file, "PNG"))
            error = QStringLiteral("could not write %1").arg(file);
        else
            m_saved.append(file);
    }
    if (!error.isEmpty())
        qCInfo(lcUi).noquote() << "album:" << error;
    const bool hadContext = context != nullptr;
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, [guard, hadContext, error, done = std::move(done)] {
        if ((!hadContext || guard) && done)
            done(error);
    });
}

}  // namespace platform
