/*
 * Turns a shape name and a rect into filled quads on a Canvas2D. Draw looks the name up in kShapes
 * and calls that entry's function, which works either on the rect itself or on the centred square
 * that SpaceOf gives. Icons are tables of capsule strokes or small functions layering discs and
 * rings. Capsules and rounded rects build a convex outline from arcs and fill it as a fan, while
 * rings go out directly as a strip of quads. Nothing here depth-sorts, so later calls paint over
 * earlier ones.
 */
#include "engine/gl/ui_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/dmath.h"

namespace engine::shapes {
namespace {

constexpr float kPi = 3.14159265358979f;

// Points on a circle of this many pixels get a segment about every 2 px of arc, within bounds.
int Segments(float radius, float sweep) {
    // Arc length is radius times sweep, so half of it gives 2 px steps: a full circle of radius 10
    // has 62.8 px of arc and gets 31 segments, while radius 20 would give 62 and is held at 48.
    const float n = std::abs(radius * sweep) * 0.5f;
    return std::clamp(static_cast<int>(n), 4, 48);
}

// A convex polygon given as an arc list, filled as a fan from `centre`: each quad covers two
// fan triangles (centre, v[i], v[i+1]) and (centre, v[i+1], v[i+2]).
template <std::size_t N>
struct Polygon {
    std::array<Vector2, N> v{};
    std::size_t n = 0;
    void Add(Vector2 p) {
        // Points beyond N are dropped silently. Outline has room for 200, and its largest user,
        // the rounded rect, adds four arcs of at most 49 points, 196 in all.
        if (n < N)
            v[n++] = p;
    }
    void Arc(Vector2 c, float r, float from, float to) {
        const int segs = Segments(r, to - from);
        // Both ends are included, so an arc adds segs + 1 points. Consecutive arcs need no extra
        // joining step: the edge between one arc's last point and the next one's first is the
        // straight side.
        for (int i = 0; i <= segs; ++i) {
            const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(segs);
            Add(c + Vector2(engine::dmath::cos(t), engine::dmath::sin(t)) * r);
        }
    }
    void Fill(Canvas2D& canvas, Vector2 centre, const Color& color) const {
        if (n < 3)
            return;
        // The modulo closes an even outline: with n = 4 the quads use v0 v1 v2 and then v2 v3 v0.
        // With n = 5 the loop stops after v2 v3 v4, leaving the wedge from v4 back to v0.
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            const Vector2 a = v[i];
            const Vector2 b = v[i + 1];
            const Vector2 c = v[(i + 2) % n];
            canvas.FillQuad(centre, a, b, c, color);
        }
        // An odd count leaves one closing triangle, drawn as a quad with its last corner doubled.
        if (n % 2 == 1)
            canvas.FillQuad(centre, v[n - 1], v[0], v[0], color);
    }
};
using Outline = Polygon<4 * 50>;

// The square in which icons are laid out, in [-1, 1] units.
struct IconSpace {
    Vector2 centre;
    float half;
    Vector2 operator()(float x, float y) const { return centre + Vector2(x, y) * half; }
    float operator()(float r) const { return r * half; }
};

IconSpace SpaceOf(const ui::Rect& rect) {
    // The shorter side sets the scale, so icons keep their proportions: a 60 x 40 rect gives half
    // = 20, and (0.5, -1) lands 10 px right of and 20 px below the centre.
    return {rect.center(), 0.5f * std::min(rect.size().x, rect.size().y)};
}

Color Shade(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// A capsule in icon units.
struct Stroke {
    float ax, ay, bx, by, r;
};

// `grow` is in icon units and is added to the radius before scaling, so an outline thickens with
// the icon: 0.09 at half = 20 is 1.8 px on each side.
void Strokes(Canvas2D& canvas, const IconSpace& s, std::span<const Stroke> strokes, float grow,
             const Color& color) {
    for (const Stroke& k : strokes)
        FillCapsule(canvas, s(k.ax, k.ay), s(k.bx, k.by), s(k.r + grow), color);
}

// A strokes icon with a dark outline under it, so it reads on light and dark ground.
void OutlinedStrokes(Canvas2D& canvas, const IconSpace& s, std::span<const Stroke> strokes,
                     const Color& color) {
    // The outline takes the icon's alpha so both fade together. All the dark strokes go down
    // before any coloured one; drawn stroke by stroke, a later outline would cut across its
    // neighbour's fill. The hand's index finger reaches 0.74 + 0.15 + 0.09 = 0.98, just inside the
    // square.
    const Color outline{0.08f, 0.08f, 0.1f, color.a};
    Strokes(canvas, s, strokes, 0.09f, outline);
    Strokes(canvas, s, strokes, 0.0f, color);
}

constexpr Stroke kPause[] = {{-0.3f, -0.55f, -0.3f, 0.55f, 0.17f},
                             {0.3f, -0.55f, 0.3f, 0.55f, 0.17f}};
constexpr Stroke kCross[] = {{-0.5f, -0.5f, 0.5f, 0.5f, 0.16f}, {-0.5f, 0.5f, 0.5f, -0.5f, 0.16f}};
// Two chevrons pointing right, each made of two strokes sharing an end point, where the round caps
// form the joint.
constexpr Stroke kSpeed[] = {{-0.6f, 0.5f, -0.1f, 0.0f, 0.13f},
                             {-0.1f, 0.0f, -0.6f, -0.5f, 0.13f},
                             {0.0f, 0.5f, 0.5f, 0.0f, 0.13f},
                             {0.5f, 0.0f, 0.0f, -0.5f, 0.13f}};
constexpr Stroke kStack[] = {{-0.45f, -0.55f, 0.45f, -0.55f, 0.2f},
                             {-0.45f, 0.0f, 0.45f, 0.0f, 0.2f},
                             {-0.45f, 0.55f, 0.45f, 0.55f, 0.2f}};
// Four ticks crossing the ring drawn by Target, then a stroke with equal ends, which FillCapsule
// turns into the centre dot.
constexpr Stroke kTargetCross[] = {{0.0f, 0.45f, 0.0f, 0.85f, 0.1f},
                                   {0.0f, -0.45f, 0.0f, -0.85f, 0.1f},
                                   {0.45f, 0.0f, 0.85f, 0.0f, 0.1f},
                                   {-0.45f, 0.0f, -0.85f, 0.0f, 0.1f},
                                   {0.0f, 0.0f, 0.0f, 0.0f, 0.14f}};
constexpr Stroke kMinion[] = {{0.0f, 0.5f, 0.0f, 0.5f, 0.3f}, {-0.25f, -0.4f, 0.25f, -0.4f, 0.36f}};
// A hand pointing up: the index finger, three folded fingers, the palm and the thumb.
constexpr Stroke kHand[] = {
    {-0.2f, -0.1f, -0.2f, 0.74f, 0.15f}, {0.08f, -0.15f, 0.08f, 0.2f, 0.14f},
    {0.33f, -0.2f, 0.33f, 0.12f, 0.13f}, {0.55f, -0.25f, 0.55f, 0.0f, 0.11f},
    {0.0f, -0.5f, 0.3f, -0.5f, 0.35f},   {-0.3f, -0.4f, -0.6f, -0.05f, 0.13f},
};

void Gear(Canvas2D& canvas, const IconSpace& s, const Color& color) {
    FillRing(canvas, s.centre, s(0.26f), s(0.64f), color);
    for (int i = 0; i < 8; ++i) {
        const float t = static_cast<float>(i) * kPi / 4.0f;
        const Vector2 dir(engine::dmath::cos(t), engine::dmath::sin(t));
        // Each of the eight teeth starts at 0.6, inside the ring's outer edge of 0.64, so no gap
        // shows at the joint, and its cap ends at 0.78 + 0.14 = 0.92.
        FillCapsule(canvas, s.centre + dir * s(0.6f), s.centre + dir * s(0.78f), s(0.14f), color);
    }
}

void Coin(Canvas2D& canvas, const IconSpace& s, const Color& color) {
    // Layered from the back: the smaller disc covers all but a dark rim 0.12 wide, then the inner
    // ring and the upright bar go on top.
    FillCapsule(canvas, s.centre, s.centre, s(1.0f), Shade(color, 0.45f));
    FillCapsule(canvas, s.centre, s.centre, s(0.88f), color);
    FillRing(canvas, s.centre, s(0.6f), s(0.72f), Shade(color, 0.72f));
    FillCapsule(canvas, s(0.0f, -0.3f), s(0.0f, 0.3f), s(0.11f), Shade(color, 0.72f));
}

void Target(Canvas2D& canvas, const IconSpace& s, const Color& color) {
    FillRing(canvas, s.centre, s(0.42f), s(0.6f), color);
    Strokes(canvas, s, kTargetCross, 0.0f, color);
}

struct Entry {
    std::string_view name;
    void (*draw)(Canvas2D&, const ui::Rect&, const Color&);
};

// Draw and IsShape search this table by exact name, and Names lists it in this order. The lambdas
// capture nothing, which lets them convert to the plain function pointer in Entry.
const Entry kShapes[] = {
    {"rounded",
     [](Canvas2D& c, const ui::Rect& r, const Color& col) {
         FillRoundedRect(c, r, 0.22f * std::min(r.size().x, r.size().y), col);
     }},
    {"pill",
     [](Canvas2D& c, const ui::Rect& r, const Color& col) {
         FillRoundedRect(c, r, 0.5f * std::min(r.size().x, r.size().y), col);
     }},
    {"disc",
     [](Canvas2D& c, const ui::Rect& r, const Color& col) {
         const IconSpace s = SpaceOf(r);
         FillCapsule(c, s.centre, s.centre, s.half, col);
     }},
    {"gear", [](Canvas2D& c, const ui::Rect& r, const Color& col) { Gear(c, SpaceOf(r), col); }},
    {"pause", [](Canvas2D& c, const ui::Rect& r,
                 const Color& col) { Strokes(c, SpaceOf(r), kPause, 0, col); }},
    {"cross", [](Canvas2D& c, const ui::Rect& r,
                 const Color& col) { Strokes(c, SpaceOf(r), kCross, 0, col); }},
    {"coin", [](Canvas2D& c, const ui::Rect& r, const Color& col) { Coin(c, SpaceOf(r), col); }},
    {"hand", [](Canvas2D& c, const ui::Rect& r,
                const Color& col) { OutlinedStrokes(c, SpaceOf(r), kHand, col); }},
    {"speed", [](Canvas2D& c, const ui::Rect& r,
                 const Color& col) { Strokes(c, SpaceOf(r), kSpeed, 0, col); }},
    {"stack", [](Canvas2D& c, const ui::Rect& r,
                 const Color& col) { Strokes(c, SpaceOf(r), kStack, 0, col); }},
    {"target",
     [](Canvas2D& c, const ui::Rect& r, const Color& col) { Target(c, SpaceOf(r), col); }},
    {"minion", [](Canvas2D& c, const ui::Rect& r,
                  const Color& col) { Strokes(c, SpaceOf(r), kMinion, 0, col); }},
};

}  // namespace

void FillCapsule(Canvas2D& canvas, Vector2 a, Vector2 b, float radius, const Color& color) {
    if (radius <= 0.0f)
        return;
    Outline poly;
    const Vector2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Ends this close give no usable direction, so the capsule becomes a full disc; the disc
    // shapes and single-dot strokes rely on this by passing the same point twice.
    if (len < 1e-3f) {
        poly.Arc(a, radius, 0.0f, 2.0f * kPi);
        poly.n -= 1;  // the last point repeats the first
        poly.Fill(canvas, a, color);
        return;
    }
    const float t = engine::dmath::atan2(d.y, d.x);
    // The half circle round b, then the one round a, trace the outline counterclockwise. From
    // (0,0) to (10,0) with radius 5, the first runs from (10,-5) to (10,5) and the second from
    // (0,5) to (0,-5).
    poly.Arc(b, radius, t - kPi / 2.0f, t + kPi / 2.0f);
    poly.Arc(a, radius, t + kPi / 2.0f, t + 3.0f * kPi / 2.0f);
    poly.Fill(canvas, (a + b) * 0.5f, color);
}

void FillRing(Canvas2D& canvas, Vector2 centre, float inner, float outer, const Color& color) {
    if (outer <= inner || outer <= 0.0f)
        return;
    const int segs = Segments(outer, 2.0f * kPi);
    Vector2 prevIn{}, prevOut{};
    // The first pass just records the starting edge; the last, at i == segs, comes back to the
    // full turn and closes the ring.
    for (int i = 0; i <= segs; ++i) {
        const float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segs);
        const Vector2 dir(engine::dmath::cos(t), engine::dmath::sin(t));
        const Vector2 in = centre + dir * inner;
        const Vector2 out = centre + dir * outer;
        if (i > 0)
            canvas.FillQuad(prevIn, prevOut, out, in, color);
        prevIn = in;
        prevOut = out;
    }
}

