#pragma once
// Process-wide access to the preference store for game code. The app (or a test) installs the
// store it opened; until one is installed, a built-in in-memory store answers, so nothing crashes
// and nothing is kept.
#include <string>
#include <string_view>

#include "engine/prefs/prefs.h"

namespace engine {

class PlayerPrefs {
public:
    // Installs `store` (not owned; null goes back to the built-in store) and returns the one it
    // replaces, or null when that was the built-in store.
    static Prefs* SetStore(Prefs* store);
    // Uninstalls `store` if it is the current one; a destroyed store calls this itself.
    static void Release(const Prefs* store);
    // The installed store, else the built-in one.
    static Prefs& Store();

    static int GetInt(std::string_view key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static bool SetInt(std::string_view key, int value) { return Store().SetInt(key, value); }
    static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
    static bool SetString(std::string_view key, std::string_view value) {
        return Store().SetString(key, value);
    }
    static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
    static bool DeleteAll() { return Store().DeleteAll(); }
};

}  // namespace engine
