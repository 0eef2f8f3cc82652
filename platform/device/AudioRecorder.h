#pragma once

// Records linear PCM into a WAV file, with a peak meter: the stand-in of the phone's audio
// recorder. Samples come from the installed input factory (the default microphone unless a
// test installs its own); a machine without a microphone cannot make a recorder.
//
//   QString error;
//   auto recorder = AudioRecorder::create(path, {8000, 1, 16}, &error);   // nullptr: no mic
//   recorder->record();
//   ...
//   connect(recorder.get(), &AudioRecorder::finishedRecording, ...);
//   recorder->stop();              // the end is reported later, on the recorder's thread
//
// The file is a valid WAV at every moment it is closed: stop() and the destructor write the
// final sizes into its header.

#include "platform/device/AudioInput.h"
#include "platform/device/WavFile.h"

#include <QFile>
#include <QObject>
#include <memory>

namespace platform {

class AudioRecorder final : public QObject
{
    Q_OBJECT
public:
    // What `error` says when the machine has no microphone (or the input factory gave none).
    static constexpr const char *kNoMicrophone = "no microphone";
    // Nothing, and `error` set, when no input can be had or the file cannot be written.
    static std::unique_ptr<AudioRecorder> create(const QString &path, const PcmFormat &format,
                                                 QString *error = nullptr);
    ~AudioRecorder() override;

    bool record();
    // Ends the recording; finishedRecording follows through the event loop.
    void stop();
    bool isRecording() const { return m_recording; }
    QString path() const { return m_path; }
    PcmFormat format() const { return m_format; }
    qint64 recordedBytes() const { return m_dataBytes; }

    void setMeteringEnabled(bool enabled) { m_metering = enabled; }
    bool isMeteringEnabled() const { return m_metering; }
    // Takes the peak of the samples since the last update as the current one.
    void updateMeters();
    // Peak of the last update in decibels of full scale: 0 at full scale, -160 for silence.
    double peakPowerForChannel(int channel) const;

    // nullptr: the default microphone.
    static void setInputFactory(AudioInputFactory factory);

signals:
    void finishedRecording(bool successfully);
    void encodeErrorOccurred();

private:
    AudioRecorder(const QString &path, const PcmFormat &format, std::unique_ptr<AudioInput> input);
    void append(const QByteArray &pcm);
    bool finishFile();

    QString m_path;
    PcmFormat m_format;
    std::unique_ptr<AudioInput> m_input;
    QFile m_file;
    qint64 m_dataBytes = 0;
    bool m_recording = false;
    bool m_writeFailed = false;
    bool m_metering = false;
    int m_pendingPeak = 0;
    int m_peak = 0;
};

}  // namespace platform
