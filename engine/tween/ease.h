#pragma once
// Easing curves: progress in [0, 1] to eased progress (Back and Elastic curves leave [0, 1] on the
// way).
#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,  // the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Eased value of t; t is clamped to [0, 1] and the ends map exactly onto 0 and 1.
float EvaluateEase(Ease ease, float t);

// Content names: "Linear", "InSine", ..., "OutQuad", "InOutBack" (the enumerator names).
std::string_view EaseName(Ease ease);
bool ParseEase(std::string_view name, Ease& out);

}  // namespace engine
