/*
 * Each switch is one int in PlayerPrefs: a setter writes it and then hands the same value to the
 * engine, while a getter reads the store and does not ask the engine. Apply goes the other way,
 * from store to engine.
 */
#include "game/utility/settings.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/device/haptics.h"
#include "engine/prefs/player_prefs.h"

namespace Corvane::Game::Utility {

namespace {

bool ReadSwitch(std::string_view key, bool report) {
    const int v = engine::PlayerPrefs::GetInt(key, 1);
    // A stored 7 reads as on, and so does a missing key through the default 1.
    if (v != 0 && v != 1) {
        if (report)
            engine::Log::Warning("preference '" + std::string(key) + "' holds " +
                                 std::to_string(v) + ", not 0 or 1; it is read as 1 (on)");
        return true;
    }
    return v == 1;
}

void ApplySound(bool on) {
    engine::audio::Audio::Current().SetEnabled(on);
}
void ApplyHaptics(bool on) {
    engine::Haptics::Current().SetEnabled(on);
}

}  // namespace

bool Settings::IsSoundOn() {
    return ReadSwitch(strSoundKey, false);
}
bool Settings::IsHapticsOn() {
    return ReadSwitch(strHapticsKey, false);
}

void Settings::SetSoundOn(bool on) {
    engine::PlayerPrefs::SetInt(strSoundKey, on ? 1 : 0);
    ApplySound(on);
}
void Settings::SetHapticsOn(bool on) {
    engine::PlayerPrefs::SetInt(strHapticsKey, on ? 1 : 0);
    ApplyHaptics(on);
}

void Settings::Apply() {
    // Only this path asks for the warning, so frequent getter calls stay quiet.
    ApplySound(ReadSwitch(strSoundKey, true));
    ApplyHaptics(ReadSwitch(strHapticsKey, true));
}

}  // namespace Corvane::Game::Utility
