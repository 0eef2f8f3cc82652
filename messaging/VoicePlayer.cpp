/*
 * Keeps at most one platform audio player and one pending completion; asyncPlayingWithPath
 * replaces both. The player's end or decode-error signal comes back through finished, which
 * ignores any player but the current one. It then lets that player go and calls the completion
 * once. stopCurrentPlaying disconnects before stopping, so a stopped player never reports.
 */
#include "messaging/VoicePlayer.h"

#include "platform/core/Logging.h"

#include <QFileInfo>

namespace messaging {

VoicePlayer &VoicePlayer::shared()
{
    static VoicePlayer *instance = new VoicePlayer;
    return *instance;
}

void VoicePlayer::asyncPlayingWithPath(const QString &path, Completion completion)
{
    m_playFinish = std::move(completion);
    // Takes the completion out before calling it, so a completion that starts another playback
    // keeps its own new completion.
    auto fail = [this](const VoiceError &error) {
        Completion finish = std::move(m_playFinish);
        m_playFinish = nullptr;
        if (finish)
            finish(error);
    };
    if (!QFileInfo(path).isFile()) {
        fail(VoiceError::notFound());
        return;
    }
    QString why;
    std::unique_ptr<platform::AudioPlayer> player = platform::AudioPlayer::create(path, &why);
    if (player) {
        // Connected before it plays, so that no report can come first.
        platform::AudioPlayer *raw = player.get();
        connect(raw, &platform::AudioPlayer::finishedPlaying, this,
                [this, raw](bool) { finished(raw, std::nullopt); });
        connect(raw, &platform::AudioPlayer::decodeErrorOccurred, this,
                [this, raw] { finished(raw, VoiceError::playFail()); });
    }
    // The old player is disconnected before it is destroyed, so its last reports cannot reach
    // finished.
    if (m_player) {
        m_player->disconnect(this);
        m_player.reset();
    }
    // prepareToPlay and play are tried only on a created player. Any failure leaves no player,
    // logs the path or the reason creation failed, and reports initPlayerFail.
    if (!player || !player->prepareToPlay() || !player->play()) {
        qCWarning(lcApp).noquote() << "voice not played:" << (player ? path : why);
        fail(VoiceError::initPlayerFail());
        return;
    }
    m_player = std::move(player);
}

void VoicePlayer::stopCurrentPlaying()
{
    if (m_player) {
        m_player->disconnect(this);
        m_player->stop();
        m_player.reset();
    }
    m_playFinish = nullptr;
}

QString VoicePlayer::playingFilePath() const
{
    // Needs the player to say it is playing, not merely to exist as isPlaying() does.
    return m_player && m_player->isPlaying() ? m_player->path() : QString();
}

void VoicePlayer::finished(platform::AudioPlayer *player, const OptionalVoiceError &error)
{
    // Reports from a player that has been replaced or stopped are ignored.
    if (player != m_player.get())
        return;
    m_player->disconnect(this);
    // deleteLater, not reset, because this runs inside the player's own signal.
    m_player.release()->deleteLater();
    Completion finish = std::move(m_playFinish);
    m_playFinish = nullptr;
    if (finish)
        finish(error);
}

}  // namespace messaging
