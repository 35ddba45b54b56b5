#pragma once
// The framework's version, for builds and tools; nothing in the game reads it.
#include <string_view>

namespace Corvane::Framework::Core {

class Version {
public:
    static constexpr std::string_view VERSION = "0.1.0";
};

}  // namespace Corvane::Framework::Core
