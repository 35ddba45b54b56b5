#pragma once
// The root of a UI tree: lays out its objects over the whole screen from a reference resolution
// and takes part in drawing and raycasts while it is active and enabled.
//
// Scaling: the reference resolution (1080x1920, portrait) is scaled to the screen by blending the
// width and height ratios logarithmically with `matchWidthOrHeight` (0 = match width, 1 = match
// height). The default matches width: a layout authored for 1080 units across always spans the
// screen's width, and taller or shorter phones gain or lose vertical room, which anchored layouts
// absorb. `Expand` instead takes the smaller of the two ratios, so the whole reference rect fits
// on any window shape and the spare room goes to the longer side (landscape windows, tablets,
// tiny windows); `Shrink` takes the larger, so the reference rect covers the screen.
//
// Canvases with a higher `sortingOrder` are drawn over lower ones and are hit first; equal orders
// go by the order in which the canvases were enabled (later on top). A canvas inside another
// canvas's tree is a root of its own: the outer canvas skips that subtree.
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/layout.h"

namespace engine::ui {

enum class ScreenMatchMode : std::uint8_t { MatchWidthOrHeight, Expand, Shrink };
PL_ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)

class Canvas : public Component {
    PL_COMPONENT(Canvas, Component, "engine.ui.Canvas")
    PL_FIELDS(Canvas, PL_FIELD(referenceResolution), PL_FIELD(screenMatchMode),
              PL_FIELD(matchWidthOrHeight), PL_FIELD(sortingOrder))
public:
    // Marks the object's activity as watched: the event system's raycast reads it.
    void OnAttach() override;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    std::int32_t sortingOrder = 0;

    // Pixels per canvas unit on the engine's current screen.
    float scaleFactor() const;
    // The canvas rect in canvas units (the screen divided by the scale factor).
    Vector2 canvasSize() const;
    // The frame of the canvas itself: the whole screen, origin at the bottom-left corner.
    LayoutFrame RootFrame() const;

    // Order among canvases of the same sorting order; set when the canvas is enabled.
    std::uint64_t enableOrder() const { return enableOrder_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    friend class UiSystem;
    std::uint64_t enableOrder_ = 0;
};

}  // namespace engine::ui
