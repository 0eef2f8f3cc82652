// Qt Multimedia behind platform/device/MediaBackend.h: a library of its own, loaded with the
// first sound, recording or camera picture.
#include "platform/device/MediaBackend.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QCamera>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QPushButton>
#include <QSoundEffect>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

using namespace platform::media;

// Only 8 bits is told apart: it becomes unsigned 8-bit, and any other depth, e.g. 24, is asked for
// as signed 16-bit.
QAudioFormat qtFormat(const PcmSpec &format)
{
    QAudioFormat f;
    f.setSampleRate(format.sampleRate);
    f.setChannelCount(format.channels);
    f.setSampleFormat(format.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return f;
}

// Plays one PCM buffer through an audio sink and reports once through `drained`: true when the
// buffer ran out, false on failure.
class SinkPlayback final : public Playback
{
public:
    SinkPlayback(const QAudioDevice &device, const QAudioFormat &format, const QByteArray &pcm,
                 std::function<void(bool)> drained)
        : m_drained(std::move(drained))
    {
        // The sink reads from this in-memory copy, so the buffer must outlive the sink; the
        // destructor stops the sink first.
        m_buffer.setData(pcm);
        m_buffer.open(QIODevice::ReadOnly);
        m_sink = new QAudioSink(device, format);
        // The sink is the connection's context, so stopSink's disconnect removes this handler.
        // Idle means the buffer ran dry, a success unless the sink reports an error; Stopped
        // counts only with an error.
        QObject::connect(m_sink, &QAudioSink::stateChanged, m_sink, [this](QAudio::State state) {
            if (state == QAudio::IdleState)
                end(m_sink->error() == QAudio::NoError);
            else if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError)
                end(false);
        });
        // If the sink fails or finishes inside start(), end() runs with m_starting set and tells
        // no one; started() then reports it.
        m_starting = true;
        m_sink->start(&m_buffer);
        m_starting = false;
    }
    ~SinkPlayback() override { stopSink(); }

    // False when the device ended it while it was starting: then nothing is told through
    // `drained`, the caller hears it from play().
    bool started() const
    {
        // m_sink is null once end() has run, even for a buffer that drained inside start().
        return m_sink && (m_sink->state() != QAudio::StoppedState || m_sink->error() == QAudio::NoError);
    }

private:
    void end(bool ok)
    {
        stopSink();
        if (m_starting)
            return;
        // Taking the function out makes the report happen at most once.
        if (auto drained = std::exchange(m_drained, nullptr))
            drained(ok);
    }
    void stopSink()
    {
        // Disconnecting before stop() keeps stop's own state change from calling end() again;
        // deleteLater because this may run inside the sink's own signal.
        if (QAudioSink *sink = std::exchange(m_sink, nullptr)) {
            sink->disconnect();
            sink->stop();
            sink->deleteLater();
        }
    }

    QBuffer m_buffer;
    QAudioSink *m_sink = nullptr;
    bool m_starting = false;
    std::function<void(bool)> m_drained;
};

// Records from one audio source, which it owns and deletes; captured bytes go to the callback as
// they arrive.
class SourceRecording final : public Recording
{
public:
    explicit SourceRecording(QAudioSource *source) : m_source(source) {}
    ~SourceRecording() override
    {
        stop();
        delete m_source;
    }

    bool start(std::function<void(const QByteArray &)> samples, QString *why) override
    {
        m_samples = std::move(samples);
        // Pull mode: the source hands back a device to read from, or null when it fails to start.
        m_io = m_source->start();
        if (!m_io) {
            if (why)
                *why = QStringLiteral("the microphone did not start (error %1)").arg(int(m_source->error()));
            return false;
        }
        // Tied to the source as context, so deleting the source drops this handler too.
        QObject::connect(m_io, &QIODevice::readyRead, m_source, [this] {
            if (m_io && m_samples)
                m_samples(m_io->readAll());
        });
        return true;
    }

    void stop() override
    {
        // A second stop, or one without a successful start, does nothing.
        if (!m_io)
            return;
        // Bytes still buffered are passed on before the link is cut, so the end of the take is not
        // lost.
        const QByteArray rest = m_io->readAll();
        if (!rest.isEmpty() && m_samples)
            m_samples(rest);
        m_io->disconnect(m_source);
        m_io = nullptr;
        m_source->stop();
    }

private:
    QAudioSource *m_source;
    QIODevice *m_io = nullptr;
    std::function<void(const QByteArray &)> m_samples;
};

class EffectSound final : public Sound
{
public:
    explicit EffectSound(const QUrl &source) { m_effect.setSource(source); }
    void play() override { m_effect.play(); }

private:
    QSoundEffect m_effect;
};

