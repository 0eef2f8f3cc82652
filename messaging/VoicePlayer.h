#pragma once

// The voice player of the chat: one WAV file at a time. A playback is in progress exactly while
// a player exists; its completion is called once when it ends, and never after a stop.

#include "messaging/VoiceError.h"
#include "platform/device/AudioPlayer.h"

#include <QObject>
#include <functional>
#include <memory>

namespace messaging {

class VoicePlayer final : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const OptionalVoiceError &)>;

    static VoicePlayer &shared();

    // Plays the WAV file. Errors: "error.notFound" (1010) for a missing file,
    // "error.initPlayerFail" (1035) when no player can be made for it, "error.palyFail" (1037)
    // for a decode error while playing. A completion stored earlier is dropped unreported.
    void asyncPlayingWithPath(const QString &path, Completion completion);
    void stopCurrentPlaying();
    bool isPlaying() const { return bool(m_player); }
    // The file while it is playing, else "".
    QString playingFilePath() const;

private:
    VoicePlayer() = default;
    void finished(platform::AudioPlayer *player, const OptionalVoiceError &error);

    std::unique_ptr<platform::AudioPlayer> m_player;
    Completion m_playFinish;
};

}  // namespace messaging
