/*
 * Supplies recorded PCM. MicrophoneInput wraps a recording opened by the media backend and relays
 * each chunk it delivers as samplesReady. FedAudioInput emits whatever a test feeds it, but only
 * between start and stop.
 */
#include "platform/device/AudioInput.h"

#include "platform/core/Logging.h"

#include "platform/device/MediaBackend.h"

#include <QtEndian>

namespace platform {

std::unique_ptr<AudioInput> MicrophoneInput::create(const PcmFormat &format)
{
    const media::Backend *media = media::backend();
    // Without a media backend there is no microphone, so the factory answers nothing.
    if (!media)
        return nullptr;
    QString why;
    std::unique_ptr<media::Recording> recording(media->openMicrophone(
        media::PcmSpec{format.sampleRate, format.channels, format.bitsPerSample}, &why));
    if (!recording) {
        qCInfo(lcApp).noquote() << "cannot record:" << why;
        return nullptr;
    }
    return std::unique_ptr<AudioInput>(new MicrophoneInput(std::move(recording)));
}

MicrophoneInput::MicrophoneInput(std::unique_ptr<media::Recording> recording)
    : m_recording(std::move(recording))
{}

MicrophoneInput::~MicrophoneInput() { m_recording.reset(); }

bool MicrophoneInput::start()
{
    QString why;
    // The backend calls this for each captured chunk; when recording cannot begin, its reason goes
    // to the log.
    const bool started = m_recording->start(
        [this](const QByteArray &pcm) { emit samplesReady(pcm); }, &why);
    if (!started)
        qCWarning(lcApp).noquote() << why;
    return started;
}

void MicrophoneInput::stop() { m_recording->stop(); }

bool FedAudioInput::start()
{
    m_started = true;
    return true;
}

void FedAudioInput::feed(const QByteArray &pcm)
{
    if (m_started)
        emit samplesReady(pcm);
}

void FedAudioInput::feedConstant(qint16 value, int count)
{
    // Two bytes per 16-bit sample, each written little-endian; count 3 of value 1 gives 01 00 01
    // 00 01 00.
    QByteArray pcm(count * 2, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        qToLittleEndian(value, pcm.data() + 2 * i);
    feed(pcm);
}

}  // namespace platform
