/*
 * Shows a picture or movie chooser and turns its outcome into the signals picked, pickedMovie or
 * cancelled. present() sets m_presented and opens the library panel, the camera panel or the movie
 * chooser; finish() and finishMovie() clear m_presented before signalling, so a later answer from
 * the same panel is ignored. dismiss() takes the panel away without a signal. An injected answer
 * in g_injected replaces the panel for the next present() and is used up by it; permissions and
 * camera presence come from Config.
 */
#include "platform/ui/ImagePicker.h"

#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/device/MediaBackend.h"
#include "platform/ui/PhotoLibraryPanel.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Window.h"

#include <QImageReader>
#include <QTimer>
#include <optional>

namespace platform {

namespace {

struct Injected
{
    // Null image with an empty movie means cancel; a non-empty movie wins over the image.
    QImage image;  // null: cancelled (unless a movie)
    QString movie;
};
// Shared by every instance: whichever picker presents next takes it.
std::optional<Injected> g_injected;
// Counts every present() that went ahead, injected ones included; a present() while already
// showing is not counted.
int g_presented = 0;

ImagePicker::Authorization authorizationSetting(const QString &key)
{
    const QVariant v = Config::value(key, true);
    // The default true reads as "true" and so Authorized; " Denied " trims and lowers to "denied";
    // unknown text such as "yes" also gives Authorized.
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("denied") || text == QLatin1String("false") ||
        text == QLatin1String("0"))
        return ImagePicker::Authorization::Denied;
    if (text == QLatin1String("restricted"))
        return ImagePicker::Authorization::Restricted;
    if (text == QLatin1String("notdetermined"))
        return ImagePicker::Authorization::NotDetermined;
    return ImagePicker::Authorization::Authorized;
}

}  // namespace

ImagePicker::ImagePicker(QObject *parent) : QObject(parent) {}

ImagePicker::~ImagePicker() { dismiss(); }

bool ImagePicker::isSourceTypeAvailable(Source source)
{
    if (source == Source::PhotoLibrary)
        return true;
    return isRearCameraAvailable();
}

bool ImagePicker::isRearCameraAvailable()
{
    const QVariant set = Config::value(QStringLiteral("device/camera"));
    // A non-empty setting wins: "no", "false" or "0" mean no camera, any other text means one;
    // otherwise the media backend decides.
    if (set.isValid() && !set.toString().isEmpty()) {
        const QString text = set.toString().trimmed().toLower();
        return !(text == QLatin1String("false") || text == QLatin1String("0") ||
                 text == QLatin1String("no"));
    }
    const media::Backend *media = media::backend();
    return media && media->hasCamera();
}

ImagePicker::Authorization ImagePicker::cameraAuthorization()
{
    return authorizationSetting(QStringLiteral("permissions/camera"));
}

ImagePicker::Authorization ImagePicker::photoLibraryAuthorization()
{
    return authorizationSetting(QStringLiteral("permissions/photos"));
}

bool ImagePicker::isRefused(Authorization status)
{
    return status == Authorization::Restricted || status == Authorization::Denied;
}

void ImagePicker::injectNextPick(const QImage &image) { g_injected = Injected{image, QString()}; }

void ImagePicker::injectNextMovie(const QString &path) { g_injected = Injected{QImage(), path}; }

void ImagePicker::injectNextCancel() { g_injected = Injected{QImage(), QString()}; }

void ImagePicker::clearInjected() { g_injected.reset(); }

int ImagePicker::presentedCount() { return g_presented; }

void ImagePicker::present(QWidget *host)
{
    if (m_presented)
        return;
    m_presented = true;
    ++g_presented;
    if (g_injected) {
        const QImage image = g_injected->image;
        const QString movie = g_injected->movie;
        // Reset before the timer, so one injection answers exactly one present().
        g_injected.reset();
        QPointer<ImagePicker> self(this);
        QTimer::singleShot(0, this, [self, image, movie] {
            // The answer comes on a later event-loop turn; dismiss() may have run meanwhile, which
            // clears m_presented and drops it.
            if (!self || !self->m_presented)
                return;
            if (!movie.isEmpty())
                self->finishMovie(movie);
            else
                self->finish(image);
        });
        return;
    }
    // Without a camera, the camera's movies are files the person chooses.
    if (m_source == Source::Camera && m_allowsMovies && !isRearCameraAvailable())
        presentMovies(host);
    else if (m_source == Source::Camera)
        presentCamera(host);
    else
        presentLibrary(host);
}

