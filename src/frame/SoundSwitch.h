// The game's sound as the frame decides it: the player's own choice (the strip's
// button and the tray menu, kept in [Setting] soundoff), and the boss key, which
// silences the game while the frame is hidden without touching that choice. What
// the host is told is always both together, so showing the frame again gives back
// exactly what the player had.
#pragma once

#include <string>

namespace frame {

// [Setting] soundoff as the settings file holds it: "1" silent, "0" not. Any other
// text is read as a number with the C library's rules (blanks and a sign allowed,
// digits up to the first other character): silent when not 0, so "01" and " 2"
// are silent and an empty, unreadable or missing value keeps the sound.
bool SoundOffFromSetting(const std::wstring& text);
// The text written for `soundOff`: "1" or "0".
const wchar_t* SoundOffSettingText(bool soundOff);

class SoundSwitch {
public:
    explicit SoundSwitch(bool playerSoundOff = false) : m_playerSoundOff(playerSoundOff) {}

    // The player's choice, the one the settings file keeps.
    bool PlayerSoundOff() const { return m_playerSoundOff; }
    // What the host is told: silent when the player chose so or the frame is hidden.
    bool HostSilent() const { return m_playerSoundOff || m_hidden; }

    // The button or the tray item: the player's choice turns over.
    void Toggle() { m_playerSoundOff = !m_playerSoundOff; }
    // The frame was hidden (the boss key, its button, the tray) or shown again.
    void FrameHidden(bool hidden) { m_hidden = hidden; }

private:
    bool m_playerSoundOff;
    bool m_hidden = false;
};

} // namespace frame
