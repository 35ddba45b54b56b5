#pragma once
// The UI's drawn icons: vector shapes built from capsules, discs and rings and drawn as quads into
// a Canvas2D, so no bitmap is needed and every size stays sharp. An Image whose sprite names one
// of these is drawn as that shape in the image's colour instead of a plain rect.
//
// Icons are laid out in the square centred in the rect; "rounded" fills the whole rect with
// rounded corners. Icons with a dark outline ("hand", "coin") keep 3:1 contrast on light and dark
// scenes alike.
#include <span>
#include <string_view>

#include "engine/core/math.h"
#include "engine/gl/gl_backend.h"
#include "engine/ui/layout.h"

namespace engine::shapes {

// Draws the named shape over `rect` (screen pixels, origin bottom-left); false, drawing nothing,
// when the name is not a shape.
bool Draw(Canvas2D& canvas, std::string_view name, const ui::Rect& rect, const Color& color);
bool IsShape(std::string_view name);

// Every shape name, for content checks and the icon sheet.
std::span<const std::string_view> Names();

// Primitives, in screen pixels.
void FillCapsule(Canvas2D& canvas, Vector2 a, Vector2 b, float radius, const Color& color);
void FillRing(Canvas2D& canvas, Vector2 centre, float inner, float outer, const Color& color);
void FillRoundedRect(Canvas2D& canvas, const ui::Rect& rect, float radius, const Color& color);

}  // namespace engine::shapes
