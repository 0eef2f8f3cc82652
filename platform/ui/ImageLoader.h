#pragma once

// The web image cache: fetches a picture by URL, keeps it in memory and on disk (caches/
// ImageCache through QNetworkDiskCache) and puts it on a label or a button, showing a
// placeholder until it arrives. Only http and https addresses are fetched.
//
//   platform::ImageLoader::shared().setImage(avatarLabel, url, Images::named("默认头像"));
//   platform::ImageLoader::shared().setButtonImage(button, url, placeholder);
//   platform::ImageLoader::shared().load(url, this, [](const QPixmap &pm, bool ok) { ... });
//
// A target asked for a second URL before the first one arrived shows only the second; a
// target that died gets nothing. Results are delivered on the main thread.

#include "platform/core/NetworkAccess.h"

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <functional>

class QAbstractButton;
class QLabel;
class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

namespace platform {

class ImageLoader final : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const QPixmap &pixmap, bool ok)>;

    static ImageLoader &shared();

    void setImage(QLabel *label, const QUrl &url, const QPixmap &placeholder = {},
                  Done done = {});
    void setButtonImage(QAbstractButton *button, const QUrl &url, const QPixmap &placeholder = {},
                        Done done = {});
    // Fetches `url` (memory, then disk, then network) and calls `done` unless `context` died.
    void load(const QUrl &url, QObject *context, Done done);

    // The picture in memory for `url`, null when not there.
    QPixmap cached(const QUrl &url) const;
    void clearMemory();
    void clearDisk();
    qint64 diskCacheSize();
    QString diskCacheFolder() const;

private:
    ImageLoader();
    void setOn(QObject *target, const QUrl &url, const QPixmap &placeholder, Done done,
               std::function<void(QObject *, const QPixmap &)> apply);
    void finished(QNetworkReply *reply);

    struct Waiter {
        QPointer<QObject> context;
        bool hadContext;
        Done done;
    };
    QNetworkAccessManager *makeManager(QObject *owner);
    QNetworkDiskCache *disk();

    // Made when first needed, with its disk cache, and again after the process's end of the
    // network exchanges took it.
    NetworkAccess m_network;
    QCache<QString, QPixmap> m_memory;
    QHash<QString, QList<Waiter>> m_waiting;
};

}  // namespace platform
