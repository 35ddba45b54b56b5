/*
 * Declares one content asset that holds level tuning in three parallel blocks, for player, staff
 * and customer. Each block pairs a maximum record with a current record of the same type, and adds
 * a per-level rate record and lists of prices. The records are held by value, so an asset owns all
 * its numbers. There are no methods here, so working out a level's effect or price is left to the
 * code that uses the data. Numbers start at zero and lists start empty, so an unset field cannot
 * be told from one authored as zero.
 */
#pragma once
// Meta-progression data carried as authored content. Nothing in the game reads or writes it; the
// player's four upgrades follow fixed rules kept in the preference store instead.
#include <cstdint>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace Corvane::Game::LevelManagement {

// Serves for both the maximum and the current levels, so the two can be compared field by field.
struct PlayerMetaData {
    // Repeats the members by name, so renaming one means changing it here as well.
    PL_RECORD(PlayerMetaData, PL_FIELD(nCapacityLevel), PL_FIELD(nCollectSpeedLevel),
              PL_FIELD(nMovementSpeedLevel))
    std::int32_t nCapacityLevel = 0;
    std::int32_t nCollectSpeedLevel = 0;
    std::int32_t nMovementSpeedLevel = 0;
};

// Capacity grows in whole units and the two speeds in fractions, hence one integer rate beside two
// float ones.
struct PlayerMetaIncreaseRate {
    PL_RECORD(PlayerMetaIncreaseRate, PL_FIELD(nCapacityIncreasePerLevel),
              PL_FIELD(fCollectSpeedIncreasePerLevel), PL_FIELD(fMovementSpeedIncreasePerLevel))
    std::int32_t nCapacityIncreasePerLevel = 0;
    float fCollectSpeedIncreasePerLevel = 0.0f;
    float fMovementSpeedIncreasePerLevel = 0.0f;
};

// Has the same fields as the player's record but is a separate type, so the two cannot be assigned
// to each other and staff can gain a field alone.
struct StaffMetaData {
    PL_RECORD(StaffMetaData, PL_FIELD(nCapacityLevel), PL_FIELD(nCollectSpeedLevel),
              PL_FIELD(nMovementSpeedLevel))
    std::int32_t nCapacityLevel = 0;
    std::int32_t nCollectSpeedLevel = 0;
    std::int32_t nMovementSpeedLevel = 0;
};

// Kept apart from the player's rates for the same reason, with the same mix of integer and float.
struct StaffMetaIncreaseRate {
    PL_RECORD(StaffMetaIncreaseRate, PL_FIELD(nCapacityIncreasePerLevel),
              PL_FIELD(fCollectSpeedIncreasePerLevel), PL_FIELD(fMovementSpeedIncreasePerLevel))
    std::int32_t nCapacityIncreasePerLevel = 0;
    float fCollectSpeedIncreasePerLevel = 0.0f;
    float fMovementSpeedIncreasePerLevel = 0.0f;
};

struct CustomerMetaData {
    PL_RECORD(CustomerMetaData, PL_FIELD(nDurabilityLevel), PL_FIELD(nWorkingSpeedLevel),
              PL_FIELD(nVIPProbabilityLevel))
    std::int32_t nDurabilityLevel = 0;
    std::int32_t nWorkingSpeedLevel = 0;
    std::int32_t nVIPProbabilityLevel = 0;
};

// All three rates are floats here, durability included, so a whole level multiplied by its rate
// gives a fractional result: 3 levels at 0.5 would add 1.5.
struct CustomerMetaIncreaseRate {
    PL_RECORD(CustomerMetaIncreaseRate, PL_FIELD(fDurabilityIncreasePerLevel),
              PL_FIELD(fWorkingSpeedIncreasePerLevel), PL_FIELD(fVIPProbabilityIncreasePerLevel))
    float fDurabilityIncreasePerLevel = 0.0f;
    float fWorkingSpeedIncreasePerLevel = 0.0f;
    float fVIPProbabilityIncreasePerLevel = 0.0f;
};

