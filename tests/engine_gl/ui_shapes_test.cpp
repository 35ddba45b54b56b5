// The drawn icons: each named shape lands inside its rect, covers a fair share of it, and an
// unknown name draws nothing (so the overlay falls back to a plain rect).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/gl/gl_backend.h"
#include "engine/gl/ui_shapes.h"

namespace {

using engine::Vector2;

// Keeps the quads a shape draws.
class RecordingCanvas : public engine::Canvas2D {
public:
    struct Quad {
        Vector2 p[4];
    };
    void FillRect(const Vector2& min, const Vector2& max, const engine::Color&) override {
        quads.push_back({{min, {max.x, min.y}, max, {min.x, max.y}}});
    }
    void FillQuad(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d,
                  const engine::Color&) override {
        quads.push_back({{a, b, c, d}});
    }
    void DrawText(std::string_view, const Vector2&, float, const engine::Color&,
                  engine::TextAlignment) override {}
    Vector2 MeasureText(std::string_view, float) const override { return Vector2(0.0f); }

    // Area of the two triangles (0,1,2) and (0,2,3) of every quad, as the GPU draws them.
    float Area() const {
        auto tri = [](Vector2 a, Vector2 b, Vector2 c) {
            return 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        };
        float area = 0.0f;
        for (const Quad& q : quads)
            area += tri(q.p[0], q.p[1], q.p[2]) + tri(q.p[0], q.p[2], q.p[3]);
        return area;
    }
    std::vector<Quad> quads;
};

TEST(UiShapes, EveryShapeStaysInItsRectAndCoversPartOfIt) {
    // A wide rect: icons keep to the centred square, panels fill it all.
    const engine::ui::Rect rect{{100.0f, 50.0f}, {400.0f, 250.0f}};
    for (std::string_view name : engine::shapes::Names()) {
        SCOPED_TRACE(std::string(name));
        RecordingCanvas canvas;
        ASSERT_TRUE(engine::shapes::Draw(canvas, name, rect, engine::Color{1, 1, 1, 1}));
        ASSERT_FALSE(canvas.quads.empty());
        const bool fills = name == "rounded" || name == "pill";
        const float x0 = fills ? rect.min.x : 150.0f, x1 = fills ? rect.max.x : 350.0f;
        for (const auto& q : canvas.quads)
            for (const Vector2& p : q.p) {
                EXPECT_GE(p.x, x0 - 0.5f);
                EXPECT_LE(p.x, x1 + 0.5f);
                EXPECT_GE(p.y, rect.min.y - 0.5f);
                EXPECT_LE(p.y, rect.max.y + 0.5f);
            }
        const float box = (x1 - x0) * (rect.max.y - rect.min.y);
        // Outlined shapes draw the outline under the fill, so their area can pass the box's.
        EXPECT_GT(canvas.Area(), 0.15f * box);
    }
}

TEST(UiShapes, RoundedRectsFillTheirRectBarTheCorners) {
    const engine::ui::Rect rect{{0.0f, 0.0f}, {200.0f, 100.0f}};
    RecordingCanvas canvas;
    engine::shapes::FillRoundedRect(canvas, rect, 20.0f, engine::Color{1, 1, 1, 1});
    // The full rect less four corner squares of r^2 plus four quarter discs.
    const float expected = 200.0f * 100.0f - 4.0f * 400.0f + 3.14159265f * 400.0f;
    EXPECT_NEAR(canvas.Area(), expected, expected * 0.01f);
}

TEST(UiShapes, UnknownNamesDrawNothing) {
    RecordingCanvas canvas;
    EXPECT_FALSE(engine::shapes::Draw(canvas, "gears", {{0, 0}, {10, 10}}, {1, 1, 1, 1}));
    EXPECT_FALSE(engine::shapes::IsShape(""));
    EXPECT_TRUE(canvas.quads.empty());
    EXPECT_TRUE(engine::shapes::IsShape("coin"));
}

}  // namespace
