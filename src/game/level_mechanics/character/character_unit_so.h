#pragma once
// Definition of a character kind (player, minion, enemy): base speeds and its NPC kind.
#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "game/level_mechanics/character/npc_type.h"
#include "game/units/base_unit_so.h"

namespace Corvane::Game::LevelMechanics::Character {

class CharacterUnitSO : public BaseUnitSO {
    PL_ASSET(CharacterUnitSO, BaseUnitSO, "Corvane.Game.LevelMechanics.Character.CharacterUnitSO")
    PL_FIELDS(CharacterUnitSO, PL_FIELD(bIsPlayer), PL_FIELD(npcType),
              PL_FIELD(fOriginalMovementSpeed), PL_FIELD(fOriginalRotationSpeed))

public:
    bool bIsPlayer = false;
    NPCType npcType = NPCType::None;
    // World units per second.
    float fOriginalMovementSpeed = 5.0f;
    float fOriginalRotationSpeed = 5.0f;
};

}  // namespace Corvane::Game::LevelMechanics::Character
