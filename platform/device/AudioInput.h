#pragma once

// Where recorded samples come from: the default microphone (Qt Multimedia), or a source that a
// test feeds by hand. The recorder asks the installed factory for one per recording.

#include "platform/device/WavFile.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

namespace platform::media {
class Recording;
}

namespace platform {

class AudioInput : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // False when recording cannot begin.
    virtual bool start() = 0;
    virtual void stop() = 0;

signals:
    // Little-endian samples in the format the input was made for.
    void samplesReady(const QByteArray &pcm);
};

// Answers nothing when there is no microphone, or none that records `format`.
using AudioInputFactory = std::function<std::unique_ptr<AudioInput>(const PcmFormat &format)>;

// The default microphone through QAudioSource.
class MicrophoneInput final : public AudioInput
{
    Q_OBJECT
public:
    static std::unique_ptr<AudioInput> create(const PcmFormat &format);
    ~MicrophoneInput() override;
    bool start() override;
    void stop() override;

private:
    explicit MicrophoneInput(std::unique_ptr<media::Recording> recording);
    std::unique_ptr<media::Recording> m_recording;
};

// Samples handed in by a test: feed() passes them on while the input is started.
class FedAudioInput final : public AudioInput
{
    Q_OBJECT
public:
    bool start() override;
    void stop() override { m_started = false; }
    bool isStarted() const { return m_started; }
    void feed(const QByteArray &pcm);
    // `count` samples of one 16-bit value (a square of silence or of full scale).
    void feedConstant(qint16 value, int count);

private:
    bool m_started = false;
};

}  // namespace platform
