/*
 * Keeps the shared audio session's category, active flag and output-port override as plain state,
 * with no device switching. A counter records how often the category is set, and a test switch
 * makes activation fail. reset() returns every field to its starting value.
 */
#include "platform/device/AudioSession.h"

#include "platform/core/Logging.h"

namespace platform {

AudioSession &AudioSession::shared()
{
    static AudioSession instance;
    return instance;
}

void AudioSession::setCategory(Category category)
{
    // Counted even when the category is unchanged.
    m_category = category;
    ++m_categoryChanges;
}

bool AudioSession::setActive(bool active, bool notifyOthersOnDeactivation, QString *error)
{
    Q_UNUSED(notifyOthersOnDeactivation);
    // On failure m_active keeps its old value, and the message says which change was refused.
    if (m_activationFails) {
        if (error)
            *error = QStringLiteral("the audio session could not be %1")
                         .arg(active ? QStringLiteral("activated") : QStringLiteral("deactivated"));
        qCWarning(lcApp) << "audio session activation refused";
        return false;
    }
    m_active = active;
    return true;
}

// The names returned are the phone platform's category constant names. A value outside the enum
// gives an empty string.
QString AudioSession::categoryName(Category category)
{
    switch (category) {
    case Category::Ambient:
        return QStringLiteral("AVAudioSessionCategoryAmbient");
    case Category::Playback:
        return QStringLiteral("AVAudioSessionCategoryPlayback");
    case Category::Record:
        return QStringLiteral("AVAudioSessionCategoryRecord");
    case Category::PlayAndRecord:
        return QStringLiteral("AVAudioSessionCategoryPlayAndRecord");
    }
    return {};
}

// These match the member defaults, so the singleton is as freshly made. m_categoryChanges starts
// at zero again.
void AudioSession::reset()
{
    m_category = Category::Ambient;
    m_active = false;
    m_activationFails = false;
    m_categoryChanges = 0;
    m_portOverride = PortOverride::None;
}

}  // namespace platform
