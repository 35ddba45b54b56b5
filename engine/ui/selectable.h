#pragma once
// Base of the controls the event system drives (buttons, sliders): the interactable flag, the
// pointer callbacks and the colour tint of a target graphic by state.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace engine {
class Engine;
}

namespace engine::ui {

class CanvasGroup;
class View;

enum class SelectionState : std::uint8_t { Normal, Highlighted, Pressed, Disabled };
enum class Transition : std::uint8_t { None, ColorTint };
PL_ENUM(Transition, None, ColorTint)

struct ColorBlock {
    PL_RECORD(ColorBlock, PL_FIELD(normalColor, FieldAs::Color),
              PL_FIELD(highlightedColor, FieldAs::Color), PL_FIELD(pressedColor, FieldAs::Color),
              PL_FIELD(disabledColor, FieldAs::Color), PL_FIELD(colorMultiplier))
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

class Selectable : public Component {
    PL_COMPONENT(Selectable, Component, "engine.ui.Selectable")
    PL_FIELDS(Selectable, PL_FIELD(interactable), PL_FIELD(transition), PL_FIELD(colors),
              PL_FIELD(targetGraphic))
public:
    // Marks the object's activity as watched: the event system's raycast reads it.
    void OnAttach() override;
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // Graphic tinted by state; when empty on creation, the graphic on the same object.
    Ref<Graphic> targetGraphic;

    // The own flag, the component active and enabled, every canvas group above interactable and
    // every view above taking input.
    bool IsInteractable() const;
    // Pressed while a pointer that pressed it is over it; highlighted while a pointer is over it
    // otherwise; disabled when not interactable.
    SelectionState currentState() const;

protected:
    friend class UiSystem;
    // Pointer callbacks, called by the event system in the update phase. Positions are screen
    // pixels.
    virtual void OnPointerDown(Vector2 position) { (void)position; }
    virtual void OnDrag(Vector2 position) { (void)position; }
    virtual void OnPointerUp(Vector2 position) { (void)position; }
    // Released over the selectable it was pressed on, while interactable.
    virtual void OnPointerClick() {}

    void OnCreate() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    void ApplyTint(SelectionState state);
    // The canvas groups and views above, read off the hierarchy once per structure change of
    // the engine (the interactable check runs every frame for every selectable).
    bool AncestorsAllow() const;
    void CollectAncestors() const;

    static constexpr std::size_t kMaxAncestors = 8;
    // A copy (an instantiated clone) starts empty: it has ancestors of its own.
    struct AncestorCache {
        AncestorCache() = default;
        AncestorCache(const AncestorCache&) {}
        AncestorCache& operator=(const AncestorCache&) { return *this; }
        std::array<Ref<CanvasGroup>, kMaxAncestors> groups{};
        std::array<Ref<View>, kMaxAncestors> views{};
        std::uint8_t groupCount = 0;
        std::uint8_t viewCount = 0;
        bool overflow = false;  // more than kMaxAncestors: walked each time
        std::uint64_t version = ~std::uint64_t{0};
        const Engine* engine = nullptr;
    };
    mutable AncestorCache ancestors_;
};

}  // namespace engine::ui
