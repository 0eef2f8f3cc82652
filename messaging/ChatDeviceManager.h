#pragma once

// The chat's device object: voice recording and playback with the AMR conversion around them,
// the shared audio settings they switch, the recorder's level meter, the proximity sensor (is
// the phone held to the ear while a voice plays?), the microphone permission and the two
// new-message reminders.
//
// Recording: start → record into Library/appdata/chatbuffer/<name>.wav → stop → the WAV is
// encoded as AMR off the main thread and the completion gets the AMR path and the length in
// whole seconds, on the main thread. Playing: the AMR's WAV twin is made on first play and
// played; later plays find it.
//
// All operations are for the main thread; every completion runs there.

#include "messaging/VoiceError.h"
#include "platform/device/AudioSession.h"

#include <QObject>
#include <functional>
#include <optional>

namespace messaging {

class ChatDeviceManager final : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const OptionalVoiceError &)>;
    // The AMR path ("" on error), the length in whole seconds, the error.
    using RecordingCompletion =
        std::function<void(const QString &amrPath, int duration, const OptionalVoiceError &)>;

    // Category numbers of setupAudioSessionCategory.
    enum AudioCategory { CategoryAmbient = 0, CategoryPlayback = 1, CategoryRecord = 2 };

    static ChatDeviceManager &shared();

    // --- Playback
    // Plays a voice message by the path of its AMR file. Errors: those of the player, or
    // "error.initRecorderFail" (-101) when there is no WAV and none can be made.
    void asyncPlayingWithPath(const QString &amrPath, Completion completion);
    // Stops playing (no completion) and returns the audio settings to rest.
    void stopPlaying();
    void stopPlayingWithChangeCategory(bool changeCategory);
    bool isPlaying() const;

    // --- Recording
    static double recordMinDuration() { return 1.0; }
    // Errors: "error.recordStoping" (-102) while recording, "error.notFound" (1010) for an
    // empty name, "error.noMicrophone" (1035) without a microphone, "error.initRecorderFail"
    // (1035) when the recorder cannot start otherwise (its file cannot be written).
    void asyncStartRecordingWithFileName(const QString &fileName, Completion completion);
    // Errors: "error.recordNotBegin" (-103) when not recording, "error.recordTooShort" (-100)
    // under recordMinDuration() (the recorder then runs one more second and its WAV stays),
    // "error.recordConvertFail" (-104) when the recording cannot be encoded (its WAV stays),
    // "error.recordFail" (-105) when the recorder could not finish its file.
    void asyncStopRecordingWithCompletion(RecordingCompletion completion);
    void cancelCurrentRecording();
    bool isRecording() const;

    // --- Audio settings: 0 ambient (any other number too), 1 playback, 2 record. An error
    // ("error.initPlayerFail", 1035) when the activation changes and fails.
    OptionalVoiceError setupAudioSessionCategory(int category, bool isActive);
    // The same for a category that has no number (play-and-record, for a voice held to the
    // ear), so the remembered category stays the one applied.
    OptionalVoiceError applyAudioSessionCategory(platform::AudioSession::Category category,
                                                 bool isActive);
    std::optional<platform::AudioSession::Category> currentCategory() const { return m_currCategory; }
    bool currentActive() const { return m_currActive; }

    // --- Conversion: whether the output file exists afterwards (false when the input does not).
    bool convertAmr(const QString &amrPath, const QString &wavPath);
    bool convertWav(const QString &wavPath, const QString &amrPath);

    // --- Microphone
    // The recorder's peak level as a fraction of full scale (0 to 1); 0 when not recording.
    double peekRecorderVoiceMeter();
    bool checkMicrophoneAvailability() const;

    // --- Proximity sensor: each answers false on a device without one.
    bool isProximitySensorEnabled() const;
    bool enableProximitySensor();
    bool disableProximitySensor();
    bool isCloseToUser() const { return m_isCloseToUser; }
    bool isSupportProximitySensor() const { return m_isSupportProximitySensor; }
    void registerNotifications();
    void unregisterNotifications();

    // --- Reminders
    // Plays the new-message sound and answers its id (0 when it cannot be made).
    quint32 playNewMessageSound();
    void playVibration();

    // Makes the manager find the device again (tests change the sensor between cases).
    void resetForTesting();

signals:
    void proximitySensorChanged(bool isCloseToUser);

private:
    ChatDeviceManager();
    void setupProximitySensor();
    void sensorStateChanged();

    qint64 m_recorderStartMs = 0;
    qint64 m_recorderEndMs = 0;
    std::optional<platform::AudioSession::Category> m_currCategory;
    bool m_currActive = false;
    bool m_isSupportProximitySensor = false;
    bool m_isCloseToUser = false;
};

}  // namespace messaging
