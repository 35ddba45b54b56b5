#pragma once
// Numbers as the level traces write them. Floats take the runtime's default text form: the
// shortest digits that read back as the same float, in plain notation unless the decimal
// exponent is large or small ("1.5", "0.1", "-0", "1E+10", "1E-05", "NaN", "Infinity").
#include <cstdint>
#include <string>

namespace Corvane::Framework::Level {

class NumberText {
public:
    static void AppendFloat(std::string& out, float value);
    static std::string Float(float value);
    static void AppendInt(std::string& out, std::int32_t value);
};

}  // namespace Corvane::Framework::Level
