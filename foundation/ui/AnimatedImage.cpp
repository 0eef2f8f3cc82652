/*
 * Decodes every frame of an image file up front and steps through them on a 50 ms timer owned by
 * the widget. Each step repaints the current frame scaled to the whole widget rect.
 */
#include "foundation/ui/AnimatedImage.h"

#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace foundation::ui {

AnimatedImage::AnimatedImage(const QRect &frame, const QString &filePath, QWidget *parent)
    : BaseWidget(frame, parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QImageReader reader(filePath);
    if (reader.canRead()) {
        // Decoded once: the picture is small and the timer reads a frame every 50 ms.
        for (QImage img = reader.read(); !img.isNull(); img = reader.read())
            m_frames.append(img);
    }
    m_count = unsigned(m_frames.size());
    m_timer = new QTimer(this);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &AnimatedImage::play);
    m_timer->start();
    // Shows a frame before the first tick. Because play() increments first, with two or more
    // frames the first one shown is index 1.
    play();
}

void AnimatedImage::play()
{
    ++m_index;
    // With no frames m_current stays null and paintEvent draws nothing.
    if (m_count > 0) {
        m_index %= m_count;
        m_current = m_frames.at(int(m_index));
    }
    update();
}

void AnimatedImage::stopGif()
{
    if (!m_timer)
        return;
    m_timer->stop();
    m_timer->deleteLater();
    // Clearing the pointer makes isPlaying false and a second call do nothing.
    m_timer = nullptr;
}

void AnimatedImage::paintEvent(QPaintEvent *)
{
    if (m_current.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_current);
}

}  // namespace foundation::ui
