#pragma once

// The voice recorder of the chat: one recording at a time, 8 kHz mono 16-bit PCM into a WAV
// file, with its peak meter on. A recording is in progress exactly while a recorder exists,
// from a successful start until the recorder reports its end (or the recording is cancelled).

#include "messaging/VoiceError.h"
#include "platform/device/AudioRecorder.h"

#include <QObject>
#include <functional>
#include <memory>

namespace messaging {

class VoiceRecorder final : public QObject
{
    Q_OBJECT
public:
    using StartCompletion = std::function<void(const OptionalVoiceError &)>;
    // The WAV path, or "" when the recorder ended unsuccessfully.
    using FinishCompletion = std::function<void(const QString &path)>;

    static VoiceRecorder &shared();
    static platform::PcmFormat recordSetting() { return {8000, 1, 16}; }

    // Records into `path` with its extension replaced by "wav"; "error.initRecorderFail"
    // (1035) when no recorder can be made (no microphone).
    void asyncStartRecordingWithPreparePath(const QString &path, StartCompletion completion);
    // Stops the recording; `completion` follows when the recorder reports the end.
    void asyncStopRecordingWithCompletion(FinishCompletion completion);
    // Drops the recording without a report; its WAV file stays.
    void cancelCurrentRecording();
    bool isRecording() const { return bool(m_recorder); }
    platform::AudioRecorder *recorder() const { return m_recorder.get(); }

private:
    VoiceRecorder() = default;
    void recorderFinished(bool successfully);

    std::unique_ptr<platform::AudioRecorder> m_recorder;
    FinishCompletion m_recordFinish;
};

}  // namespace messaging
