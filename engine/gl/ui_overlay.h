#pragma once
// Draws the UI canvases over the 3D frame: images as filled rects in their final colour, text
// labels in their rects by alignment, both in the order the UI system lists them.
#include <vector>

#include "engine/gl/gl_backend.h"
#include "engine/ui/ui_system.h"

namespace engine {

class UiOverlay : public OverlayPainter {
public:
    explicit UiOverlay(Engine& eng);
    void Paint(Canvas2D& canvas) override;

private:
    Engine& eng_;
    std::vector<ui::UiDrawItem> items_;  // reused every frame
};

}  // namespace engine
