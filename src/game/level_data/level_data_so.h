#pragma once
// One level chunk: the template the level manager copies into the scene for a level number. The
// asset's identity marks the level in play, and its name is the stem of the level's save keys.
#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace Corvane::Game::LevelManagement {

class LevelDataSO : public engine::Asset {
    PL_ASSET(LevelDataSO, engine::Asset, "Corvane.Game.LevelManagement.LevelDataSO")
    PL_FIELDS(LevelDataSO, PL_FIELD(trLevelChunkPrefab))

public:
    // Root of the chunk template: level controller on the root, paths, towers and units below.
    engine::Ref<engine::Transform> trLevelChunkPrefab;
};

}  // namespace Corvane::Game::LevelManagement
