#pragma once

// Where played samples go: the default speaker (Qt Multimedia) or, on a machine without one
// (CI) and in tests, a silent output that takes as long as the sound lasts on the UI clock.

#include "platform/device/WavFile.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

namespace platform::media {
class Playback;
}

namespace platform {

class AudioOutput : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool start(const QByteArray &pcm, const PcmFormat &format) = 0;
    virtual void stop() = 0;

signals:
    // Every sample has been played (or the device gave up: `successfully` false).
    void drained(bool successfully);
};

using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

class SpeakerOutput final : public AudioOutput
{
    Q_OBJECT
public:
    // Nothing when the machine has no speaker.
    static std::unique_ptr<AudioOutput> create();
    ~SpeakerOutput() override;
    bool start(const QByteArray &pcm, const PcmFormat &format) override;
    void stop() override;

private:
    SpeakerOutput() = default;
    std::unique_ptr<media::Playback> m_playback;
};

// Plays nothing for as long as the sound lasts, on platform::UiClock.
class SilentOutput final : public AudioOutput
{
    Q_OBJECT
public:
    bool start(const QByteArray &pcm, const PcmFormat &format) override;
    void stop() override;

private:
    quint64 m_run = 0;
};

}  // namespace platform