// The capture panel: the camera's picture, "拍照" and "取消".
class CameraPanel final : public QWidget
{
public:
    explicit CameraPanel(std::function<void(const QImage &)> done) : m_done(std::move(done))
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
        auto *column = new QVBoxLayout(this);
        m_preview = new QLabel(this);
        m_preview->setAlignment(Qt::AlignCenter);
        m_preview->setMinimumHeight(200);
        column->addWidget(m_preview, 1);
        auto *row = new QHBoxLayout;
        auto *cancel = new QPushButton(QStringLiteral("取消"), this);
        auto *shoot = new QPushButton(QStringLiteral("拍照"), this);
        for (QPushButton *b : {cancel, shoot}) {
            b->setAccessibleName(b->text());
            b->setFixedHeight(44);
            b->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
        }
        row->addWidget(cancel);
        row->addStretch();
        row->addWidget(shoot);
        column->addLayout(row);

        // The default camera feeds both the preview sink and still capture through one session.
        m_camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
        m_capture = new QImageCapture(this);
        m_sink = new QVideoSink(this);
        m_session.setCamera(m_camera);
        m_session.setImageCapture(m_capture);
        m_session.setVideoSink(m_sink);
        // Each frame is scaled to the label's current size, keeping its aspect ratio; frames that
        // do not convert are skipped.
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            const QImage image = frame.toImage();
            if (!image.isNull())
                m_preview->setPixmap(QPixmap::fromImage(image).scaled(
                    m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        });
        // A capture, a capture error and cancel all end the panel; error and cancel pass a null
        // image.
        connect(m_capture, &QImageCapture::imageCaptured, this,
                [this](int, const QImage &image) { end(image); });
        connect(m_capture, &QImageCapture::errorOccurred, this, [this] { end(QImage()); });
        connect(cancel, &QPushButton::clicked, this, [this] { end(QImage()); });
        connect(shoot, &QPushButton::clicked, this, [this] {
            // A press while the camera is not ready is ignored rather than queued.
            if (m_capture->isReadyForCapture())
                m_capture->capture();
        });
        m_camera->start();
    }

private:
    void end(const QImage &image)
    {
        // Only the first outcome counts; an error after a capture, or a second press, finds m_done
        // empty.
        if (!m_done)
            return;
        m_camera->stop();
        auto done = std::move(m_done);
        // A moved-from std::function is not guaranteed empty, so it is cleared outright before the
        // callback runs.
        m_done = nullptr;
        done(image);
    }

    std::function<void(const QImage &)> m_done;
    QLabel *m_preview;
    QCamera *m_camera;
    QImageCapture *m_capture;
    QVideoSink *m_sink;
    QMediaCaptureSession m_session;
};

bool hasAudioOutput() { return !QMediaDevices::defaultAudioOutput().isNull(); }

Playback *play(const QByteArray &pcm, const PcmSpec &format, std::function<void(bool)> drained,
               QString *why)
{
    const QAudioFormat f = qtFormat(format);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // A missing speaker and an unsupported format both fail before any sink is made, each with its
    // own reason.
    if (device.isNull() || !device.isFormatSupported(f)) {
        if (why)
            *why = device.isNull() ? QStringLiteral("no speaker")
                                   : QStringLiteral("the speaker does not play %1 Hz").arg(format.sampleRate);
        return nullptr;
    }
    auto *playback = new SinkPlayback(device, f, pcm, std::move(drained));
    // A sink that ended inside start() is deleted here; its callback was never called, so the
    // caller learns only from the null result and `why`.
    if (!playback->started()) {
        delete playback;
        if (why)
            *why = QStringLiteral("the speaker did not start");
        return nullptr;
    }
    // Not kept here: the caller holds the only pointer to it.
    return playback;
}

Recording *openMicrophone(const PcmSpec &format, QString *why)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        if (why)
            *why = QStringLiteral("no microphone");
        return nullptr;
    }
    const QAudioFormat f = qtFormat(format);
    if (!device.isFormatSupported(f)) {
        if (why)
            *why = QStringLiteral("the microphone %1 does not record %2 Hz")
                       .arg(device.description())
                       .arg(format.sampleRate);
        return nullptr;
    }
    // The source is opened but not started; recording begins with start().
    return new SourceRecording(new QAudioSource(device, f));
}

Sound *loadSound(const QUrl &source) { return new EffectSound(source); }

// Any video input counts, though the panel opens the default one.
bool hasCamera() { return !QMediaDevices::videoInputs().isEmpty(); }

QWidget *cameraPanel(std::function<void(const QImage &)> done)
{
    return new CameraPanel(std::move(done));
}

// One static table of this module's entry points, tagged with kBackendVersion.
const Backend kBackend{kBackendVersion, hasAudioOutput, play, openMicrophone,
                       loadSound,       hasCamera,      cameraPanel};

}  // namespace

// extern "C" keeps the name unmangled, so a loader can look the symbol up by this plain name; the
// table is static and lives as long as the library.
extern "C" Q_DECL_EXPORT const platform::media::Backend *kw_media_backend() { return &kBackend; }
