#include "platform/device/AudioOutput.h"

#include "platform/core/Logging.h"
#include "platform/ui/UiClock.h"

#include <QAudioSink>
#include <QBuffer>
#include <QAudioDevice>
#include <QMediaDevices>

namespace platform {

std::unique_ptr<AudioOutput> SpeakerOutput::create()
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        return nullptr;
    return std::unique_ptr<AudioOutput>(new SpeakerOutput);
}

SpeakerOutput::~SpeakerOutput() { stop(); }

bool SpeakerOutput::start(const QByteArray &pcm, const PcmFormat &format)
{
    stop();
    QAudioFormat f;
    f.setSampleRate(format.sampleRate);
    f.setChannelCount(format.channels);
    f.setSampleFormat(format.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(f))
        return false;
    m_buffer = new QBuffer(this);
    m_buffer->setData(pcm);
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, f, this);
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (!m_sink)
            return;
        if (state == QAudio::IdleState) {
            const bool ok = m_sink->error() == QAudio::NoError;
            stop();
            emit drained(ok);
        } else if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
            qCWarning(lcApp) << "audio output failed:" << m_sink->error();
            stop();
            emit drained(false);
        }
    });
    m_sink->start(m_buffer);
    return m_sink->state() != QAudio::StoppedState || m_sink->error() == QAudio::NoError;
}

void SpeakerOutput::stop()
{
    if (m_sink) {
        QAudioSink *sink = m_sink;
        m_sink = nullptr;
        sink->disconnect(this);
        sink->stop();
        sink->deleteLater();
    }
    if (m_buffer) {
        m_buffer->deleteLater();
        m_buffer = nullptr;
    }
}

bool SilentOutput::start(const QByteArray &pcm, const PcmFormat &format)
{
    const quint64 run = ++m_run;
    UiClock::instance().singleShot(int(format.durationMs(pcm.size())), this, [this, run] {
        if (run == m_run)
            emit drained(true);
    });
    return true;
}

void SilentOutput::stop() { ++m_run; }

}  // namespace platform
