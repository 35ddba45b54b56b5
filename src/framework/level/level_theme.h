#pragma once
// A colour theme a level may use, authored on the level manager.
#include <vector>

#include <glm/gtc/type_precision.hpp>
#include <glm/vec4.hpp>

namespace Corvane::Framework::Level {

class LevelTheme {
public:
    // 8 bits per channel: red, green, blue, alpha.
    using Color32 = glm::u8vec4;

    std::vector<Color32> acolSkyColors;
    std::vector<Color32> acolGroundColors;
    std::vector<Color32> acolRoadColors;
};

}  // namespace Corvane::Framework::Level
