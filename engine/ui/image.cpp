/*
 * Clamps the fill amount and cuts a filled image's rect down along one axis.
 */
#include "engine/ui/image.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(Image);

void Image::SetFillAmount(float amount) {
    fillAmount = math::Clamp01(amount);
}

Rect Image::DrawnRect(const Rect& rect) const {
    if (type != ImageType::Filled)
        return rect;
    // Clamped again because fillAmount is public and can be set without SetFillAmount. For x from
    // 100 to 300 at 0.25, Start keeps 100 to 150 and End 250 to 300.
    const float t = math::Clamp01(fillAmount);
    Rect r = rect;
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    const float length = (rect.max[axis] - rect.min[axis]) * t;
    if (fillOrigin == FillOrigin::Start)
        r.max[axis] = rect.min[axis] + length;
    else
        r.min[axis] = rect.max[axis] - length;
    return r;
}

}  // namespace engine::ui
