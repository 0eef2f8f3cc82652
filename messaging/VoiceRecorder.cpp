/*
 * Records into a WAV file beside the given path, with one platform recorder at a time. A start
 * reports failure or success through its completion straight away. A stop only asks the recorder
 * to stop; the recorder's finishedRecording signal then reaches recorderFinished. That hands the
 * file path, empty on failure, to the stored stop completion once. cancelCurrentRecording
 * disconnects and drops the recorder, so nothing is reported.
 */
#include "messaging/VoiceRecorder.h"

#include "messaging/VoiceFiles.h"
#include "platform/core/Logging.h"

namespace messaging {

VoiceRecorder &VoiceRecorder::shared()
{
    static VoiceRecorder *instance = new VoiceRecorder;
    return *instance;
}

void VoiceRecorder::asyncStartRecordingWithPreparePath(const QString &path,
                                                       StartCompletion completion)
{
    // Whatever extension `path` has, the recording goes to the same stem with ".wav".
    const QString wavPath = voiceFiles::replacingExtension(path, QStringLiteral("wav"));
    QString why;
    std::unique_ptr<platform::AudioRecorder> recorder =
        platform::AudioRecorder::create(wavPath, recordSetting(), &why);
    if (!recorder || !recorder->record()) {
        qCWarning(lcApp).noquote() << "recording not started:" << (recorder ? wavPath : why);
        // A failed start also drops any recorder kept from before.
        m_recorder.reset();
        // Only a recorder that could not be created, with the no-microphone reason, gives
        // noMicrophone; every other failure gives initRecorderFail.
        if (completion)
            completion(!recorder && why == QLatin1String(platform::AudioRecorder::kNoMicrophone)
                           ? VoiceError::noMicrophone()
                           : VoiceError::initRecorderFail());
        return;
    }
    recorder->setMeteringEnabled(true);
    connect(recorder.get(), &platform::AudioRecorder::finishedRecording, this,
            &VoiceRecorder::recorderFinished);
    connect(recorder.get(), &platform::AudioRecorder::encodeErrorOccurred, this,
            [] { qCWarning(lcApp) << "audioRecorderEncodeErrorDidOccur"; });
    m_recorder = std::move(recorder);
    if (completion)
        completion(std::nullopt);
}

void VoiceRecorder::asyncStopRecordingWithCompletion(FinishCompletion completion)
{
    // Stored before stop() so the finish report finds it whenever it arrives; with no recorder,
    // nothing will call it.
    m_recordFinish = std::move(completion);
    if (m_recorder)
        m_recorder->stop();
}

void VoiceRecorder::cancelCurrentRecording()
{
    if (m_recorder) {
        m_recorder->disconnect(this);
        m_recorder->stop();
        // Its queued end report dies with it.
        m_recorder.reset();
    }
    m_recordFinish = nullptr;
}

void VoiceRecorder::recorderFinished(bool successfully)
{
    // Compares the sender so a report from a replaced recorder is ignored.
    auto *sender = qobject_cast<platform::AudioRecorder *>(QObject::sender());
    if (!m_recorder || sender != m_recorder.get())
        return;
    // The path is read before the recorder is let go; a failed recording passes an empty path.
    const QString path = successfully ? m_recorder->path() : QString();
    // The report comes from the recorder itself: let it finish before it goes.
    m_recorder.release()->deleteLater();
    // Taken out before the call, so a completion that starts a new stop keeps its own completion.
    FinishCompletion finish = std::move(m_recordFinish);
    m_recordFinish = nullptr;
    if (finish)
        finish(path);
}

}  // namespace messaging
