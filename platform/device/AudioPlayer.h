#pragma once

// Plays a PCM WAV file: the stand-in of the phone's audio player. It reads the file when made
// (a file that is not a PCM WAV makes no player), plays it on the installed output (the
// speaker, or a silent output timed on the UI clock where there is none) and reports the end or
// a decode error through the event loop.
//
// A test can choose what the platform reports for a file: a decode error part-way, or an
// unsuccessful finish (setFaultHook).

#include "platform/device/AudioOutput.h"
#include "platform/device/WavFile.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

class AudioPlayer final : public QObject
{
    Q_OBJECT
public:
    enum class Fault { None, DecodeError, UnsuccessfulFinish };

    static std::unique_ptr<AudioPlayer> create(const QString &path, QString *error = nullptr);
    ~AudioPlayer() override;

    bool prepareToPlay();
    bool play();
    void stop();
    bool isPlaying() const { return m_playing; }
    QString path() const { return m_path; }
    qint64 durationMs() const { return m_format.durationMs(m_pcm.size()); }

    // nullptr: the speaker when there is one, else the silent output.
    static void setOutputFactory(AudioOutputFactory factory);
    // nullptr: no faults.
    static void setFaultHook(std::function<Fault(const QString &path)> hook);

signals:
    void finishedPlaying(bool successfully);
    void decodeErrorOccurred();

private:
    AudioPlayer() = default;
    void drained(bool successfully);

    QString m_path;
    PcmFormat m_format;
    QByteArray m_pcm;
    std::unique_ptr<AudioOutput> m_output;
    bool m_playing = false;
    bool m_failEnd = false;
};

}  // namespace platform
