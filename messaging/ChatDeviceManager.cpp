/*
 * Runs the audio side of voice messages in chat, through one shared manager. Playback plays the
 * wav beside an amr file, converting it first when the wav is missing. Recording writes into the
 * chat buffer folder, then encodes the wav to amr on a pool thread and reports back on the main
 * thread. Around both, the audio session is switched between the playback, record and ambient
 * categories; the last category and activation are remembered, so the session is only called when
 * they change. The constructor probes the proximity sensor and subscribes to its notification, and
 * two reminders play the new-message sound or a vibration.
 */
#include "messaging/ChatDeviceManager.h"

#include "messaging/AmrConverter.h"
#include "messaging/VoiceFiles.h"
#include "messaging/VoicePlayer.h"
#include "messaging/VoiceRecorder.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/ProximitySensor.h"
#include "platform/device/SystemSounds.h"
#include "platform/services/MediaAuthorization.h"
#include "platform/ui/UiClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <cmath>

namespace messaging {

namespace {

const QString kProximityNotification = QStringLiteral("UIDeviceProximityStateDidChangeNotification");

qint64 now() { return platform::UiClock::instance().nowMs(); }

VoiceRecorder &recorder() { return VoiceRecorder::shared(); }
VoicePlayer &player() { return VoicePlayer::shared(); }

}  // namespace

ChatDeviceManager &ChatDeviceManager::shared()
{
    // Created on first use and never destroyed.
    static ChatDeviceManager *instance = new ChatDeviceManager;
    return *instance;
}

ChatDeviceManager::ChatDeviceManager()
{
    setupProximitySensor();
    registerNotifications();
}

void ChatDeviceManager::resetForTesting()
{
    // Unregistering comes before the probe runs again, because unregisterNotifications reads
    // m_isSupportProximitySensor and must see the value the observer was added under.
    unregisterNotifications();
    m_isCloseToUser = false;
    m_currCategory.reset();
    m_currActive = false;
    setupProximitySensor();
    registerNotifications();
}

// --- Playback ----------------------------------------------------------------------------------

void ChatDeviceManager::asyncPlayingWithPath(const QString &amrPath, Completion completion)
{
    // While a voice plays, the category is already Playback and active, so the current voice is
    // only stopped; otherwise the session switches to Playback and becomes active.
    if (player().isPlaying())
        player().stopCurrentPlaying();  // its completion is dropped; the settings stay
    else
        setupAudioSessionCategory(CategoryPlayback, true);
    const QString wavPath = voiceFiles::replacingExtension(amrPath, QStringLiteral("wav"));
    // An existing wav beside the amr is reused; conversion runs only when it is absent, and a
    // failed conversion ends here with noPlayableFile.
    if (!QFileInfo(wavPath).isFile() && !convertAmr(amrPath, wavPath)) {
        if (completion)
            completion(VoiceError::noPlayableFile());
        return;
    }
    // The player calls back later, so the manager is reached through a guarded pointer.
    QPointer<ChatDeviceManager> self(this);
    player().asyncPlayingWithPath(wavPath, [self, completion](const OptionalVoiceError &error) {
        if (self)
            self->setupAudioSessionCategory(CategoryAmbient, false);
        if (completion)
            completion(error);
    });
}

void ChatDeviceManager::stopPlaying()
{
    player().stopCurrentPlaying();
    setupAudioSessionCategory(CategoryAmbient, false);
}

void ChatDeviceManager::stopPlayingWithChangeCategory(bool changeCategory)
{
    player().stopCurrentPlaying();
    if (changeCategory)
        setupAudioSessionCategory(CategoryAmbient, false);
}

bool ChatDeviceManager::isPlaying() const { return player().isPlaying(); }

// --- Recording ---------------------------------------------------------------------------------

void ChatDeviceManager::asyncStartRecordingWithFileName(const QString &fileName,
                                                        Completion completion)
{
    // Only one recording runs at a time; a second start is refused with recordStopping.
    if (isRecording()) {
        if (completion)
            completion(VoiceError::recordStopping());
        return;
    }
    if (fileName.isEmpty()) {
        if (completion)
            completion(VoiceError::notFound());
        return;
    }
    setupAudioSessionCategory(CategoryRecord, true);
    // Start and stop are both read from the UI clock, so the length comes from that clock, not
    // from the recorder.
    m_recorderStartMs = now();
    const QString path = voiceFiles::chatBufferFolder() + QLatin1Char('/') + fileName;
    platform::AppPaths::ensureDir(QFileInfo(path).absolutePath());
    recorder().asyncStartRecordingWithPreparePath(path, std::move(completion));
}

void ChatDeviceManager::asyncStopRecordingWithCompletion(RecordingCompletion completion)
{
    if (!isRecording()) {
        if (completion)
            completion(QString(), 0, VoiceError::recordNotBegin());
        return;
    }
    m_recorderEndMs = now();
    // Start at 1000 ms and stop at 3750 ms give 2.75 s; the completion later gets int(2.75), which
    // is 2 seconds.
    const double length = double(m_recorderEndMs - m_recorderStartMs) / 1000.0;
    QPointer<ChatDeviceManager> self(this);

    if (length < recordMinDuration()) {
        // The caller hears at once that the recording is too short, while the recorder itself
        // stops one second later.
        if (completion)
            completion(QString(), 0, VoiceError::recordTooShort());
        // The recorder runs one second more before it stops; only that recorder is stopped,
        // never one started after a cancel in between.
        QPointer<platform::AudioRecorder> running(recorder().recorder());
        platform::UiClock::instance().singleShot(1000, this, [self, running] {
            if (!running || recorder().recorder() != running)
                return;
            recorder().asyncStopRecordingWithCompletion([self](const QString &) {
                if (self)
                    self->setupAudioSessionCategory(CategoryAmbient, false);
            });
        });
        return;
    }

    const int duration = int(length);
    recorder().asyncStopRecordingWithCompletion([self, completion, duration](const QString &wav) {
        if (wav.isEmpty()) {
            // The recorder could not finish its file: nothing to send, and the chat says so.
            if (completion)
                completion(QString(), 0, VoiceError::recordFail());
            if (self)
                self->setupAudioSessionCategory(CategoryAmbient, false);
            return;
        }
        // Encoding takes a while for a long recording: off the main thread, and back to it
        // for the completion.
        const QString amr = voiceFiles::replacingExtension(wav, QStringLiteral("amr"));
        // Encoding runs on the global thread pool; the wav is deleted only when encoding
        // succeeded, and otherwise stays on disk and is logged.
        QThreadPool::globalInstance()->start([self, completion, duration, wav, amr] {
            const AmrConverter::Result result = AmrConverter::encodeWavFile(wav, amr);
            if (result.ok())
                QFile::remove(wav);
            else
                qCWarning(lcApp).noquote() << "recording kept as" << wav << "-" << result.error;
            // The completion and the switch back to Ambient run on the main thread, with the
            // outcome of the encoding passed in as ok.
            platform::runOnMain([self, completion, duration, amr, ok = result.ok()] {
                if (completion) {
                    if (ok)
                        completion(amr, duration, std::nullopt);
                    else
                        completion(QString(), 0, VoiceError::encodeFail());
                }
                if (self)
                    self->setupAudioSessionCategory(CategoryAmbient, false);
            });
        });
    });
}

void ChatDeviceManager::cancelCurrentRecording() { recorder().cancelCurrentRecording(); }

bool ChatDeviceManager::isRecording() const { return recorder().isRecording(); }

// --- Audio settings ----------------------------------------------------------------------------

OptionalVoiceError ChatDeviceManager::setupAudioSessionCategory(int category, bool isActive)
{
    using Category = platform::AudioSession::Category;
    // Any value other than CategoryPlayback or CategoryRecord is treated as Ambient.
    const Category chosen = category == CategoryPlayback ? Category::Playback
                            : category == CategoryRecord ? Category::Record
                                                         : Category::Ambient;
    return applyAudioSessionCategory(chosen, isActive);
}

OptionalVoiceError ChatDeviceManager::applyAudioSessionCategory(
    platform::AudioSession::Category chosen, bool isActive)
{
    bool activationChanges = false;
    // Activation is requested only when it differs from the last request, and the category is set
    // only when none is remembered or it differs.
    if (isActive != m_currActive) {
        m_currActive = isActive;
        activationChanges = true;
    }
    auto &session = platform::AudioSession::shared();
    if (!m_currCategory || *m_currCategory != chosen)
        session.setCategory(chosen);
    // When activation fails, initPlayerFail is returned and m_currCategory keeps its previous
    // value.
    if (activationChanges && !session.setActive(isActive, true))
        return VoiceError::initPlayerFail();
    m_currCategory = chosen;
    return std::nullopt;
}

// --- Conversion --------------------------------------------------------------------------------

bool ChatDeviceManager::convertAmr(const QString &amrPath, const QString &wavPath)
{
    if (!QFileInfo(amrPath).isFile())
        return false;
    AmrConverter::amrToWav(amrPath, wavPath);
    // Success is judged only by whether the target file exists after the conversion.
    return QFileInfo(wavPath).isFile();
}

bool ChatDeviceManager::convertWav(const QString &wavPath, const QString &amrPath)
{
    if (!QFileInfo(wavPath).isFile())
        return false;
    AmrConverter::wavToAmr(wavPath, amrPath);
    return QFileInfo(amrPath).isFile();
}

// --- Microphone --------------------------------------------------------------------------------

double ChatDeviceManager::peekRecorderVoiceMeter()
{
    platform::AudioRecorder *r = recorder().recorder();
    if (!r)
        return 0;
    r->updateMeters();
    // Treats the peak power as decibels and converts it to a linear level: 0 gives 1 and −20 gives
    // 0.1.
    return std::pow(10.0, 0.05 * r->peakPowerForChannel(0));
}

bool ChatDeviceManager::checkMicrophoneAvailability() const
{
    return platform::MediaAuthorization::requestRecordPermission();
}

// --- Proximity sensor --------------------------------------------------------------------------

void ChatDeviceManager::setupProximitySensor()
{
    auto &sensor = platform::ProximitySensor::shared();
    // Support is probed by turning monitoring on and reading it back; when it holds, monitoring is
    // turned off again until enableProximitySensor.
    sensor.setMonitoringEnabled(true);
    m_isSupportProximitySensor = sensor.isMonitoringEnabled();
    if (m_isSupportProximitySensor)
        sensor.setMonitoringEnabled(false);
}

void ChatDeviceManager::registerNotifications()
{
    // Removing first keeps a repeated registration from adding a second observer.
    unregisterNotifications();
    if (m_isSupportProximitySensor)
        platform::NotificationCenter::defaultCenter().addObserver(
            kProximityNotification, this, [this](const platform::Notification &) {
                sensorStateChanged();
            });
}

void ChatDeviceManager::unregisterNotifications()
{
    if (m_isSupportProximitySensor)
        platform::NotificationCenter::defaultCenter().removeObserver(this, kProximityNotification);
}

bool ChatDeviceManager::isProximitySensorEnabled() const
{
    return m_isSupportProximitySensor && platform::ProximitySensor::shared().isMonitoringEnabled();
}

bool ChatDeviceManager::enableProximitySensor()
{
    if (!m_isSupportProximitySensor)
        return false;
    platform::ProximitySensor::shared().setMonitoringEnabled(true);
    return true;
}

bool ChatDeviceManager::disableProximitySensor()
{
    if (!m_isSupportProximitySensor)
        return false;
    platform::ProximitySensor::shared().setMonitoringEnabled(false);
    // With monitoring off, no more notifications arrive, so closeness is cleared here rather than
    // left at its last value.
    m_isCloseToUser = false;
    return true;
}

void ChatDeviceManager::sensorStateChanged()
{
    // Reads the sensor's state at the moment of the notification and passes it on through the
    // signal.
    m_isCloseToUser = platform::ProximitySensor::shared().proximityState();
    emit proximitySensorChanged(m_isCloseToUser);
}

// --- Reminders ---------------------------------------------------------------------------------

quint32 ChatDeviceManager::playNewMessageSound()
{
    auto &sounds = platform::SystemSounds::shared();
    // Each call creates its own sound from the bundled in.wav; an id of 0 means it could not be
    // created, and nothing plays.
    const quint32 id =
        sounds.createSound(platform::AppPaths::bundleResource(QStringLiteral("in"), QStringLiteral("wav")));
    if (!id)
        return 0;
    // The sound is disposed once it has played, so every call frees the sound it created.
    sounds.setCompletion(id, [](quint32 played) { platform::SystemSounds::shared().dispose(played); });
    sounds.play(id);
    return id;
}

void ChatDeviceManager::playVibration()
{
    auto &sounds = platform::SystemSounds::shared();
    // The vibration gets the same disposing completion before it plays.
    sounds.setCompletion(platform::SystemSounds::kVibrate,
                         [](quint32 id) { platform::SystemSounds::shared().dispose(id); });
    sounds.play(platform::SystemSounds::kVibrate);
}

}  // namespace messaging
