#pragma once
// A colour theme a level may use, authored on the level manager.
#include <vector>

#include <glm/gtc/type_precision.hpp>
#include <glm/vec4.hpp>

#include "engine/content/fields.h"

namespace Corvane::Framework::Level {

class LevelTheme {
public:
    PL_RECORD(LevelTheme, PL_FIELD(acolSkyColors), PL_FIELD(acolGroundColors),
              PL_FIELD(acolRoadColors))
    // 8 bits per channel: red, green, blue, alpha.
    using Color32 = glm::u8vec4;

    std::vector<Color32> acolSkyColors;
    std::vector<Color32> acolGroundColors;
    std::vector<Color32> acolRoadColors;
};

}  // namespace Corvane::Framework::Level
