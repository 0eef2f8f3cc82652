#pragma once

// The phone's shared audio settings: a category that says what the app does with sound
// (ambient sounds, playback, recording, or both at once for a voice held to the ear) and
// whether the app's audio is active. Here they are state only: desktop audio needs no
// switching, but the chat code sets them as the phone requires and tests read them back.
//
// A test can make activation fail, as the phone does when another app holds the audio.

#include <QString>

namespace platform {

class AudioSession final
{
public:
    enum class Category { Ambient, Playback, Record, PlayAndRecord };

    static AudioSession &shared();

    // The category applied last (Ambient at first).
    Category category() const { return m_category; }
    void setCategory(Category category);

    bool isActive() const { return m_active; }
    // False, and nothing changed, when activation fails. `notifyOthersOnDeactivation` only
    // matters to other apps.
    bool setActive(bool active, bool notifyOthersOnDeactivation, QString *error = nullptr);

    // Where sound goes: the loudspeaker when overridden, else the route of the category (the
    // earpiece while playing and recording). State only here.
    enum class PortOverride { None, Speaker };
    void overrideOutputAudioPort(PortOverride port) { m_portOverride = port; }
    PortOverride outputPortOverride() const { return m_portOverride; }

    // How many times the category was set, for tests that check that a step set nothing.
    int categoryChanges() const { return m_categoryChanges; }

    static QString categoryName(Category category);

    void setActivationFailsForTesting(bool fails) { m_activationFails = fails; }
    void reset();

private:
    AudioSession() = default;

    Category m_category = Category::Ambient;
    bool m_active = false;
    bool m_activationFails = false;
    PortOverride m_portOverride = PortOverride::None;
    int m_categoryChanges = 0;
};

}  // namespace platform
