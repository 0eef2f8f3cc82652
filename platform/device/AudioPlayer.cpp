/*
 * Plays a WAV file's PCM through an audio output and reports how playback ended. create() reads
 * the whole data chunk into memory, prepareToPlay() makes the output once, and play() starts it.
 * Playback ends through the output's drained signal, or through a queued decode-error signal when
 * the fault hook asks for one. Two function-local statics hold the output factory and the fault
 * hook, and they apply to every player.
 */
#include "platform/device/AudioPlayer.h"

#include "platform/core/Logging.h"

#include <QFile>

namespace platform {

namespace {

AudioOutputFactory &outputFactory()
{
    static AudioOutputFactory factory;
    return factory;
}

std::function<AudioPlayer::Fault(const QString &)> &faultHook()
{
    static std::function<AudioPlayer::Fault(const QString &)> hook;
    return hook;
}

// Uses the installed factory first, then the speaker, then a silent output. Only a factory can
// yield null here.
std::unique_ptr<AudioOutput> makeOutput()
{
    if (outputFactory())
        return outputFactory()();
    if (auto speaker = SpeakerOutput::create())
        return speaker;
    return std::make_unique<SilentOutput>();
}

}  // namespace

void AudioPlayer::setOutputFactory(AudioOutputFactory factory) { outputFactory() = std::move(factory); }

void AudioPlayer::setFaultHook(std::function<Fault(const QString &)> hook) { faultHook() = std::move(hook); }

// The header is read only when the file opens, and only 8- or 16-bit PCM is accepted. The data
// chunk is then read whole, so durationMs() follows the bytes actually read.
std::unique_ptr<AudioPlayer> AudioPlayer::create(const QString &path, QString *error)
{
    QFile file(path);
    std::optional<WavInfo> info;
    if (file.open(QIODevice::ReadOnly))
        info = wav::readHeader(file);
    if (!info || (info->format.bitsPerSample != 16 && info->format.bitsPerSample != 8)) {
        if (error)
            *error = QStringLiteral("not a playable PCM WAV file: ") + path;
        return nullptr;
    }
    std::unique_ptr<AudioPlayer> player(new AudioPlayer);
    player->m_path = path;
    player->m_format = info->format;
    file.seek(info->dataOffset);
    player->m_pcm = file.read(info->dataSize);
    return player;
}

AudioPlayer::~AudioPlayer()
{
    if (m_output)
        m_output->stop();
}

bool AudioPlayer::prepareToPlay()
{
    if (m_output)
        return true;
    m_output = makeOutput();
    if (!m_output)
        return false;
    // The output is kept for the player's life, so this connection is made only once.
    connect(m_output.get(), &AudioOutput::drained, this, &AudioPlayer::drained);
    return true;
}

bool AudioPlayer::play()
{
    // A second play() while playing does not restart playback.
    if (m_playing)
        return true;
    if (!prepareToPlay())
        return false;
    // The hook is asked on every play(), with this player's path.
    const Fault fault = faultHook() ? faultHook()(m_path) : Fault::None;
    if (fault == Fault::DecodeError) {
        m_playing = true;
        // No output is started. The queued emit is dropped if stop() cleared m_playing first, and
        // the context object drops it if the player is gone.
        QMetaObject::invokeMethod(this, [this] {
            if (!m_playing)
                return;
            m_playing = false;
            emit decodeErrorOccurred();
        }, Qt::QueuedConnection);
        return true;
    }
    // An unsuccessful finish comes at once, with nothing played.
    m_failEnd = fault == Fault::UnsuccessfulFinish;
    // If start() fails, m_playing stays false and no end is reported.
    if (!m_output->start(m_failEnd ? QByteArray() : m_pcm, m_format))
        return false;
    m_playing = true;
    return true;
}

void AudioPlayer::stop()
{
    // Cleared first, so a drained signal caused by stopping, or a queued decode error, reports
    // nothing.
    m_playing = false;
    if (m_output)
        m_output->stop();
}

void AudioPlayer::drained(bool successfully)
{
    if (!m_playing)
        return;
    m_playing = false;
    // m_failEnd turns even a successful drain into an unsuccessful finish.
    emit finishedPlaying(successfully && !m_failEnd);
}

}  // namespace platform
