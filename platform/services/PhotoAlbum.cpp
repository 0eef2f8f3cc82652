/*
 * Writes a picture into the album folder as a PNG named after the current time to the millisecond,
 * and answers through a callback on a later event-loop turn. saveImage checks the image, then the
 * "device/albumWritable" setting, then whether the folder and file can be written, and keeps only
 * the first failure as a readable error. Every successful path is appended to the shared album's
 * list, oldest first.
 */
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

// A non-empty "device/albumFolder" setting wins over the system Pictures location.
QString PhotoAlbum::folder() const
{
    const QString configured = Config::string(QStringLiteral("device/albumFolder"));
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void PhotoAlbum::saveImage(const QImage &image, QObject *context, SaveDone done)
{
    QString error;
    QString file;
    if (image.isNull()) {
        error = QStringLiteral("没有可以保存的图片");
    } else if (!Config::value(QStringLiteral("device/albumWritable"), true).toBool()) {
        error = QStringLiteral("没有写入相册的权限");
    } else {
        const QString dir = folder();
        file = QDir(dir).filePath(
            QStringLiteral("IMG_%1.png")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmsszzz"))));
        // mkpath also succeeds when the folder already exists, so only a real creation failure
        // reports an error.
        if (!QDir().mkpath(dir))
            error = QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(dir));
        else if (!image.save(file, "PNG"))
            error = QStringLiteral("无法写入 %1").arg(QDir::toNativeSeparators(file));
        else
            m_saved.append(file);
        // On failure the callback receives an empty file next to the error.
        if (!error.isEmpty())
            file.clear();
    }
    if (!error.isEmpty())
        qCInfo(lcUi).noquote() << "album:" << error;
    // hadContext separates "no context given", where `done` always runs, from "context destroyed",
    // where it is skipped; a QPointer alone would look null in both cases.
    const bool hadContext = context != nullptr;
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, [guard, hadContext, error, file, done = std::move(done)] {
        if ((!hadContext || guard) && done)
            done(error, file);
    });
}

}  // namespace platform
