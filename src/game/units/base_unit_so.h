#pragma once
// Base of the unit definitions: descriptive data, the unit's template and pooling hints. Read-only
// at run time; no gameplay code reads these fields.
#include <string>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace Corvane::Game::LevelMechanics {

class BaseUnitSO : public engine::Asset {
    PL_ASSET(BaseUnitSO, engine::Asset, "Corvane.Game.LevelMechanics.BaseUnitSO")
    PL_FIELDS(BaseUnitSO, PL_FIELD(strName), PL_FIELD(strDescription), PL_FIELD(spIcon),
              PL_FIELD(texIcon), PL_FIELD(trPrefab), PL_FIELD(bIsPooled), PL_FIELD(strLayerName))

public:
    std::string strName;
    std::string strDescription;
    // Sprites and textures are named resources in this engine (as UI images and materials
    // name them), so the icons are kept by name.
    std::string spIcon;
    std::string texIcon;
    engine::Ref<engine::Transform> trPrefab;
    bool bIsPooled = false;
    std::string strLayerName;
};

}  // namespace Corvane::Game::LevelMechanics
