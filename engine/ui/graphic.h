#pragma once
// Something a canvas draws: an image or a text label. A graphic with `raycastTarget` is what the
// event system hits; one graphic per object counts (the first enabled one).
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class Graphic : public Component {
    PL_COMPONENT(Graphic, Component, "engine.ui.Graphic")
    PL_FIELDS(Graphic, PL_FIELD(color, FieldAs::Color), PL_FIELD(raycastTarget),
              PL_FIELD(tint, FieldAs::Color))
public:
    // Marks the object's activity as watched: the event system's raycast reads it.
    void OnAttach() override;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;
    // Multiplied into the drawn colour; selectables write their transition colour here so the
    // authored colour stays the graphic's own.
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};

    float alpha() const { return color.a; }
    // Sets the alpha and stops a running cross-fade.
    void SetAlpha(float a);
    // Fades the alpha from its current value to `target` over `duration` seconds, in real time
    // when `ignoreTimeScale`, else game time. A duration of 0 or less sets it at once.
    void CrossFadeAlpha(float target, float duration, bool ignoreTimeScale);
    bool fading() const { return fading_; }

    // The colour as drawn before canvas groups and views: colour times tint.
    Color drawColor() const { return color * tint; }

protected:
    void OnUpdate() override;

private:
    float fadeFrom_ = 0.0f;
    float fadeTo_ = 0.0f;
    float fadeDuration_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    bool fadeUnscaled_ = true;
    bool fading_ = false;
};

}  // namespace engine::ui
