/*
 * A full-screen browser on black that shows one photo of a list at a time. showCurrent is the one
 * place that refreshes the place label, the arrows and the picture; it runs on a change of index,
 * on reloadData and on every resize. setPhotos only stores the list, so it shows at the next of
 * these. A photo given only by address is fetched through ImageLoader, stored back into the list,
 * and drawn only if it is still the current one. Saving hands the current image to PhotoAlbum and
 * reports the outcome in an alert.
 */
#include "platform/ui/PhotoBrowser.h"

#include "platform/services/PhotoAlbum.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImageLoader.h"

#include <QDir>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace platform {

namespace {

// A flat white text button 44 high for the browser's bars; a disabled one turns grey, as an arrow
// does at either end of the list.
QPushButton *barButton(const QString &title, QWidget *parent)
{
    auto *b = new QPushButton(title, parent);
    b->setAccessibleName(title);
    b->setFlat(true);
    b->setFixedHeight(44);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; "
                                    "border: none; font-size: 16px; padding: 0 12px; }"
                                    "QPushButton:disabled { color: #555555; }"));
    return b;
}

}  // namespace

PhotoBrowser::PhotoBrowser(QWidget *parent) : ViewController(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    auto *top = new QHBoxLayout;
    m_place = new QLabel(this);
    m_place->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    m_done = barButton(QStringLiteral("完成"), this);
    top->addStretch();
    top->addWidget(m_place);
    top->addStretch();
    top->addWidget(m_done);
    column->addLayout(top);
    m_picture = new QLabel(this);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setAccessibleName(QStringLiteral("图片"));
    column->addWidget(m_picture, 1);
    auto *bottom = new QHBoxLayout;
    m_action = barButton(QStringLiteral("保存"), this);
    m_previous = barButton(QStringLiteral("‹"), this);
    m_previous->setAccessibleName(QStringLiteral("上一张"));
    m_next = barButton(QStringLiteral("›"), this);
    m_next->setAccessibleName(QStringLiteral("下一张"));
    bottom->addWidget(m_action);
    bottom->addStretch();
    bottom->addWidget(m_previous);
    bottom->addWidget(m_next);
    column->addLayout(bottom);

    connect(m_done, &QPushButton::clicked, this, [this] { dismissViewController(true); });
    // Each arrow steps by one; setCurrentPhotoIndex rejects a step out of range, so "previous" at
    // index 0 asks for -1 and nothing changes.
    connect(m_previous, &QPushButton::clicked, this,
            [this] { setCurrentPhotoIndex(m_index - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { setCurrentPhotoIndex(m_index + 1); });
    connect(m_action, &QPushButton::clicked, this, &PhotoBrowser::saveCurrent);
}

void PhotoBrowser::saveCurrent()
{
    // A picture still on its way saves nothing: the album says so, like any other failure.
    const QImage picture = m_index < m_photos.size() ? m_photos[m_index].image : QImage();
    // The button stays off until the album answers, so a second tap cannot start another save of
    // the same picture.
    m_action->setEnabled(false);
    // The browser may be gone before the album answers; the guarded pointer then turns the
    // callback into nothing.
    QPointer<PhotoBrowser> self(this);
    PhotoAlbum::shared().saveImage(picture, this, [self](const QString &error, const QString &file) {
        if (!self)
            return;
        self->m_action->setEnabled(true);
        // Where the picture went, with the home folder written short, or why it did not.
        QString where = QDir::toNativeSeparators(file);
        const QString home = QDir::toNativeSeparators(QDir::homePath());
        // The trailing separator keeps a sibling folder from matching: with home /h/u,
        // /h/u/Pictures/a.png becomes ~/Pictures/a.png, while /h/user2/a.png stays as it is.
        if (!home.isEmpty() && where.startsWith(home + QDir::separator()))
            where = QStringLiteral("~") + where.mid(home.size());
        const QString message = error.isEmpty()
                                    ? QStringLiteral("保存图片成功\n已保存到 %1").arg(where)
                                    : QStringLiteral("保存图片失败\n%1").arg(error);
        auto *alert = new AlertController(QString(), message);
        alert->addButton(QStringLiteral("确定"));
        alert->show(self);
    });
}

void PhotoBrowser::setPhotos(const QList<Photo> &photos)
{
    // The index goes back to the first photo, but nothing is redrawn until showCurrent next runs.
    m_photos = photos;
    m_index = 0;
}

void PhotoBrowser::reloadData()
{
    m_index = 0;
    showCurrent();
}

void PhotoBrowser::setCurrentPhotoIndex(int index)
{
    // Also rejects every index when the list is empty.
    if (index < 0 || index >= m_photos.size())
        return;
    m_index = index;
    showCurrent();
}

void PhotoBrowser::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // Rescales the picture to the label's new size.
    showCurrent();
}

void PhotoBrowser::showCurrent()
{
    const int count = int(m_photos.size());
    // The place shows only for two or more photos: index 1 of 3 reads "2 / 3".
    m_place->setText(count > 1 ? QStringLiteral("%1 / %2").arg(m_index + 1).arg(count) : QString());
    m_previous->setEnabled(m_index > 0);
    m_next->setEnabled(m_index + 1 < count);
    // An empty list leaves the index at 0, which is past the end, so the picture is cleared.
    if (m_index >= count) {
        m_picture->clear();
        return;
    }
    Photo &photo = m_photos[m_index];
    // With no image yet but an address, a load starts and the picture stays blank until it
    // arrives.
    if (photo.image.isNull() && photo.url.isValid()) {
        const int index = m_index;
        const QUrl url = photo.url;
        ImageLoader::shared().load(url, this, [this, index, url](const QPixmap &pm, bool ok) {
            // A failed load is dropped, and so is one whose photo is gone or now has another
            // address because the list was replaced meanwhile.
            if (!ok || index >= m_photos.size() || m_photos[index].url != url)
                return;
            m_photos[index].image = pm.toImage();
            // The image is kept either way, but drawn only if that photo is still on screen.
            if (m_index == index)
                showCurrent();
        });
        m_picture->clear();
        return;
    }
    // Before layout gives the label a size, 375 by 560 is used.
    const QSize area = m_picture->size().isEmpty() ? QSize(375, 560) : m_picture->size();
    m_picture->setPixmap(QPixmap::fromImage(photo.image).scaled(area, Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation));
}

}  // namespace platform
