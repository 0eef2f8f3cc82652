#pragma once

// Plays an animated picture frame by frame, one frame every 0.05 s, looping for ever. The
// timer keeps running until stopGif(): every owner calls it before throwing the view away.
//
//   auto *gif = new AnimatedImage(QRect(10, 0, 70, 70), platform::AppPaths::bundleResource(
//                                                       "loading", "gif"), container);
//   gif->stopGif();   // stays on the frame shown last
//
// A file that cannot be opened leaves the view empty; the timer ticks and nothing fails.

#include "foundation/ui/BaseWidget.h"

#include <QImage>
#include <QList>

class QTimer;

namespace foundation::ui {

class AnimatedImage : public BaseWidget
{
    Q_OBJECT
public:
    AnimatedImage(const QRect &frame, const QString &filePath, QWidget *parent = nullptr);

    // One step: the next frame (index + 1, modulo the frame count) becomes the content.
    void play();
    void stopGif();

    unsigned count() const { return m_count; }
    unsigned index() const { return m_index; }
    bool isPlaying() const { return m_timer != nullptr; }
    QImage currentFrame() const { return m_current; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QImage> m_frames;
    unsigned m_count = 0;
    unsigned m_index = 0;
    QImage m_current;
    QTimer *m_timer = nullptr;
};

}  // namespace foundation::ui
