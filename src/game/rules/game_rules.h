#pragma once
// The rules of the game in numbers: prices, limits, speeds and payouts. The game, the autoplay bot,
// the layout checker and the tests all read them here, so a balance change is one edit and the
// UI, the bot and the checks follow it.
#include <cstdint>

namespace Corvane::Game::Rules {

// --- upgrades (levels are counts, stored in the preference store under the upgrade's key) ------

// The level of an upgrade never bought: what a store without the key reads as.
inline constexpr std::int32_t kFirstUpgradeLevel = 1;
// The highest level an upgrade can reach; the play view shows "MAX LV." there and the level
// manager sells nothing more. High enough to outlast every shipped level, low enough that each
// derived stat stays small.
inline constexpr std::int32_t kMaxUpgradeLevel = 100;

// Coins for going from `nLevel` to `nLevel + 1`: 1200 for the first purchase, rising steadily so
// upgrades stay a choice rather than a given.
constexpr std::int32_t UpgradePrice(std::int32_t nLevel) {
    return nLevel * 200 + 1000;
}

// --- the player character ----------------------------------------------------------------------

// Run speed along the spline, world units per second, from the movement-speed level: 10.05 at
// level 1. Each level adds only a little, since the danger stretches are laid out for the base
// speed (32-bit float arithmetic, as the follower uses it).
constexpr float RunSpeed(std::int32_t nLevel) {
    return static_cast<float>(nLevel) * 0.05f + 10.0f;
}
// The speed of a player without upgrades: what danger stretches must be crossable at, and what
// enemies aim with when they have no player to ask.
inline constexpr float kBaseRunSpeed = RunSpeed(kFirstUpgradeLevel);

// Paint units the stack holds, from the capacity level: 21 at level 1. Paint is ammunition and
// health at once, so the base keeps a fresh player alive through a few hits.
constexpr std::int32_t PaintStackCapacity(std::int32_t nLevel) {
    return nLevel + 20;
}

// --- damage to towers (health points per hit) --------------------------------------------------

// One paint shot of the player, from the damage-power level: 11 at level 1.
constexpr std::int32_t PlayerShotDamage(std::int32_t nLevel) {
    return nLevel + 10;
}
// One minion exploding on a tower, from the minion-power level: 6 at level 1. Below a shot, as
// minions come many at a time and cost the player no risk.
constexpr std::int32_t MinionHitDamage(std::int32_t nLevel) {
    return nLevel + 5;
}

// --- coin payouts (coins added to the run's score and the balance) ----------------------------

// A minion hit on a tower: small, since a production unit makes many.
inline constexpr std::int32_t kCoinsPerMinionHit = 15;
// A paint shot of the player on a tower: twice a minion's, for the risk taken in a danger stretch.
inline constexpr std::int32_t kCoinsPerPlayerHit = 30;
// A tower destroyed: the bulk of a level's earnings, about four upgrades' worth.
inline constexpr std::int32_t kCoinsPerTowerDeath = 5000;

}  // namespace Corvane::Game::Rules
