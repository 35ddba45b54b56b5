/*
 * Paints the UI over a rendered frame. Each Paint refills the item list from the UI system and
 * walks it in order, so the list decides what is drawn first. Text goes through PaintText, which
 * works out the size and baseline itself; other graphics become a named shape or, failing that, a
 * filled rectangle.
 */
#include "engine/gl/ui_overlay.h"

#include "engine/gl/ui_shapes.h"

#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Share of the line height above the baseline, close to DejaVu Sans' ascent.
constexpr float kAscent = 0.8f;

// Alignments not listed fall to the centre, as MiddleCenter and LowerCenter do.
TextAlignment Horizontal(ui::TextAlignment a) {
    switch (a) {
        case ui::TextAlignment::UpperLeft:
        case ui::TextAlignment::MiddleLeft:
        case ui::TextAlignment::LowerLeft:
            return TextAlignment::Left;
        case ui::TextAlignment::UpperRight:
        case ui::TextAlignment::MiddleRight:
        case ui::TextAlignment::LowerRight:
            return TextAlignment::Right;
        default:
            return TextAlignment::Center;
    }
}

void PaintText(Canvas2D& canvas, const ui::Text& text, const ui::Rect& rect, const Color& color) {
    if (text.text.empty() || color.a <= 0.0f)
        return;
    const std::optional<ui::LayoutFrame> frame = ui::ComputeFrame(*text.gameObject());
    // The font size follows the layout's vertical scale, or stays as it is when no frame can be
    // computed. Text under one pixel is dropped.
    const float px = text.fontSize * (frame ? frame->scale.y : 1.0f);
    if (px < 1.0f)
        return;
    const Vector2 measured = canvas.MeasureText(text.text, px);
    float top = rect.max.y;
    // Y grows upwards, so the upper alignments keep the rect's max edge. For a rect from 100 to
    // 140 and text 20 high, middle gives a top of 130 and lower gives 120.
    switch (text.alignment) {
        case ui::TextAlignment::MiddleLeft:
        case ui::TextAlignment::MiddleCenter:
        case ui::TextAlignment::MiddleRight:
            top = rect.center().y + measured.y * 0.5f;
            break;
        case ui::TextAlignment::LowerLeft:
        case ui::TextAlignment::LowerCenter:
        case ui::TextAlignment::LowerRight:
            top = rect.min.y + measured.y;
            break;
        default:
            break;
    }
    const TextAlignment h = Horizontal(text.alignment);
    const float x = h == TextAlignment::Left    ? rect.min.x
                    : h == TextAlignment::Right ? rect.max.x
                                                : rect.center().x;
    // The y passed on is a baseline: a top of 130 at 20 px gives 130 - 16 = 114.
    canvas.DrawText(text.text, {x, top - px * kAscent}, px, color, h);
}

}  // namespace

UiOverlay::UiOverlay(Engine& eng) : eng_(eng) {
    items_.reserve(256);
}

void UiOverlay::Paint(Canvas2D& canvas) {
    eng_.Extension<ui::UiSystem>().BuildDrawList(items_);
    // Text comes first because it checks its own alpha. The last branch draws a plain rect in
    // three cases: the graphic is no Image, its sprite is empty, or the sprite names no shape.
    for (const ui::UiDrawItem& item : items_) {
        if (const auto* text = dynamic_cast<const ui::Text*>(item.graphic))
            PaintText(canvas, *text, item.rect, item.color);
        else if (item.color.a <= 0.0f)
            continue;
        else if (const auto* image = dynamic_cast<const ui::Image*>(item.graphic);
                 !image || image->sprite.empty() ||
                 !shapes::Draw(canvas, image->sprite, item.rect, item.color))
            canvas.FillRect(item.rect.min, item.rect.max, item.color);
    }
}

}  // namespace engine
