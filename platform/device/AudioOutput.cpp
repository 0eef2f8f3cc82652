/*
 * Plays PCM buffers. SpeakerOutput hands each buffer to the media backend and emits drained from
 * its completion callback. SilentOutput emits drained(true) once the buffer's duration passes on
 * the UI clock. A new start supersedes any buffer still playing.
 */
#include "platform/device/AudioOutput.h"

#include "platform/core/Logging.h"
#include "platform/ui/UiClock.h"

#include "platform/device/MediaBackend.h"

#include <QPointer>

namespace platform {

std::unique_ptr<AudioOutput> SpeakerOutput::create()
{
    const media::Backend *media = media::backend();
    // Without a backend, or with no audio device, there is nothing to create.
    if (!media || !media->hasAudioOutput())
        return nullptr;
    return std::unique_ptr<AudioOutput>(new SpeakerOutput);
}

SpeakerOutput::~SpeakerOutput() { stop(); }

bool SpeakerOutput::start(const QByteArray &pcm, const PcmFormat &format)
{
    stop();
    const media::Backend *media = media::backend();
    if (!media)
        return false;
    const media::PcmSpec spec{format.sampleRate, format.channels, format.bitsPerSample};
    // The completion may arrive after this output is destroyed; the guarded pointer makes the
    // callback return then.
    QPointer<SpeakerOutput> self(this);
    QString why;
    m_playback.reset(media->play(pcm, spec, [self](bool ok) {
        if (!self)
            return;
        if (!ok)
            qCWarning(lcApp) << "audio output failed";
        // Over once this call returns (it touches nothing of itself afterwards); a listener
        // may start the next buffer meanwhile.
        const std::unique_ptr<media::Playback> ended = std::move(self->m_playback);
        emit self->drained(ok);
    }, &why));
    if (!m_playback)
        qCInfo(lcApp).noquote() << "nothing played:" << why;
    return m_playback != nullptr;
}

void SpeakerOutput::stop() { m_playback.reset(); }

bool SilentOutput::start(const QByteArray &pcm, const PcmFormat &format)
{
    // Each start or stop bumps the run, so a timer left from an earlier start fires without
    // emitting.
    const quint64 run = ++m_run;
    UiClock::instance().singleShot(int(format.durationMs(pcm.size())), this, [this, run] {
        if (run == m_run)
            emit drained(true);
    });
    return true;
}

void SilentOutput::stop() { ++m_run; }

}  // namespace platform
