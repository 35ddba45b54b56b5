#pragma once
// The player's settings, kept in the preference store as int 0/1 (default 1) and applied to the
// engine at once: sound off silences the mixer, haptics off drops every pulse.
#include <string_view>

namespace Corvane::Game::Utility {

class Settings {
public:
    static constexpr std::string_view strSoundKey = "Settings_Sound";
    static constexpr std::string_view strHapticsKey = "Settings_Haptics";

    static bool IsSoundOn();
    static bool IsHapticsOn();
    // Store the choice and apply it.
    static void SetSoundOn(bool on);
    static void SetHapticsOn(bool on);
    // Applies the stored choices to the current engine. A stored value other than 0 or 1 is
    // reported (key and value) and read as on; it stays in the store until the player changes it.
    static void Apply();
};

}  // namespace Corvane::Game::Utility
