#include "platform/device/AudioInput.h"

#include "platform/core/Logging.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QtEndian>

namespace platform {

namespace {

QAudioFormat qtFormat(const PcmFormat &format)
{
    QAudioFormat f;
    f.setSampleRate(format.sampleRate);
    f.setChannelCount(format.channels);
    f.setSampleFormat(format.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return f;
}

}  // namespace

std::unique_ptr<AudioInput> MicrophoneInput::create(const PcmFormat &format)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        qCInfo(lcApp) << "no microphone";
        return nullptr;
    }
    const QAudioFormat f = qtFormat(format);
    if (!device.isFormatSupported(f)) {
        qCWarning(lcApp).noquote() << "the microphone" << device.description()
                                   << "does not record" << format.sampleRate << "Hz";
        return nullptr;
    }
    return std::unique_ptr<AudioInput>(new MicrophoneInput(new QAudioSource(device, f)));
}

MicrophoneInput::MicrophoneInput(QAudioSource *source) : m_source(source)
{
    m_source->setParent(this);
}

MicrophoneInput::~MicrophoneInput() { stop(); }

bool MicrophoneInput::start()
{
    m_io = m_source->start();
    if (!m_io) {
        qCWarning(lcApp) << "the microphone did not start:" << m_source->error();
        return false;
    }
    connect(m_io, &QIODevice::readyRead, this, [this] {
        if (m_io)
            emit samplesReady(m_io->readAll());
    });
    return true;
}

void MicrophoneInput::stop()
{
    if (!m_io)
        return;
    const QByteArray rest = m_io->readAll();
    if (!rest.isEmpty())
        emit samplesReady(rest);
    m_io->disconnect(this);
    m_io = nullptr;
    m_source->stop();
}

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
    QByteArray pcm(count * 2, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        qToLittleEndian(value, pcm.data() + 2 * i);
    feed(pcm);
}

}  // namespace platform
