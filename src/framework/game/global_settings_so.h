#pragma once
// The authored settings asset that names the project; read by builds and tools, not the game.
#include <string>

namespace Corvane::Framework::Core::Data::Models {

class GlobalSettingsSO {
public:
    std::string PROJECT_NAME = "PROJECT_NAME";
};

}  // namespace Corvane::Framework::Core::Data::Models
