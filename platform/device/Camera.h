#pragma once

// The phone's front camera as a video call uses it: a capture that, once given an input and
// started, delivers frames one at a time on a thread of its own. Call media stays on this
// machine, so the "camera" draws a moving test pattern; a machine without a camera (the
// setting "device/camera" false, or a test's choice) cannot make the input, and the capture
// then runs without frames.
//
// Frames are what the phone's camera hands out: bi-planar YUV 4:2:0 ("NV12"): a plane of luma
// rows and a plane of interleaved (Cb, Cr) pairs at half resolution both ways, each row stored
// wider than the picture (bytes per row > width), as camera buffers are.
//
//   platform::CameraCapture capture;
//   QString error;
//   if (!capture.addFrontCameraInput(&error)) showAlert(error);
//   capture.setFrameHandler([](const platform::CameraFrame &f) { ... });  // capture thread
//   capture.startRunning();
//   ...
//   capture.stopRunning();   // returns once no frame is being handled any more

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace platform {

struct CameraFrame {
    int width = 0;
    int height = 0;
    // Plane 0: `height` rows of `width` luma samples, each row `lumaBytesPerRow` long.
    QByteArray luma;
    int lumaBytesPerRow = 0;
    // Plane 1: `height / 2` rows of `width / 2` (Cb, Cr) pairs, each row `chromaBytesPerRow` long.
    QByteArray chroma;
    int chromaBytesPerRow = 0;
    // Whether the pixel buffer could be locked for reading (a frame that cannot is skipped).
    bool lockable = true;

    // A test-pattern frame: colour bars with a band that moves with `phase`; rows are padded
    // to a multiple of 64 bytes and at least 16 bytes past the width.
    static CameraFrame testPattern(int width, int height, int phase);
    // The frame as a picture (for the local preview).
    QImage toImage() const;
};

class CameraCapture final
{
public:
    // The capture size a video call asks for.
    static constexpr QSize kPreset352x288{352, 288};

    CameraCapture();
    ~CameraCapture();  // stops first
    CameraCapture(const CameraCapture &) = delete;
    CameraCapture &operator=(const CameraCapture &) = delete;

    // Whether the device has a front camera: the setting "device/camera" (default yes), or
    // what a test chose.
    static bool hasFrontCamera();
    static void setFrontCameraForTesting(std::optional<bool> present);

    void setPreset(QSize size) { m_size = size; }
    QSize preset() const { return m_size; }
    // At most this many frames a second; late frames are dropped, never queued.
    void setMaxFrameRate(int perSecond) { m_maxRate = perSecond; }

    // Makes the front camera the input; false with the failure reason when there is none.
    bool addFrontCameraInput(QString *failureReason);
    bool hasInput() const { return m_hasInput; }
    // Called on the capture thread, one frame at a time.
    void setFrameHandler(std::function<void(const CameraFrame &)> handler);

    void startRunning();
    // Stops delivering; when it returns, the handler is not running and will not run again.
    void stopRunning();
    bool isRunning() const { return m_running.load(); }
    // Removes the input and the handler (the capture is stopped first).
    void removeInputAndOutput();

    // Hands one frame to the handler on the calling thread, as the capture thread would (tests
    // drive frames themselves this way, with or without a running capture).
    void deliver(const CameraFrame &frame);

private:
    void run();

    QSize m_size = kPreset352x288;
    int m_maxRate = 15;
    bool m_hasInput = false;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
    QMutex m_handlerMutex;  // held while a frame is handled, so stopping waits for it
    std::function<void(const CameraFrame &)> m_handler;
};

}  // namespace platform