class LevelMetaDataSO : public engine::Asset {
    // The type's name is given as a string of its own, so moving the class to another namespace
    // does not change it.
    PL_ASSET(LevelMetaDataSO, engine::Asset, "Corvane.Game.LevelManagement.LevelMetaDataSO")
    PL_FIELDS(LevelMetaDataSO, PL_FIELD(bIsTutorialPassed),
              PL_FIELD(nActivatorsCountToUnlockToPassTutorial), PL_FIELD(nMoneyPricePerCollectible),
              PL_FIELD(nCollectibleAmountPerSuccessfulOperation), PL_FIELD(playerMetaMax),
              PL_FIELD(playerMetaCurrent), PL_FIELD(playerMetaIncreaseRate),
              PL_FIELD(anPlayerCapacityLevelPrices), PL_FIELD(anPlayerCollectSpeedLevelPrices),
              PL_FIELD(anPlayerMovementSpeedLevelPrices), PL_FIELD(nStaffHireCountLimit),
              PL_FIELD(anStaffHireCountPrices), PL_FIELD(staffMetaMax), PL_FIELD(staffMetaCurrent),
              PL_FIELD(staffMetaIncreaseRate), PL_FIELD(anStaffCapacityLevelPrices),
              PL_FIELD(anStaffCollectSpeedLevelPrices), PL_FIELD(anStaffMovementSpeedLevelPrices),
              PL_FIELD(customerMetaMax), PL_FIELD(customerMetaCurrent),
              PL_FIELD(customerMetaIncreaseRate), PL_FIELD(anCustomerDurabilityLevelPrices),
              PL_FIELD(anCustomerWorkingSpeedLevelPrices), PL_FIELD(anVIPProbabilityLevelPrices))

public:
    bool bIsTutorialPassed = false;
    std::int32_t nActivatorsCountToUnlockToPassTutorial = 0;
    std::int32_t nMoneyPricePerCollectible = 0;
    std::int32_t nCollectibleAmountPerSuccessfulOperation = 0;

    // Nothing in the type holds current to max; code that raises a level has to compare the two
    // itself.
    PlayerMetaData playerMetaMax;
    PlayerMetaData playerMetaCurrent;
    PlayerMetaIncreaseRate playerMetaIncreaseRate;
    // One list for each upgradable number. The lists are independent, so their lengths may differ
    // from one another and from the maximum level.
    std::vector<std::int32_t> anPlayerCapacityLevelPrices;
    std::vector<std::int32_t> anPlayerCollectSpeedLevelPrices;
    std::vector<std::int32_t> anPlayerMovementSpeedLevelPrices;

    // Hiring is counted apart from the staff levels and has its own price list.
    std::int32_t nStaffHireCountLimit = 0;
    std::vector<std::int32_t> anStaffHireCountPrices;
    StaffMetaData staffMetaMax;
    StaffMetaData staffMetaCurrent;
    StaffMetaIncreaseRate staffMetaIncreaseRate;
    std::vector<std::int32_t> anStaffCapacityLevelPrices;
    std::vector<std::int32_t> anStaffCollectSpeedLevelPrices;
    std::vector<std::int32_t> anStaffMovementSpeedLevelPrices;

    CustomerMetaData customerMetaMax;
    CustomerMetaData customerMetaCurrent;
    CustomerMetaIncreaseRate customerMetaIncreaseRate;
    std::vector<std::int32_t> anCustomerDurabilityLevelPrices;
    std::vector<std::int32_t> anCustomerWorkingSpeedLevelPrices;
    // This name has no "Customer" in it, unlike the two lists above, and the field list uses the
    // same spelling.
    std::vector<std::int32_t> anVIPProbabilityLevelPrices;
};

}  // namespace Corvane::Game::LevelManagement
