#pragma once

// The loading overlay a screen lays over its content while a request runs: white at 50 %
// with the animated "loading" picture and "正在加载中..." in a 90-point box that sits in the
// middle of the area below a 44-point bar.
//
//   auto *loading = new LoadingOverlay(QRect(QPoint(), platform::Device::screenSizePoints()));
//   loading->setParent(view); loading->show();            // when the request starts
//   loading->gifView()->stopGif(); loading->deleteLater(); // when it ends, either way
//
// showLoading(view) / hideLoading(view) put a like overlay on any view and take it away.

#include "foundation/ui/BaseWidget.h"

#include <QPointer>

class QLabel;

namespace foundation::ui {

class AnimatedImage;

class LoadingOverlay : public BaseWidget
{
    Q_OBJECT
public:
    explicit LoadingOverlay(const QRect &frame, QWidget *parent = nullptr);

    AnimatedImage *gifView() const { return m_gifView; }
    QLabel *tapLabel() const { return m_tapLabel; }
    QWidget *imageView() const { return m_imageView; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void createViews();

    QWidget *m_imageView = nullptr;
    AnimatedImage *m_gifView = nullptr;
    QLabel *m_tapLabel = nullptr;
};

// The overlay of showLoading: the receiver's size, white at 50 %, in front of its other
// children and following its size; a second showLoading adds another and remembers that one.
void showLoading(QWidget *view);
// Stops the remembered picture and removes the remembered overlay; nothing when none.
void hideLoading(QWidget *view);
// The overlay showLoading put on `view`, if it is still there.
QWidget *loadingOverlay(QWidget *view);

}  // namespace foundation::ui
