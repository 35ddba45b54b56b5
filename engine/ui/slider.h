#pragma once
// A value between a minimum and a maximum, clamped (and rounded with `wholeNumbers`). Pressing or
// dragging on the slider's rect sets the value from the pointer; `fillRect` and `handleRect` are
// re-anchored to show it.
#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class RectTransform;

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
PL_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Slider : public Selectable {
    PL_COMPONENT(Slider, Selectable, "engine.ui.Slider")
    PL_FIELDS(Slider, PL_FIELD(minValue), PL_FIELD(maxValue), PL_FIELD(wholeNumbers),
              PL_FIELD(value), PL_FIELD(direction), PL_FIELD(fillRect), PL_FIELD(handleRect))
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;  // authored start value; read it with Value()
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    using OnValueChangedDelegate = void(float);
    Event<OnValueChangedDelegate> onValueChanged;

    // The value clamped to [min, max] and rounded when whole; with min > max it is min.
    float Value() const { return Clamped(value); }
    // Clamps, stores and raises onValueChanged when the stored value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // Changing a bound re-clamps the value (notifying when it moves).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    float Clamped(float v) const;

protected:
    void OnCreate() override;
    void OnPointerDown(Vector2 position) override;
    void OnDrag(Vector2 position) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 position);
};

}  // namespace engine::ui
