#pragma once
// Screen layout of UI objects. Screen space is pixels with the origin at the bottom left, as
// touches are. Every Canvas is a layout root that covers the whole screen; below it each object's
// rect is placed inside its parent's rect by its RectTransform (an object without one fills its
// parent). The Transform's local x/y scale scales an object's rect and everything below it about
// its pivot, so scale tweens show and hit-test as drawn; the Transform's position and rotation
// play no part in UI layout.
#include <optional>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct Rect {
    Vector2 min{0.0f};
    Vector2 max{0.0f};

    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside.
    bool Contains(Vector2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Where an object's rect lies: `origin` is the screen point of its pivot, `scale` the pixels per
// canvas unit along x and y, and [localMin, localMax] its rect in canvas units around the pivot.
struct LayoutFrame {
    Vector2 origin{0.0f};
    Vector2 scale{1.0f};
    Vector2 localMin{0.0f};
    Vector2 localMax{0.0f};

    Rect ScreenRect() const;
    // Screen point of a point given in the object's own units, relative to its pivot.
    Vector2 ToScreen(Vector2 local) const { return origin + scale * local; }
};

// The frame of `go` placed in its parent's frame.
LayoutFrame ChildFrame(const LayoutFrame& parent, const GameObject& go);

// The frame of an object through its hierarchy up to the nearest canvas; empty when no canvas
// is above it (or on it).
std::optional<LayoutFrame> ComputeFrame(const GameObject& go);
std::optional<Rect> ScreenRectOf(const GameObject& go);

}  // namespace engine::ui
