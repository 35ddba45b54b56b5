/*
 * Checks how canvas scaling, anchors, pivots and nested transforms turn into screen rects.
 * Expected rects are written in canvas units and multiplied by the canvas scale factor to get
 * pixels. Objects are built once per test and the screen is then resized under them, so the same
 * rects must follow the new size. No frames are run: a rect or scale asked for after a change has
 * to reflect it at once.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A y coordinate k * canvasHeight + c, so one row serves screens of different heights.
struct Y {
    float k;
    float c;
    // For example {1, -100} gives 1820 on a canvas 1920 units tall and 2060 on one of 2160.
    float At(float h) const { return k * h + c; }
};

// One row: the RectTransform fields, then the rect they must give. The size is the anchor span
// times the parent size plus sizeDelta, and the pivot point sits at the anchor point plus
// position. For "pivot off centre" the pivot is at x 540 and a quarter of the 400 width lies left
// of it, so x runs from 440 to 840; in y it is at 400 with 150 of 200 below, giving 250 to 450.
// "Stretched with margins" is 1080 - 100 = 980 wide, from 50 to 1030.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    float minX, maxX;
    Y minY, maxY;
};

// Expected rects in canvas units (reference width 1080).
const LayoutCase kCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     440,
     640,
     {0.5f, -50},
     {0.5f, 50}},
    {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, 20, 120, {0, 30}, {0, 80}},
    {"top right corner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -20},
     {300, 80},
     770,
     1070,
     {1, -100},
     {1, -20}},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-100, -200},
     50,
     1030,
     {0, 100},
     {1, -100}},
    {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {0, 200}, 0, 1080, {1, -250}, {1, -50}},
    {"pivot off centre",
     {0.5f, 0},
     {0.5f, 0},
     {0.25f, 0.75f},
     {0, 400},
     {400, 200},
     440,
     840,
     {0, 250},
     {0, 450}},
};

class LayoutTest : public ui_test::UiTest {};

}  // namespace

TEST_F(LayoutTest, RectsFollowAnchorsAndPivotsAtTwoScreenSizes) {
    GameObject* canvas = MakeCanvas();
    std::vector<RectTransform*> rects;
    for (const LayoutCase& c : kCases) {
        GameObject* go = eng->CreateGameObject(c.name, canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.sizeDelta;
        // Kept in table order, because the loop below pairs rects[i] with kCases[i].
        rects.push_back(rt);
    }
    struct Screen {
        int w, h;
        float scale, canvasHeight;
    };
    // Width is matched: 720 px across is 1080 units, so the 1:2 screen is 2160 units tall.
    for (Screen s : {Screen{1080, 1920, 1.0f, 1920.0f}, Screen{720, 1440, 2.0f / 3.0f, 2160.0f}}) {
        eng->SetScreenSize(s.w, s.h);
        auto* cv = canvas->GetComponent<Canvas>();
        EXPECT_FLOAT_EQ(cv->scaleFactor(), s.scale);
        EXPECT_FLOAT_EQ(cv->canvasSize().y, s.canvasHeight);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const LayoutCase& c = kCases[i];
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s.w) + "x" +
                         std::to_string(s.h));
            std::optional<Rect> r = rects[i]->GetScreenRect();
            // An empty result has to stop the test here, before r is dereferenced.
            ASSERT_TRUE(r);
            // Canvas units become pixels through the scale: minX 20 is 20 px on the first screen
            // and about 13.3 px on the second.
            EXPECT_NEAR(r->min.x, c.minX * s.scale, 1e-3);
            EXPECT_NEAR(r->max.x, c.maxX * s.scale, 1e-3);
            EXPECT_NEAR(r->min.y, c.minY.At(s.canvasHeight) * s.scale, 1e-3);
            EXPECT_NEAR(r->max.y, c.maxY.At(s.canvasHeight) * s.scale, 1e-3);
        }
    }
}

TEST_F(LayoutTest, MatchingHeightScalesByTheHeightRatio) {
    GameObject* canvas = MakeCanvas();
    auto* cv = canvas->GetComponent<Canvas>();
    // At 1 the height alone counts: 1440 / 1920 = 0.75, which makes the canvas 720 / 0.75 = 960
    // units wide and exactly 1920 tall.
    cv->matchWidthOrHeight = 1.0f;
    eng->SetScreenSize(720, 1440);
    EXPECT_FLOAT_EQ(cv->scaleFactor(), 0.75f);
    EXPECT_FLOAT_EQ(cv->canvasSize().x, 960.0f);
    EXPECT_FLOAT_EQ(cv->canvasSize().y, 1920.0f);
}

// Expand fits the whole reference rect on the screen; shrink covers the screen with it.
TEST_F(LayoutTest, ExpandAndShrinkTakeTheSmallerAndTheLargerRatio) {
    GameObject* canvas = MakeCanvas();
    auto* cv = canvas->GetComponent<Canvas>();
    struct Case {
        engine::ui::ScreenMatchMode mode;
        int w, h;
        float scale;
    };
    using engine::ui::ScreenMatchMode;
    // Each scale is one of the two ratios to the 1080x1920 reference. For 1536x2048 they are about
    // 1.422 by width and 1.067 by height, so Expand takes 1.067; for 200x200 Shrink takes 200 /
    // 1080, the larger.
    const Case cases[] = {
        {ScreenMatchMode::Expand, 1920, 1080, 1080.0f / 1920.0f},
        {ScreenMatchMode::Expand, 1080, 2340, 1.0f},
        {ScreenMatchMode::Expand, 1536, 2048, 2048.0f / 1920.0f},
        {ScreenMatchMode::Expand, 200, 200, 200.0f / 1920.0f},
        {ScreenMatchMode::Shrink, 1920, 1080, 1920.0f / 1080.0f},
        {ScreenMatchMode::Shrink, 200, 200, 200.0f / 1080.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        cv->screenMatchMode = c.mode;
        eng->SetScreenSize(c.w, c.h);
        EXPECT_FLOAT_EQ(cv->scaleFactor(), c.scale);
        const engine::Vector2 size = cv->canvasSize();
        if (c.mode == ScreenMatchMode::Expand) {
            // With Expand no side of the canvas falls below the reference, and with Shrink none
            // exceeds it. At 1920x1080 Expand gives about 3413x1920 and Shrink 1080x607.5. The
            // small slack absorbs float rounding in the division.
            EXPECT_GE(size.x, 1080.0f - 1e-2f);
            EXPECT_GE(size.y, 1920.0f - 1e-2f);
        } else {
            EXPECT_LE(size.x, 1080.0f + 1e-2f);
            EXPECT_LE(size.y, 1920.0f + 1e-2f);
        }
    }
}

TEST_F(LayoutTest, NestedRectsAndTransformScaleCompose) {
    GameObject* canvas = MakeCanvas();
    // A 400x400 panel in the middle, scaled 2x by its Transform, with a 50x50 child 10 units in
    // from the panel's bottom-left corner.
    GameObject* panel = MakeRect(canvas, "Panel", {540, 960}, {400, 400});
    auto* prt = panel->GetComponent<RectTransform>();
    prt->SetAnchors({0, 0}, {0, 0});
    panel->transform()->SetLocalScale({2, 2, 1});
    GameObject* child = eng->CreateGameObject("Child", panel->transform());
    auto* crt = child->AddComponent<RectTransform>();
    crt->anchorMin = crt->anchorMax = crt->pivot = Vector2(0.0f);
    crt->anchoredPosition = {10, 10};
    crt->sizeDelta = {50, 50};
    // An object without a RectTransform fills its parent.
    GameObject* plain = eng->CreateGameObject("Plain", panel->transform());

    std::optional<Rect> p = prt->GetScreenRect();
    ASSERT_TRUE(p);
    // The scale works around the pivot, here the centre: 400 units become 800 px around (540,
    // 960), so the corner moves to (140, 560).
    EXPECT_EQ(p->min, Vector2(140, 560));
    EXPECT_EQ(p->max, Vector2(940, 1360));
    std::optional<Rect> c = crt->GetScreenRect();
    ASSERT_TRUE(c);
    // The parent's scale applies to the child's offset as well as its size: 10 units become 20 px
    // from the panel's corner, and 50 units become 100 px.
    EXPECT_EQ(c->min, Vector2(160, 580));
    EXPECT_EQ(c->max, Vector2(260, 680));
    std::optional<Rect> f = ScreenRectOf(*plain);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->min, p->min);
    EXPECT_EQ(f->max, p->max);

    // Not under a canvas: no rect.
    GameObject* loose = eng->CreateGameObject("Loose");
    EXPECT_FALSE(loose->AddComponent<RectTransform>()->GetScreenRect());
}

TEST_F(LayoutTest, SetScreenPositionPutsThePivotOnThePoint) {
    eng->SetScreenSize(720, 1440);
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect(canvas, "Panel", {300, 500}, {400, 400});
    // The canvas scale of 2/3 and this 1.5 must both be undone when a screen point is turned into
    // an anchored position. Together they make 1, so the label measures 120x40 px.
    panel->transform()->SetLocalScale({1.5f, 1.5f, 1});
    GameObject* label = MakeRect(panel, "Label", {100, 100}, {120, 40});
    auto* rt = label->GetComponent<RectTransform>();
    // With the pivot in the middle of the bottom edge, the point must match the rect's centre in x
    // but its lower edge in y.
    rt->pivot = {0.5f, 0.0f};
    rt->SetScreenPosition({100, 200});
    std::optional<Rect> r = rt->GetScreenRect();
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->center().x, 100.0f, 1e-3);
    EXPECT_NEAR(r->min.y, 200.0f, 1e-3);
}
