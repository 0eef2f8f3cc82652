#pragma once

// "剪切图片": a dark mask with a clear window over a picture that the teacher moves (drag) and
// zooms (wheel or pinch) under the window; "保存" hands back what the window shows, once, and
// closes the screen. The window is a strip as wide as the screen and half as high (Wide) or a
// square as wide as the screen (Square).
//
//   auto *crop = new PhotoCropScreen;
//   crop->setBaseImage(picked);
//   crop->setTagSource(PhotoCropScreen::Square);
//   connect(crop, &PhotoCropScreen::cropped, this, [](const QImage &cut) { ... });
//   nav->pushViewController(crop, true);

#include "shell/BaseScreen.h"

#include <QAbstractButton>
#include <QImage>

namespace profile {

class CropCanvas;
class CropMask;

class PhotoCropScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    enum Shape { Wide = 1, Square = 2 };

    QString pageName() const override { return QStringLiteral("KWMyPhotoCropViewController"); }

    explicit PhotoCropScreen(QWidget *parent = nullptr);

    void setBaseImage(const QImage &image) { m_baseImage = image; }
    QImage baseImage() const { return m_baseImage; }
    void setTagSource(int shape) { m_tagSource = shape; }
    int tagSource() const { return m_tagSource; }

    // The zoom the picture first shows at (its shorter side spans the screen's width), the
    // bounds of the zoom, and where the picture sits now.
    double defaultZoom() const { return m_defaultZoom; }
    double minimumZoomScale() const;
    double maximumZoomScale() const;
    double zoomScale() const;
    QPointF contentOffset() const;
    QRectF cropFrame() const;
    QWidget *saveButton() const { return m_saveButton; }

    void backToBeforeView() override;
    void clickRightButton(QAbstractButton *button) override;

signals:
    // The part of the screen inside the window, at one pixel per point.
    void cropped(const QImage &image);

protected:
    void viewDidLoad() override;

private:
    QImage m_baseImage;
    int m_tagSource = 0;
    double m_defaultZoom = 1;
    CropCanvas *m_canvas = nullptr;
    CropMask *m_mask = nullptr;
    QAbstractButton *m_saveButton = nullptr;
    bool m_done = false;
};

// The mask over the picture: black at 40 % with the window left clear inside a one-point line
// of white at 60 %. It never takes a touch.
class CropMask : public QWidget
{
    Q_OBJECT
public:
    explicit CropMask(QWidget *parent = nullptr);
    void setFromSourceTag(int shape) { m_fromSourceTag = shape; update(); }
    int fromSourceTag() const { return m_fromSourceTag; }
    // The window in the mask's coordinates; empty for an unknown shape.
    QRectF cropFrame() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_fromSourceTag = 0;
};

}  // namespace profile