namespace {

// The library panel over the whole window of `host` (the key window without one).
PhotoLibraryPanel *presentPhotoLibraryPanel(PhotoLibraryPanel::Kind kind, QWidget *host)
{
    auto *panel = new PhotoLibraryPanel(kind);
    PopupPresenter::present(panel, true, false, qobject_cast<Window *>(host ? host->window() : nullptr));
    return panel;
}

}  // namespace

void ImagePicker::presentLibrary(QWidget *host)
{
    PhotoLibraryPanel *panel = presentPhotoLibraryPanel(PhotoLibraryPanel::Kind::Pictures, host);
    m_ui = panel;
    QPointer<ImagePicker> self(this);
    connect(panel, &PhotoLibraryPanel::chosen, this, [self](const QString &file) {
        if (!self)
            return;
        QImageReader reader(file);
        // Applies the file's orientation metadata, so a photo taken sideways comes upright; a file
        // that is not a picture gives a null image, which finish() reports as cancelled.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull())
            qCWarning(lcUi) << "the picked file is not a picture:" << reader.errorString();
        self->finish(image);
    });
    connect(panel, &PhotoLibraryPanel::cancelled, this, [self] {
        // A cancel that comes after an answer was already given finds m_presented false and is
        // dropped.
        if (self && self->m_presented)
            self->finish(QImage());
    });
}

void ImagePicker::presentCamera(QWidget *host)
{
    QPointer<ImagePicker> self(this);
    const media::Backend *media = media::backend();
    // With no media backend the camera answers as cancelled on the next turn, never inside
    // present().
    if (!media) {
        // Answered later, as a picture taken would be.
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_presented)
                self->finish(QImage());
        });
        return;
    }
    QWidget *panel = media->cameraPanel([self](const QImage &image) {
        // A null image from the camera panel becomes cancelled in finish().
        if (self)
            self->finish(image);
    });
    m_ui = panel;
    Q_UNUSED(host);
    PopupPresenter::present(panel, true);
}

void ImagePicker::presentMovies(QWidget *host)
{
    PhotoLibraryPanel *panel = presentPhotoLibraryPanel(PhotoLibraryPanel::Kind::Movies, host);
    m_ui = panel;
    QPointer<ImagePicker> self(this);
    connect(panel, &PhotoLibraryPanel::chosen, this, [self](const QString &file) {
        if (self)
            self->finishMovie(file);
    });
    connect(panel, &PhotoLibraryPanel::cancelled, this, [self] {
        if (self && self->m_presented)
            self->finish(QImage());
    });
}

void ImagePicker::finishMovie(const QString &path)
{
    if (!m_presented)
        return;
    // Cleared before the panel is dismissed, so a cancelled signal the panel sends while going
    // away is ignored by the handlers above.
    m_presented = false;
    QPointer<QWidget> ui = m_ui;
    // m_ui is cleared first so it never points at a panel already handed to dismiss.
    m_ui = nullptr;
    if (ui)
        PopupPresenter::dismiss(ui, true);
    emit pickedMovie(path);
}

void ImagePicker::finish(const QImage &image)
{
    if (!m_presented)
        return;
    m_presented = false;
    QPointer<QWidget> ui = m_ui;
    m_ui = nullptr;
    if (ui)
        PopupPresenter::dismiss(ui, true);
    // The edited image is always null; callers take the original.
    if (image.isNull())
        emit cancelled();
    else
        emit picked(image, QImage());
}

void ImagePicker::dismiss()
{
    // Emits nothing; the destructor relies on this to take a showing panel away silently.
    if (!m_presented)
        return;
    m_presented = false;
    QPointer<QWidget> ui = m_ui;
    m_ui = nullptr;
    if (ui)
        PopupPresenter::dismiss(ui, false);
}

}  // namespace platform
