/*
 * Adds a building type to the base unit definition and lists it as a content field; it stays None
 * until a value is set.
 */
#pragma once
// Definition of a building kind.
#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "game/level_mechanics/character/building_type.h"
#include "game/units/base_unit_so.h"

namespace Corvane::Game::LevelMechanics::Character {

class BuildingUnitSO : public BaseUnitSO {
    PL_ASSET(BuildingUnitSO, BaseUnitSO, "Corvane.Game.LevelMechanics.Character.BuildingUnitSO")
    PL_FIELDS(BuildingUnitSO, PL_FIELD(buildingType))

public:
    BuildingType buildingType = BuildingType::None;
};

}  // namespace Corvane::Game::LevelMechanics::Character
