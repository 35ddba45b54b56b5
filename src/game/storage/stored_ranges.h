#pragma once
// The valid range of every number the game keeps in the preference store. The game's storage
// operations take what they are given; the store's reading at start brings values that only a
// damaged or hand-edited file can hold into range, so no level, price or stat computed from them
// can overflow.
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {
class Prefs;
}

namespace Corvane::Game::Storage {

struct StoredRange {
    std::string_view key;
    std::int32_t min;
    std::int32_t max;
};

// Levels far beyond any player, low enough that level + 1 and every sum of levels stay in range.
inline constexpr std::int32_t kMaxStoredLevel = 1'000'000;

std::span<const StoredRange> StoredRanges();
// Clamps each stored value in `prefs` into its range, one warning per key that was out of it.
// Returns how many were.
int ClampStoredValues(engine::Prefs& prefs);

}  // namespace Corvane::Game::Storage
