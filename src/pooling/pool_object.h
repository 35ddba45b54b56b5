#pragma once
// One authored pool definition: which templates to copy, how many, on which layer.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Corvane::Pooling {

struct PoolObject {
    PL_RECORD(PoolObject, PL_FIELD(strObjectGroup), PL_FIELD(strLayerName), PL_FIELD(goToBePooled),
              PL_FIELD(nCount), PL_FIELD(bExpandableList))
    // Free label for authors; the pool never reads it.
    std::string strObjectGroup;
    // Layer of this definition's objects; only consulted to pick the definition to grow.
    std::string strLayerName;
    // Templates kept outside the scene; empty stands for an absent array.
    std::vector<engine::Ref<engine::GameObject>> goToBePooled;
    // Copies made before the first frame: nCount x the number of templates.
    std::int32_t nCount = 0;
    bool bExpandableList = false;
};

}  // namespace Corvane::Pooling
