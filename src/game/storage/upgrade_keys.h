#pragma once
// The four upgrades and the preference keys their bought levels are stored under, in panel
// order. The level manager, the play view, the player, the towers and the bot read the keys from
// here, so a key is spelled once.
#include <array>
#include <cstddef>
#include <string_view>

namespace Corvane::Game::Storage {

enum class Upgrade : std::size_t {
    PlayerMovementSpeed,
    PlayerCapacity,
    PlayerDamagePower,
    PlayerMinionPower
};

inline constexpr std::size_t kUpgradeCount = 4;

// Indexed by Upgrade.
inline constexpr std::array<const char*, kUpgradeCount> kUpgradeLevelKeys = {
    "PlayerMovementSpeedLevel",
    "PlayerCapacityLevel",
    "PlayerDamagePowerLevel",
    "PlayerMinionPowerLevel",
};

constexpr const char* UpgradeLevelKey(Upgrade upgrade) {
    return kUpgradeLevelKeys[static_cast<std::size_t>(upgrade)];
}

}  // namespace Corvane::Game::Storage
