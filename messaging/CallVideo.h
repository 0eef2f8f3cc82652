#pragma once

// The teacher's camera in a video call: every frame of the front camera (bi-planar 4:2:0 with
// padded rows) becomes planar 4:2:0 ("I420": luma, then U, then V, rows packed), is turned a
// quarter turn clockwise and goes to the call manager with the camera's own width and height.
//
// Frames arrive on the capture thread; only frames of a connected call are handled. The
// conversion reuses two buffers for the whole call and resizes them only when a frame of
// another size comes, so a camera that changes size never writes past them.

#include "platform/device/Camera.h"
#include "platform/im/ImClient.h"

#include <QImage>
#include <QMutex>
#include <atomic>
#include <functional>
#include <vector>

namespace messaging {

namespace callVideo {

// Bytes of a planar 4:2:0 frame of w × h.
int planarSize(int width, int height);
// The luma rows' first `width` bytes, then the Cb and the Cr of every pair, each plane packed.
// `out` must hold planarSize(width, height) bytes. False when the frame's planes are too short.
bool toPlanar(const platform::CameraFrame &frame, quint8 *out);
// A planar 4:2:0 frame of w × h turned a quarter turn clockwise into `dst` (h × w, same size):
// row x, column j of the turned luma is the source's row h − 1 − j, column x; U and V alike at
// half size.
void rotateClockwise(const quint8 *src, int width, int height, quint8 *dst);

}  // namespace callVideo

class LocalVideoPipeline final
{
public:
    explicit LocalVideoPipeline(im::CallManager &calls) : m_calls(calls) {}

    // Whether the call is connected: only then are frames handled. Set on the main thread,
    // read on the capture thread.
    void setConnected(bool connected) { m_connected.store(connected); }
    bool isConnected() const { return m_connected.load(); }

    // One camera frame (capture thread).
    void handleFrame(const platform::CameraFrame &frame);

    // The latest frame as a picture, for the local preview (any thread).
    QImage latestPreview() const;
    // Called on the capture thread after each handled or dropped frame (the screen schedules a
    // repaint of the preview).
    void setFrameSeen(std::function<void()> seen) { m_seen = std::move(seen); }

    int framesSent() const { return m_sent.load(); }
    size_t bufferSize() const { return m_planar.size(); }

private:
    im::CallManager &m_calls;
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_sent{0};
    std::vector<quint8> m_planar;
    std::vector<quint8> m_rotated;
    mutable QMutex m_previewMutex;
    QImage m_preview;
    std::function<void()> m_seen;
};

}  // namespace messaging
