#pragma once

// The platform's full-screen photo browser: pictures (or picture addresses) shown one at a
// time on black, with arrows, the place ("2 / 3"), an action button that saves the picture to
// the album (and says where it went, or why not), and "完成". It is a screen presented over
// the window's root; a tap on "完成" dismisses it. One browser may be shown again and again
// with new pictures.
//
//   auto *browser = new platform::PhotoBrowser;
//   browser->setPhotos({platform::PhotoBrowser::Photo::fromImage(picture)});
//   root->presentViewController(browser, true);

#include "platform/ui/ViewController.h"

#include <QImage>
#include <QList>
#include <QUrl>

class QLabel;
class QPushButton;

namespace platform {

class PhotoBrowser final : public ViewController
{
    Q_OBJECT
public:
    struct Photo {
        QImage image;
        QUrl url;  // when there is no image yet: loaded on first show
        static Photo fromImage(const QImage &image) { return {image, {}}; }
        static Photo fromUrl(const QUrl &url) { return {{}, url}; }
    };

    explicit PhotoBrowser(QWidget *parent = nullptr);

    void setPhotos(const QList<Photo> &photos);
    const QList<Photo> &photos() const { return m_photos; }
    // Shows the photos from the first again.
    void reloadData();
    int currentIndex() const { return m_index; }
    void setCurrentPhotoIndex(int index);
    // The action button: saves the picture on screen to the album and says where it went, or
    // why it could not be saved.
    void saveCurrent();

    QPushButton *doneButton() const { return m_done; }
    QPushButton *actionButton() const { return m_action; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *previousButton() const { return m_previous; }
    QLabel *pictureLabel() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCurrent();

    QList<Photo> m_photos;
    int m_index = 0;
    QLabel *m_picture;
    QLabel *m_place;
    QPushButton *m_done;
    QPushButton *m_action;
    QPushButton *m_previous;
    QPushButton *m_next;
};

}  // namespace platform
