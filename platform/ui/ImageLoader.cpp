/*
 * Serves pictures by URL from a memory QCache keyed by the URL string, or else through a network
 * manager whose disk cache is asked first. Callers for the same URL share one fetch: load() queues
 * each in m_waiting and only the first sends a request, and finished() takes the whole list,
 * decodes once, stores the picture in memory and calls each caller whose context still lives.
 * setOn() tags a target with its URL, so setImage() and setButtonImage() drop answers meant for an
 * older URL.
 */
#include "platform/ui/ImageLoader.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"

#include <QAbstractButton>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace platform {

namespace {
// The URL last asked for a target, kept as a dynamic property so the callback in setOn can tell a
// stale answer from the current one.
constexpr const char *kUrlProperty = "kwImageUrl";
constexpr qint64 kDiskBytes = 64 * 1024 * 1024;
}  // namespace

ImageLoader &ImageLoader::shared()
{
    static ImageLoader *loader = new ImageLoader;
    return *loader;
}

ImageLoader::ImageLoader()
    : m_network(this, [this](QObject *owner) { return makeManager(owner); })
{
    // Costs are bytes at four per pixel (see finished), so about 32 MiB of decoded pictures stay
    // before the least recently used are evicted.
    m_memory.setMaxCost(32 * 1024 * 1024);
}

QNetworkAccessManager *ImageLoader::makeManager(QObject *owner)
{
    auto *manager = new QNetworkAccessManager(owner);
    // The disk cache is a child of the manager, so each manager built here gets its own cache on
    // the same folder.
    auto *disk = new QNetworkDiskCache(manager);
    disk->setCacheDirectory(diskCacheFolder());
    disk->setMaximumCacheSize(kDiskBytes);
    manager->setCache(disk);
    connect(manager, &QNetworkAccessManager::finished, this, &ImageLoader::finished);
    // Its pictures on their way went with it: a later ask for one of them fetches it anew.
    connect(manager, &QObject::destroyed, this, [this] { m_waiting.clear(); });
    return manager;
}

QNetworkDiskCache *ImageLoader::disk()
{
    // The cast holds because every manager comes from makeManager, which sets a QNetworkDiskCache
    // on it.
    return static_cast<QNetworkDiskCache *>(m_network->cache());
}

QString ImageLoader::diskCacheFolder() const
{
    return AppPaths::ensureDir(AppPaths::caches() + QStringLiteral("/ImageCache"));
}

QPixmap ImageLoader::cached(const QUrl &url) const
{
    // Only memory is looked at; a picture that is only on disk gives a null pixmap here.
    if (const QPixmap *pm = m_memory.object(url.toString()))
        return *pm;
    return {};
}

void ImageLoader::clearMemory() { m_memory.clear(); }

void ImageLoader::clearDisk() { disk()->clear(); }

qint64 ImageLoader::diskCacheSize() { return disk()->cacheSize(); }

void ImageLoader::load(const QUrl &url, QObject *context, Done done)
{
    const QString key = url.toString();
    if (const QPixmap *pm = m_memory.object(key)) {
        const QPixmap copy = *pm;
        QPointer<QObject> guard = context;
        // A null context means call regardless; a non-null one that has since died makes the guard
        // null and skips the call.
        const bool hadContext = context != nullptr;
        // Always later, never inside the caller, as a network answer would come.
        QMetaObject::invokeMethod(
            this,
            [guard, hadContext, done, copy] {
                if ((!hadContext || guard) && done)
                    done(copy, true);
            },
            Qt::QueuedConnection);
        return;
    }
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!web || url.host().isEmpty()) {
        QPointer<QObject> guard = context;
        const bool hadContext = context != nullptr;
        QMetaObject::invokeMethod(
            this,
            [guard, hadContext, done] {
                if ((!hadContext || guard) && done)
                    done({}, false);
            },
            Qt::QueuedConnection);
        return;
    }
    // The entry is created empty on first use; its size tells whether a fetch is already under
    // way.
    auto &waiters = m_waiting[key];
    waiters.append({context, context != nullptr, std::move(done)});
    if (waiters.size() > 1)
        return;  // already on its way
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // After 30 s without data the transfer aborts, the reply ends with an error, and every waiter
    // gets ok false.
    request.setTransferTimeout(30000);
    m_network->get(request);
}

void ImageLoader::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    const QString key = reply->request().url().toString();
    // Taking the list means a load() for the same URL made from a callback below starts a new
    // fetch instead of joining a finished one.
    const QList<Waiter> waiters = m_waiting.take(key);
    QPixmap pm;
    if (reply->error() == QNetworkReply::NoError)
        pm.loadFromData(reply->readAll());
    const bool ok = !pm.isNull();
    if (ok)
        m_memory.insert(key, new QPixmap(pm), int(std::min<qint64>(pm.width() * pm.height() * 4, INT_MAX)));
    else
        qCDebug(lcUi) << "image not loaded:" << key << reply->errorString();
    for (const Waiter &w : waiters) {
        if ((!w.hadContext || w.context) && w.done)
            w.done(pm, ok);
    }
}

void ImageLoader::setOn(QObject *target, const QUrl &url, const QPixmap &placeholder, Done done,
                        std::function<void(QObject *, const QPixmap &)> apply)
{
    if (!target)
        return;
    target->setProperty(kUrlProperty, url);
    // A null placeholder leaves whatever the target showed until the answer comes.
    if (!placeholder.isNull())
        apply(target, placeholder);
    QPointer<QObject> guard = target;
    load(url, target, [guard, url, done, apply](const QPixmap &pm, bool ok) {
        // A newer address asked for this target meanwhile: this answer is stale.
        if (!guard || guard->property(kUrlProperty).toUrl() != url)
            return;
        // On failure the placeholder stays; done still hears about it.
        if (ok)
            apply(guard, pm);
        if (done)
            done(pm, ok);
    });
}

void ImageLoader::setImage(QLabel *label, const QUrl &url, const QPixmap &placeholder, Done done)
{
    setOn(label, url, placeholder, std::move(done), [](QObject *t, const QPixmap &pm) {
        static_cast<QLabel *>(t)->setPixmap(pm);
    });
}

void ImageLoader::setButtonImage(QAbstractButton *button, const QUrl &url,
                                 const QPixmap &placeholder, Done done)
{
    setOn(button, url, placeholder, std::move(done), [](QObject *t, const QPixmap &pm) {
        static_cast<QAbstractButton *>(t)->setIcon(QIcon(pm));
    });
}

}  // namespace platform
