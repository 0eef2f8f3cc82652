/*
 * Turns camera frames into what the call manager takes. toPlanar copies the bi-planar frame into
 * packed planar 4:2:0, and rotateClockwise turns all three planes a quarter turn.
 * LocalVideoPipeline runs both on the capture thread into two buffers it keeps for the whole call,
 * and hands the result on while the call is connected. Every frame that can be locked also becomes
 * the preview image, kept under a mutex for other threads.
 */
#include "messaging/CallVideo.h"

#include <QMutexLocker>
#include <cstring>

namespace messaging {

namespace callVideo {

int planarSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // 640 × 480 gives 307200 + 2 × 320 × 240 = 460800. For 641 × 481, the luma keeps the odd
    // column and row while each chroma plane is still 320 × 240.
    return width * height + 2 * (width / 2) * (height / 2);
}

bool toPlanar(const platform::CameraFrame &f, quint8 *out)
{
    const int w = f.width;
    const int h = f.height;
    const int cw = w / 2;
    const int ch = h / 2;
    // The last luma row needs only w bytes, not a full stride. With a stride of 704, w 640 and h
    // 480, the plane must hold 704 × 479 + 640 bytes.
    if (w <= 0 || h <= 0 || f.lumaBytesPerRow < w || f.luma.size() < qsizetype(f.lumaBytesPerRow) * (h - 1) + w)
        return false;
    // A frame one row high has no chroma rows, so no chroma is checked.
    if (ch > 0 && (f.chromaBytesPerRow < 2 * cw ||
                   f.chroma.size() < qsizetype(f.chromaBytesPerRow) * (ch - 1) + 2 * cw))
        return false;
    const auto *luma = reinterpret_cast<const quint8 *>(f.luma.constData());
    for (int y = 0; y < h; ++y)
        std::memcpy(out + y * w, luma + y * f.lumaBytesPerRow, size_t(w));
    quint8 *u = out + w * h;
    quint8 *v = u + cw * ch;
    const auto *chroma = reinterpret_cast<const quint8 *>(f.chroma.constData());
    for (int y = 0; y < ch; ++y) {
        const quint8 *row = chroma + y * f.chromaBytesPerRow;
        for (int x = 0; x < cw; ++x) {
            // Each chroma row holds Cb, Cr pairs: the even bytes go to U and the odd bytes to V.
            u[y * cw + x] = row[2 * x];
            v[y * cw + x] = row[2 * x + 1];
        }
    }
    return true;
}

namespace {

// One plane of w × h turned clockwise: h bytes per row, w rows.
void rotatePlane(const quint8 *src, int w, int h, quint8 *dst)
{
    for (int x = 0; x < w; ++x) {
        // Source column x becomes destination row x, read from the bottom row up. A 2 × 2 plane
        // ab/cd becomes ca/db.
        quint8 *row = dst + x * h;
        for (int j = 0; j < h; ++j)
            row[j] = src[(h - 1 - j) * w + x];
    }
}

}  // namespace

void rotateClockwise(const quint8 *src, int width, int height, quint8 *dst)
{
    const int cw = width / 2;
    const int ch = height / 2;
    rotatePlane(src, width, height, dst);
    const int luma = width * height;
    // The offsets match planarSize: both layouts start the chroma after w·h luma bytes, and each
    // chroma plane has cw·ch bytes.
    rotatePlane(src + luma, cw, ch, dst + luma);
    rotatePlane(src + luma + cw * ch, cw, ch, dst + luma + cw * ch);
}

}  // namespace callVideo

void LocalVideoPipeline::handleFrame(const platform::CameraFrame &frame)
{
    if (m_connected.load() && frame.lockable) {
        const size_t size = size_t(callVideo::planarSize(frame.width, frame.height));
        if (size > 0) {
            // The buffers follow the frame's size; the same size reuses them.
            if (m_planar.size() != size) {
                m_planar.assign(size, 0);
                m_rotated.assign(size, 0);
            }
            if (callVideo::toPlanar(frame, m_planar.data())) {
                callVideo::rotateClockwise(m_planar.data(), frame.width, frame.height,
                                           m_rotated.data());
                m_calls.processPreviewData(reinterpret_cast<const char *>(m_rotated.data()),
                                           frame.width, frame.height);
                // Counts only frames that converted and were handed on.
                m_sent.fetch_add(1);
            }
        }
    }
    if (frame.lockable) {
        // The picture is built outside the lock, so the lock is held only for the assignment.
        QImage preview = frame.toImage();
        QMutexLocker lock(&m_previewMutex);
        m_preview = std::move(preview);
    }
    // Runs for every frame, including frames that were not sent.
    if (m_seen)
        m_seen();
}

QImage LocalVideoPipeline::latestPreview() const
{
    QMutexLocker lock(&m_previewMutex);
    return m_preview;
}

}  // namespace messaging
