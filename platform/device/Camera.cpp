/*
 * Simulates a front camera. A worker thread draws NV12 test-pattern frames at a capped rate and
 * passes each to a handler, and CameraFrame can turn such a frame into an RGB image.
 * addFrontCameraInput() must succeed before running produces frames, and without an input the
 * thread runs empty. One mutex guards the handler and is held while a frame is handled, so
 * stopRunning() and removeInputAndOutput() wait for the frame in progress. The handler therefore
 * must not call setFrameHandler(), stopRunning() or removeInputAndOutput() itself.
 */
#include "platform/device/Camera.h"

#include "platform/core/Config.h"

#include <QMutexLocker>
#include <algorithm>
#include <chrono>

namespace platform {

namespace {

// Unset means hasFrontCamera() reads the "device/camera" setting.
std::optional<bool> g_frontCamera;

int paddedRow(int bytes)
{
    // Rounds width + 16 up to a multiple of 64. A width of 352 gives 368, which rounds to 384.
    return ((bytes + 16 + 63) / 64) * 64;
}

quint8 clampByte(int v)
{
    return quint8(std::clamp(v, 0, 255));
}

}  // namespace

CameraFrame CameraFrame::testPattern(int width, int height, int phase)
{
    CameraFrame f;
    f.width = width;
    f.height = height;
    f.lumaBytesPerRow = paddedRow(width);
    f.chromaBytesPerRow = paddedRow(width);
    // The fill values also cover the padding past each row's width: black luma and neutral chroma.
    f.luma = QByteArray(f.lumaBytesPerRow * height, char(0x10));
    f.chroma = QByteArray(f.chromaBytesPerRow * (height / 2), char(0x80));
    // Seven bars (Y, Cb, Cr of white, yellow, cyan, green, magenta, red, blue), a dark band
    // that moves down with the phase.
    static const quint8 bars[7][3] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16},
                                      {145, 54, 34},   {106, 202, 222}, {81, 90, 240},
                                      {41, 240, 110}};
    // With height 288 and phase 150, band = 300 % 288 = 12, so rows 12 to 19 are dark. The band
    // wraps every height/2 phases.
    const int band = height > 0 ? (phase * 2) % height : 0;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<quint8 *>(f.luma.data()) + y * f.lumaBytesPerRow;
        const bool inBand = y >= band && y < band + 8;
        for (int x = 0; x < width; ++x) {
            // Maps x to one of seven bars. For x = 351 at width 352, 2457/352 = 6. The max()
            // guards a zero width.
            const int bar = std::min(6, x * 7 / std::max(1, width));
            row[x] = inBand ? 32 : bars[bar][0];
        }
    }
    for (int y = 0; y < height / 2; ++y) {
        auto *row = reinterpret_cast<quint8 *>(f.chroma.data()) + y * f.chromaBytesPerRow;
        for (int x = 0; x < width / 2; ++x) {
            // Each chroma pair covers two pixels, so 2·x keeps its bar aligned with the luma bars.
            const int bar = std::min(6, 2 * x * 7 / std::max(1, width));
            row[2 * x] = bars[bar][1];
            row[2 * x + 1] = bars[bar][2];
        }
    }
    return f;
}

QImage CameraFrame::toImage() const
{
    // A null image means the luma plane is too short for the stated size.
    if (width <= 0 || height <= 0 || luma.size() < lumaBytesPerRow * height)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    const auto *y0 = reinterpret_cast<const quint8 *>(luma.constData());
    const auto *c0 = reinterpret_cast<const quint8 *>(chroma.constData());
    // Without a full chroma plane the image comes out grey, with U and V left at 0.
    const bool hasChroma = chroma.size() >= chromaBytesPerRow * (height / 2);
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int Y = y0[y * lumaBytesPerRow + x] - 16;
            int U = 0, V = 0;
            // For odd sizes, the last row or column has no chroma pair and stays grey.
            if (hasChroma && y / 2 < height / 2 && x / 2 < width / 2) {
                const quint8 *pair = c0 + (y / 2) * chromaBytesPerRow + (x / 2) * 2;
                U = pair[0] - 128;
                V = pair[1] - 128;
            }
            // Limited-range conversion in fixed point scaled by 256. The +128 rounds before the
            // shift, and clampByte keeps each channel within 0 to 255.
            const int c = 298 * Y;
            out[x] = qRgb(clampByte((c + 409 * V + 128) >> 8),
                          clampByte((c - 100 * U - 208 * V + 128) >> 8),
                          clampByte((c + 516 * U + 128) >> 8));
        }
    }
    return image;
}

CameraCapture::CameraCapture() = default;

CameraCapture::~CameraCapture()
{
    stopRunning();
}

bool CameraCapture::hasFrontCamera()
{
    if (g_frontCamera)
        return *g_frontCamera;
    return Config::value(QStringLiteral("device/camera"), true).toBool();
}

void CameraCapture::setFrontCameraForTesting(std::optional<bool> present)
{
    g_frontCamera = present;
}

bool CameraCapture::addFrontCameraInput(QString *failureReason)
{
    if (!hasFrontCamera()) {
        if (failureReason)
            *failureReason = QStringLiteral("没有可用的前置摄像头");
        m_hasInput = false;
        return false;
    }
    m_hasInput = true;
    return true;
}

void CameraCapture::setFrameHandler(std::function<void(const CameraFrame &)> handler)
{
    QMutexLocker lock(&m_handlerMutex);
    m_handler = std::move(handler);
}

void CameraCapture::startRunning()
{
    // exchange() returns the old flag, so a second call while running does nothing. After
    // stopRunning() the old thread is joined, so m_thread can take a new one.
    if (m_running.exchange(true))
        return;
    m_thread = std::thread([this] { run(); });
}

void CameraCapture::stopRunning()
{
    // Joining waits for run() to see the cleared flag, which takes at most about one 5 ms sleep
    // slice plus the frame being drawn.
    if (m_running.exchange(false) || m_thread.joinable()) {
        if (m_thread.joinable())
            m_thread.join();
    }
    // A frame handed over by deliver() on another thread finishes before this returns.
    QMutexLocker lock(&m_handlerMutex);
}

void CameraCapture::removeInputAndOutput()
{
    // The thread is joined before m_hasInput changes, since run() reads that plain bool without
    // the lock.
    stopRunning();
    QMutexLocker lock(&m_handlerMutex);
    m_handler = nullptr;
    m_hasInput = false;
}

void CameraCapture::deliver(const CameraFrame &frame)
{
    // The lock is held for the whole handler call. That is what lets stopRunning() wait for it.
    QMutexLocker lock(&m_handlerMutex);
    if (m_handler)
        m_handler(frame);
}

void CameraCapture::run()
{
    using namespace std::chrono;
    // Integer milliseconds: at 15 frames a second the interval is 66 ms, a little over 15 frames a
    // second.
    const auto interval = milliseconds(1000 / std::max(1, m_maxRate));
    int phase = 0;
    auto next = steady_clock::now();
    while (m_running.load()) {
        if (m_hasInput) {
            deliver(CameraFrame::testPattern(m_size.width(), m_size.height(), phase++));
        }
        next += interval;
        const auto now = steady_clock::now();
        // A frame that is late is dropped: the next one is due from now on.
        if (next < now)
            next = now;
        // Sleeps in slices of at most 5 ms, so a stop is noticed quickly.
        while (m_running.load() && steady_clock::now() < next)
            std::this_thread::sleep_for(std::min<steady_clock::duration>(
                milliseconds(5), next - steady_clock::now()));
    }
}

}  // namespace platform
