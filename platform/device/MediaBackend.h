#pragma once

// What the client asks of Qt Multimedia (the speaker, the microphone, short sounds, the camera),
// across the boundary of the library that holds it. That library and what it pulls in
// (PulseAudio and a dozen codec libraries) is loaded the first time one of them is used rather
// than with the program: loading it added a seventh to the start-up of a bare window, and a
// start uses none of them.
//
// Only Qt Core, Gui and Widgets types cross it, so the library needs nothing of ours. Every
// callback arrives on the main thread.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace platform::media {

struct PcmSpec
{
    int sampleRate = 8000;
    int channels = 1;
    int bitsPerSample = 16;  // 8 (unsigned) or 16 (signed, little-endian)
};

// One buffer of PCM on the way to the speaker; deleting it stops it.
class Playback
{
public:
    virtual ~Playback() = default;
};

// The microphone, opened for one format.
class Recording
{
public:
    virtual ~Recording() = default;
    // Samples go to `samples` as they come; false when the microphone does not start (`why`).
    virtual bool start(std::function<void(const QByteArray &pcm)> samples, QString *why) = 0;
    // What is still buffered goes out first.
    virtual void stop() = 0;
};

// A short sound, played as often as asked.
class Sound
{
public:
    virtual ~Sound() = default;
    virtual void play() = 0;
};

struct Backend
{
    int version;
    bool (*hasAudioOutput)();
    // Starts at once; `drained(ok)` once the buffer has played or the device failed. Null (and
    // `why`) when there is no speaker or it does not play the format.
    Playback *(*play)(const QByteArray &pcm, const PcmSpec &format,
                      std::function<void(bool ok)> drained, QString *why);
    // Null (and `why`) when there is no microphone or it does not record the format.
    Recording *(*openMicrophone)(const PcmSpec &format, QString *why);
    Sound *(*loadSound)(const QUrl &source);
    bool (*hasCamera)();
    // The camera's picture with "拍照" and "取消", a window of its own; `done` once, with the
    // picture taken, or a null image when cancelled or failed.
    QWidget *(*cameraPanel)(std::function<void(const QImage &)> done);
};

inline constexpr int kBackendVersion = 1;
inline constexpr const char *kEntryPoint = "kw_media_backend";

// The library, loaded on first use; null when it cannot be (logged once): no sound, no
// recording, no camera, the rest of the client as usual.
const Backend *backend();

}  // namespace platform::media
