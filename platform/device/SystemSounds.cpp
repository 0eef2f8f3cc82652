/*
 * Keeps a table of short system sounds by id, plus one reserved vibrate id. play() sounds the
 * effect through the media backend when there is audio output. It then calls the id's completion
 * on the UI clock after the sound's length, or 400 ms for a vibration. Completions are looked up
 * when the timer fires, so a change made after play() still takes effect.
 */
#include "platform/device/SystemSounds.h"

#include "platform/core/Logging.h"
#include "platform/device/MediaBackend.h"
#include "platform/device/WavFile.h"
#include "platform/ui/UiClock.h"

#include <QUrl>

namespace platform {

namespace {
// How long the vibration motor runs.
constexpr int kVibrationMs = 400;
}  // namespace

SystemSounds &SystemSounds::shared()
{
    // Allocated once and never deleted, so the timers capturing `this` in play() always find it.
    static SystemSounds *instance = new SystemSounds;
    return *instance;
}

SystemSounds::SoundId SystemSounds::createSound(const QString &path)
{
    const std::optional<WavInfo> info = wav::readHeader(path);
    if (!info) {
        qCWarning(lcApp).noquote() << "no system sound from" << path;
        // 0 is the failed id, and the file is never loaded.
        return 0;
    }
    // Ids skip kVibrate, so no sound can take the vibrate id.
    if (m_next == kVibrate)
        ++m_next;
    const SoundId id = m_next++;
    Sound sound;
    sound.path = path;
    // The duration comes from the header's data size. It sets when the completion fires.
    sound.durationMs = info->format.durationMs(info->dataSize);
    m_sounds.insert(id, sound);
    return id;
}

void SystemSounds::setCompletion(SoundId id, Completion completion)
{
    // The vibrate completion has its own map because kVibrate has no entry in m_sounds. Unknown
    // ids are ignored.
    if (id == kVibrate)
        m_vibrateCompletion.insert(id, std::move(completion));
    else if (m_sounds.contains(id))
        m_sounds[id].completion = std::move(completion);
}

void SystemSounds::play(SoundId id)
{
    qint64 durationMs = kVibrationMs;
    if (id != kVibrate) {
        auto it = m_sounds.find(id);
        // An unknown id does nothing: it is not recorded and has no completion.
        if (it == m_sounds.end())
            return;
        durationMs = it->durationMs;
        const media::Backend *media = media::backend();
        if (media && media->hasAudioOutput()) {
            // The effect is loaded on first play and reused. A path starting with ':' is a Qt
            // resource, so ":/a.wav" becomes "qrc:/a.wav".
            if (!it->effect) {
                const QString path = it->path;
                it->effect.reset(media->loadSound(path.startsWith(QLatin1Char(':'))
                                                      ? QUrl(QStringLiteral("qrc") + path)
                                                      : QUrl::fromLocalFile(path)));
            }
            it->effect->play();
        }
    }
    // Recorded even when no audio could play, so the completion still fires.
    m_played.append(id);
    UiClock::instance().singleShot(int(durationMs), this, [this, id] {
        Completion completion;
        if (id == kVibrate)
            completion = m_vibrateCompletion.value(id);
        else if (m_sounds.contains(id))
            completion = m_sounds.value(id).completion;
        if (completion)
            completion(id);
    });
}

void SystemSounds::dispose(SoundId id)
{
    if (id == kVibrate) {
        m_vibrateCompletion.remove(id);
        return;
    }
    const auto it = m_sounds.find(id);
    if (it == m_sounds.end())
        return;
    // Erasing drops the sound's loaded effect with it.
    m_sounds.erase(it);
}

void SystemSounds::reset()
{
    // m_next is not reset, so ids given out earlier are not reused.
    m_sounds.clear();
    m_vibrateCompletion.clear();
    m_played.clear();
}

}  // namespace platform
