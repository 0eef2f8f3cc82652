#pragma once

// Short system sounds and the vibration, by id, as the phone offers them: a sound is made from
// a file, played, told what to do when it has played, and disposed of. Files play through
// QSoundEffect where the machine has a speaker; the end of a sound is reported after its
// length on platform::UiClock either way, so tests move time on instead of waiting. Every
// sound played is recorded for tests.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform::media {
class Sound;
}

namespace platform {

class SystemSounds final : public QObject
{
    Q_OBJECT
public:
    using SoundId = quint32;
    using Completion = std::function<void(SoundId)>;
    static constexpr SoundId kVibrate = 4095;

    static SystemSounds &shared();

    // 0 when the file is not a readable PCM WAV.
    SoundId createSound(const QString &path);
    void setCompletion(SoundId id, Completion completion);
    void play(SoundId id);
    void dispose(SoundId id);

    bool exists(SoundId id) const { return m_sounds.contains(id); }
    QList<SoundId> played() const { return m_played; }
    void reset();

private:
    SystemSounds() = default;

    struct Sound {
        QString path;
        qint64 durationMs = 0;
        std::shared_ptr<media::Sound> effect;  // loaded with its first play
        Completion completion;
    };
    QHash<SoundId, Sound> m_sounds;
    QHash<SoundId, Completion> m_vibrateCompletion;
    QList<SoundId> m_played;
    SoundId m_next = 1;
};

}  // namespace platform