void FillRoundedRect(Canvas2D& canvas, const ui::Rect& rect, float radius, const Color& color) {
    const Vector2 size = rect.size();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return;
    // The radius stops at half the shorter side, or opposite corners would overlap: 30 asked of a
    // 100 x 40 rect becomes 20, a pill. Below half a pixel the rounding is skipped and a plain
    // rect drawn.
    const float r = std::clamp(radius, 0.0f, 0.5f * std::min(size.x, size.y));
    if (r < 0.5f) {
        canvas.FillRect(rect.min, rect.max, color);
        return;
    }
    Outline poly;
    // Corners go counterclockwise from the top right, each arc starting at the angle where the
    // last one ended, which keeps the outline convex for the fan.
    poly.Arc({rect.max.x - r, rect.max.y - r}, r, 0.0f, kPi / 2.0f);
    poly.Arc({rect.min.x + r, rect.max.y - r}, r, kPi / 2.0f, kPi);
    poly.Arc({rect.min.x + r, rect.min.y + r}, r, kPi, 1.5f * kPi);
    poly.Arc({rect.max.x - r, rect.min.y + r}, r, 1.5f * kPi, 2.0f * kPi);
    poly.Fill(canvas, rect.center(), color);
}

bool Draw(Canvas2D& canvas, std::string_view name, const ui::Rect& rect, const Color& color) {
    for (const Entry& e : kShapes)
        if (e.name == name) {
            e.draw(canvas, rect, color);
            return true;
        }
    return false;
}

bool IsShape(std::string_view name) {
    return std::any_of(std::begin(kShapes), std::end(kShapes),
                       [&](const Entry& e) { return e.name == name; });
}

std::span<const std::string_view> Names() {
    // Built on the first call and kept static because the returned span points into it.
    static const auto names = [] {
        std::array<std::string_view, std::size(kShapes)> out{};
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = kShapes[i].name;
        return out;
    }();
    return names;
}

}  // namespace engine::shapes
