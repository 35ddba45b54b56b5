/*
 * Keeps one constant table of preference keys with their bounds and uses it in two ways: as a
 * read-only span for callers, and as the list of a pass that clamps a preference store. Both read
 * the same rows, so a row added to the table reaches both.
 */
#include "game/storage/stored_ranges.h"

#include <limits>

#include "engine/prefs/prefs.h"
#include "framework/storage/inventory_manager.h"
#include "framework/storage/player_stats_manager.h"
#include "game/rules/game_rules.h"
#include "game/storage/upgrade_keys.h"

namespace Corvane::Game::Storage {
namespace {

using Framework::Storage::InventoryManager;
using Framework::Storage::PlayerStatsManager;
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// A key without a row here is not touched by ClampStoredValues. Rows that end at kIntMax can only
// be out of range below 0.
constexpr StoredRange kRanges[] = {
    {InventoryManager::strKeyCoinsCount, 0, kIntMax},
    {PlayerStatsManager::strKeyMaxFinishedLevel, 0, kMaxStoredLevel},
    {PlayerStatsManager::strKeyLastFinishedLevel, 0, kMaxStoredLevel},
    {PlayerStatsManager::strKeyHighscore, 0, kIntMax},
    {PlayerStatsManager::strKeyPlayedGamesCount, 0, kIntMax},
    {PlayerStatsManager::strKeyMaxUnlockedMilestone, 0, kMaxStoredLevel},
    {UpgradeLevelKey(Upgrade::PlayerMovementSpeed), Rules::kFirstUpgradeLevel,
     Rules::kMaxUpgradeLevel},
    {UpgradeLevelKey(Upgrade::PlayerCapacity), Rules::kFirstUpgradeLevel, Rules::kMaxUpgradeLevel},
    {UpgradeLevelKey(Upgrade::PlayerDamagePower), Rules::kFirstUpgradeLevel,
     Rules::kMaxUpgradeLevel},
    {UpgradeLevelKey(Upgrade::PlayerMinionPower), Rules::kFirstUpgradeLevel,
     Rules::kMaxUpgradeLevel},
};

}  // namespace

// The span views the static table, so it stays valid after the call and nobody has to free it.
std::span<const StoredRange> StoredRanges() {
    return kRanges;
}

int ClampStoredValues(engine::Prefs& prefs) {
    int clamped = 0;
    for (const StoredRange& range : kRanges)
        if (prefs.ClampInt(range.key, range.min, range.max))
            ++clamped;
    return clamped;
}

}  // namespace Corvane::Game::Storage
