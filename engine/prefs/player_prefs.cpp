/*
 * Keeps one atomic pointer to the installed preference store and falls back to an in-memory one
 * built on first use. Installing swaps the pointer, releasing clears it, and nothing here deletes
 * an installed store.
 */
#include "engine/prefs/player_prefs.h"

#include <atomic>

#include "engine/core/log.h"

namespace engine {
namespace {

std::atomic<Prefs*> g_current{nullptr};

Prefs& BuiltIn() {
    // Never destroyed, so code running during static destruction still finds a store.
    static Prefs* const store = [] {
        Log::Warning(
            "PlayerPrefs: no store installed; using an in-memory store, values will not be kept");
        return Prefs::InMemory().release();
    }();
    return *store;
}

}  // namespace

Prefs* PlayerPrefs::SetStore(Prefs* store) {
    return g_current.exchange(store);
}

void PlayerPrefs::Release(const Prefs* store) {
    Prefs* expected = const_cast<Prefs*>(store);
    // A store that was already replaced leaves its successor installed.
    g_current.compare_exchange_strong(expected, nullptr);
}

Prefs& PlayerPrefs::Store() {
    Prefs* current = g_current.load(std::memory_order_acquire);
    return current != nullptr ? *current : BuiltIn();
}

}  // namespace engine
