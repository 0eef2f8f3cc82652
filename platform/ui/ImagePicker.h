#pragma once

// The phone's photo library and camera pickers. The library is a chooser in the phone's own
// manner that fills the window (PhotoLibraryPanel: the machine's picture folders as a grid of
// thumbnails, in Chinese); the camera is a capture panel on the window when the machine has a
// camera (Qt Multimedia). Whether the
// teacher allowed the client to use the camera and the photos is device state kept as the
// settings "permissions/camera" and "permissions/photos" (true / false, or "authorized",
// "denied", "restricted", "notDetermined"; default allowed); "device/camera" (true / false)
// says whether a camera exists, otherwise the machine's devices decide.
//
//   auto *picker = new platform::ImagePicker(this);
//   picker->setSourceType(platform::ImagePicker::Source::PhotoLibrary);
//   connect(picker, &platform::ImagePicker::picked, this, [](const QImage &image) { ... });
//   picker->present(view());
//
// A test chooses the answer instead of a dialog: ImagePicker::injectNextPick(image) (or
// injectNextCancel()) before present(); the answer then comes on the next turn of the event
// loop, and nothing is shown.

#include <QImage>
#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

class ImagePicker final : public QObject
{
    Q_OBJECT
public:
    enum class Source { PhotoLibrary, Camera };
    enum class Authorization { NotDetermined, Restricted, Denied, Authorized };

    explicit ImagePicker(QObject *parent = nullptr);
    ~ImagePicker() override;

    static bool isSourceTypeAvailable(Source source);
    static bool isRearCameraAvailable();
    static Authorization cameraAuthorization();
    static Authorization photoLibraryAuthorization();
    // Restricted or denied.
    static bool isRefused(Authorization status);

    void setSourceType(Source source) { m_source = source; }
    Source sourceType() const { return m_source; }
    // The phone offers a square cut after picking; here the picture comes unedited and
    // `edited` stays null, so callers take the original.
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    bool allowsEditing() const { return m_allowsEditing; }

    // Shows the picker on the window of `host`; one of picked() or cancelled() follows.
    void present(QWidget *host);
    // Takes the picker away without an answer.
    void dismiss();
    bool isPresented() const { return m_presented; }

    // Whether movies may be picked besides pictures (the camera records them). A movie comes
    // as the path of its file through pickedMovie(); the file belongs to the person who picked
    // it and is only read.
    void setAllowsMovies(bool allows) { m_allowsMovies = allows; }
    bool allowsMovies() const { return m_allowsMovies; }

    // Tests: what the next presented picker answers.
    static void injectNextPick(const QImage &image);
    static void injectNextMovie(const QString &path);
    static void injectNextCancel();
    static void clearInjected();
    // How many pickers were presented in this process (tests).
    static int presentedCount();

signals:
    void picked(const QImage &original, const QImage &edited);
    void pickedMovie(const QString &path);
    void cancelled();

private:
    void finish(const QImage &image);
    void finishMovie(const QString &path);
    void presentMovies(QWidget *host);
    void presentLibrary(QWidget *host);
    void presentCamera(QWidget *host);

    Source m_source = Source::PhotoLibrary;
    bool m_allowsEditing = false;
    bool m_allowsMovies = false;
    bool m_presented = false;
    QPointer<QWidget> m_ui;
};

}  // namespace platform
