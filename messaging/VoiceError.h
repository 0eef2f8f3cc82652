#pragma once

// How voice recording and playback report a failure: the localised text of an error key as the
// error's domain, and a number the callers test.

#include <QString>
#include <optional>

namespace messaging {

struct VoiceError {
    QString key;     // "error.recordTooShort"
    QString domain;  // its localised text
    int code = 0;

    static VoiceError make(const QString &key, int code);

    // The failures and their codes.
    static VoiceError recordStopping() { return make(QStringLiteral("error.recordStoping"), -102); }
    static VoiceError notFound() { return make(QStringLiteral("error.notFound"), 1010); }
    static VoiceError recordNotBegin() { return make(QStringLiteral("error.recordNotBegin"), -103); }
    static VoiceError recordTooShort() { return make(QStringLiteral("error.recordTooShort"), -100); }
    static VoiceError initRecorderFail() { return make(QStringLiteral("error.initRecorderFail"), 1035); }
    // The teacher has not allowed the microphone.
    static VoiceError microphoneRefused() { return make(QStringLiteral("setting.microphoneAuthority"), 1035); }
    // The machine has no microphone to record with.
    static VoiceError noMicrophone() { return make(QStringLiteral("error.noMicrophone"), 1035); }
    // The recorder stopped without a usable file (it could not be written to the end).
    static VoiceError recordFail() { return make(QStringLiteral("error.recordFail"), -105); }
    // Playback of a voice file that has no WAV and none could be made from its AMR.
    static VoiceError noPlayableFile() { return make(QStringLiteral("error.initRecorderFail"), -101); }
    static VoiceError initPlayerFail() { return make(QStringLiteral("error.initPlayerFail"), 1035); }
    static VoiceError playFail() { return make(QStringLiteral("error.palyFail"), 1037); }
    // A finished recording that could not be encoded as AMR: nothing may be sent.
    static VoiceError encodeFail() { return make(QStringLiteral("error.recordConvertFail"), -104); }
};

using OptionalVoiceError = std::optional<VoiceError>;

}  // namespace messaging
