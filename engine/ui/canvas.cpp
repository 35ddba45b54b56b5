/*
 * Derives a scale factor from the screen size and the reference resolution, then the canvas size
 * and root layout frame from that factor. Nothing is cached, so a changed screen size shows on the
 * next call. While enabled, the canvas is registered with UiSystem, and its update drives that
 * system's frame processing.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/dmath.h"
#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(Canvas);

void Canvas::OnAttach() {
    gameObject()->WatchActivity();
}

namespace {
Vector2 ScreenSize(const Canvas& c) {
    const Engine* eng = c.gameObject() ? c.gameObject()->engine() : nullptr;
    if (!eng)
        eng = Engine::CurrentOrNull();
    if (!eng)
        return {1080.0f, 1920.0f};
    return {static_cast<float>(eng->screenWidth()), static_cast<float>(eng->screenHeight())};
}
}  // namespace

float Canvas::scaleFactor() const {
    const Vector2 screen = ScreenSize(*this);
    // A zero or negative size would break the divisions and logarithms below, so the scale falls
    // back to 1.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f)
        return 1.0f;
    const float rw = screen.x / referenceResolution.x;
    const float rh = screen.y / referenceResolution.y;
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::min(rw, rh);
    if (screenMatchMode == ScreenMatchMode::Shrink)
        return std::max(rw, rh);
    // Blend in log space so that matching halfway treats doubling and halving alike.
    const float logW = engine::dmath::log2(screen.x / referenceResolution.x);
    const float logH = engine::dmath::log2(screen.y / referenceResolution.y);
    const float m = math::Clamp01(matchWidthOrHeight);
    // With a 1080x1920 reference on a 2160x1920 screen, logW is 1 and logH is 0; a match of 0.5
    // gives 2^0.5, about 1.41.
    return engine::dmath::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::canvasSize() const {
    return ScreenSize(*this) / scaleFactor();
}

LayoutFrame Canvas::RootFrame() const {
    LayoutFrame f;
    f.origin = Vector2(0.0f);
    f.scale = Vector2(scaleFactor());
    f.localMin = Vector2(0.0f);
    f.localMax = canvasSize();
    return f;
}

void Canvas::OnEnable() {
    gameObject()->engine()->Extension<UiSystem>().AddCanvas(this);
}

void Canvas::OnDisable() {
    gameObject()->engine()->Extension<UiSystem>().RemoveCanvas(this);
}

void Canvas::OnUpdate() {
    // Runs for each enabled canvas, so several canvases make this call several times a frame.
    gameObject()->engine()->Extension<UiSystem>().ProcessFrame();
}

}  // namespace engine::ui
