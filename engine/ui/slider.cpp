/*
 * Keeps a bounded number and shows it by moving anchors. A press or drag becomes a fraction of the
 * slider's screen rect and then a value; it ends in Set, as the setters do, which clamps, stores,
 * re-anchors and then may raise the event. Writing the public fields directly bypasses Set, so
 * anchors and listeners do not follow until a setter runs.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(Slider);

float Slider::Clamped(float v) const {
    if (std::isnan(v))
        v = minValue;
    // With the bounds crossed (a minimum set before its maximum) the minimum wins.
    v = std::max(minValue, std::min(v, maxValue));
    // Halves round away from zero: 2.5 becomes 3.
    if (wholeNumbers)
        v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    const float before = value;
    value = Clamped(v);
    // Runs before the event, so a handler finds the fill and handle already moved. It also runs
    // when the value stays the same, because a changed bound shifts the value's fraction of the
    // range.
    UpdateVisuals();
    if (notify && value != before)
        onValueChanged.Raise(value);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetMinValue(float v) {
    minValue = v;
    Set(value, true);
}

void Slider::SetMaxValue(float v) {
    maxValue = v;
    Set(value, true);
}

float Slider::normalizedValue() const {
    return math::InverseLerp(minValue, maxValue, Value());
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * math::Clamp01(t));
}

void Slider::OnCreate() {
    Selectable::OnCreate();
    Set(value, false);
}

void Slider::OnPointerDown(Vector2 position) {
    SetFromPointer(position);
}

void Slider::OnDrag(Vector2 position) {
    SetFromPointer(position);
}

void Slider::SetFromPointer(Vector2 position) {
    std::optional<Rect> r = ScreenRectOf(*gameObject());
    if (!r)
        return;
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float length = r->max[axis] - r->min[axis];
    if (length <= 0.0f)
        return;
    float t = math::Clamp01((position[axis] - r->min[axis]) / length);
    // With a rect from 100 to 300 and a press at 150, t is 0.25; a reversed direction makes it
    // 0.75, which sets 7.5 on a range of 0 to 10.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        // The fill spans from the start edge to the value.
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        const float at = reversed ? 1.0f - t : t;
        // Equal anchors leave the handle's size on this axis to its sizeDelta alone.
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

}  // namespace engine::ui
