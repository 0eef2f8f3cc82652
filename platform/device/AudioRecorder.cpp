/*
 * Records 16-bit PCM from an audio input into a WAV file and meters its peak. create() checks the
 * format, gets an input from the installed factory or the microphone, and writes a header with
 * zero data size. The input's samplesReady signal feeds append(), which writes the samples and
 * counts them. stop() or the destructor then rewrites the header with the final size through
 * finishFile(). The file is closed once and never reopened, so a recorder records only one take.
 */
#include "platform/device/AudioRecorder.h"

#include "platform/core/Logging.h"

#include <QtEndian>
#include <cmath>

namespace platform {

namespace {

AudioInputFactory &inputFactory()
{
    static AudioInputFactory factory;
    return factory;
}

}  // namespace

void AudioRecorder::setInputFactory(AudioInputFactory factory) { inputFactory() = std::move(factory); }

std::unique_ptr<AudioRecorder> AudioRecorder::create(const QString &path, const PcmFormat &format,
                                                     QString *error)
{
    // Sets `error`, logs, and yields null for the unique_ptr return.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        qCWarning(lcApp).noquote() << "no recorder:" << why;
        return nullptr;
    };
    // Only 16-bit samples are taken, since append() and the meter read two-byte samples.
    if (format.bitsPerSample != 16 || format.channels < 1 || format.sampleRate < 1)
        return fail(QStringLiteral("unsupported format"));
    std::unique_ptr<AudioInput> input =
        inputFactory() ? inputFactory()(format) : MicrophoneInput::create(format);
    if (!input)
        return fail(QLatin1String(kNoMicrophone));
    std::unique_ptr<AudioRecorder> recorder(new AudioRecorder(path, format, std::move(input)));
    // The zero-size header makes the file a valid WAV from the start. finishFile() later
    // overwrites it in place.
    if (!recorder->m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        recorder->m_file.write(wav::header(format, 0)) < 0)
        return fail(QStringLiteral("cannot write ") + path);
    return recorder;
}

AudioRecorder::AudioRecorder(const QString &path, const PcmFormat &format,
                             std::unique_ptr<AudioInput> input)
    : m_path(path), m_format(format), m_input(std::move(input)), m_file(path)
{
    // append() ignores samples unless recording, so samples that arrive early are dropped.
    connect(m_input.get(), &AudioInput::samplesReady, this, &AudioRecorder::append);
}

AudioRecorder::~AudioRecorder()
{
    if (m_recording)
        m_input->stop();
    m_recording = false;
    finishFile();
}

bool AudioRecorder::record()
{
    if (m_recording)
        return true;
    // After stop() the file is closed, so record() fails from then on.
    if (!m_file.isOpen() || !m_input->start())
        return false;
    m_recording = true;
    return true;
}

void AudioRecorder::stop()
{
    // A closed file means the recorder has already stopped, so no second finishedRecording is
    // sent.
    if (!m_file.isOpen())
        return;
    if (m_recording)
        m_input->stop();  // may hand over its last samples
    // Cleared only after the input stops, so its last samples still pass append()'s check.
    m_recording = false;
    const bool ok = finishFile() && !m_writeFailed;
    QMetaObject::invokeMethod(this, [this, ok] { emit finishedRecording(ok); },
                              Qt::QueuedConnection);
}

void AudioRecorder::append(const QByteArray &pcm)
{
    if (!m_recording || m_writeFailed || pcm.isEmpty())
        return;
    // A trailing odd byte is dropped, so only whole 16-bit samples are written: 7 bytes give 6.
    const int usable = int(pcm.size() - pcm.size() % 2);
    if (m_file.write(pcm.constData(), usable) != usable) {
        // Later samples are ignored once a write fails, so the error is emitted only once.
        m_writeFailed = true;
        emit encodeErrorOccurred();
        return;
    }
    m_dataBytes += usable;
    if (!m_metering)
        return;
    // Channel 0 only: the first sample of every frame.
    const int step = m_format.channels * 2;
    for (int i = 0; i + 1 < usable; i += step) {
        const int v = std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + i)));
        m_pendingPeak = qMax(m_pendingPeak, v);
    }
}

bool AudioRecorder::finishFile()
{
    if (!m_file.isOpen())
        return false;
    // The file is closed even when the rewrite fails. That leaves it shut either way.
    const bool ok = m_file.seek(0) && m_file.write(wav::header(m_format, m_dataBytes)) > 0;
    m_file.close();
    return ok;
}

void AudioRecorder::updateMeters()
{
    m_peak = m_pendingPeak;
    m_pendingPeak = 0;
}

double AudioRecorder::peakPowerForChannel(int channel) const
{
    // A peak of 16384 gives 20·log10(16384/32767) ≈ -6 dB. A peak of 32768 (from -32768) would
    // come out just above 0, so qMin caps it at 0.
    if (channel != 0 || m_peak <= 0)
        return -160.0;
    return qMin(0.0, 20.0 * std::log10(double(m_peak) / 32767.0));
}

}  // namespace platform
