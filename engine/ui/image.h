#pragma once
// A sprite drawn over the object's rect, optionally filled in part (progress bars, timers).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {

enum class ImageType : std::uint8_t { Simple, Filled };
PL_ENUM(ImageType, Simple, Filled)
enum class FillMethod : std::uint8_t { Horizontal, Vertical };
PL_ENUM(FillMethod, Horizontal, Vertical)
// Horizontal fills start at the left or right edge, vertical ones at the bottom or top.
enum class FillOrigin : std::uint8_t { Start, End };
PL_ENUM(FillOrigin, Start, End)

class Image : public Graphic {
    PL_COMPONENT(Image, Graphic, "engine.ui.Image")
    PL_FIELDS(Image, PL_FIELD(sprite), PL_FIELD(type), PL_FIELD(fillMethod), PL_FIELD(fillOrigin),
              PL_FIELD(fillAmount))
public:
    std::string sprite;  // sprite name, resolved by the renderer; empty draws a plain rect
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    float fillAmount = 1.0f;

    void SetSprite(std::string_view name) { sprite.assign(name); }
    void SetFillAmount(float amount);

    // The part of `rect` that is drawn: all of it for a simple image, the filled share of it for
    // a filled one. Raycasts use the whole rect.
    Rect DrawnRect(const Rect& rect) const;
};

}  // namespace engine::ui
