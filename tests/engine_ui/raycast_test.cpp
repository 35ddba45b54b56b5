/*
 * Checks which UI elements lie under a screen point and in what order they are reported. The
 * fixture builds a small tree whose elements overlap at the screen centre, and the tests compare
 * the names found there, top-most first, with an expected list. State is changed and queried again
 * without running a frame, so a hit test has to use the current state. The table test rebuilds the
 * scene for each row.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class RaycastTest : public ui_test::UiTest {
protected:
    // Background (full screen) > Panel > Button > Label, and an Overlay sibling of the panel
    // drawn after it over the panel's right half.
    void SetUp() override {
        // The background has no RectTransform and fills the canvas. The panel covers x 240 to 840
        // and y 660 to 1260, the button x 340 to 740 and y 860 to 1060, and the overlay x 740 to
        // 840 and y 910 to 1010, just right of the button.
        canvas = MakeCanvas();
        GameObject* bg = eng->CreateGameObject("Background", canvas->transform());
        bg->AddComponent<Image>();
        panel = MakeImage(bg, "Panel", {540, 960}, {600, 600});
        button = MakeButton(panel, "Button", {300, 300}, {400, 200})->gameObject();
        label = eng->CreateGameObject("Label", button->transform());  // fills the button
        label->AddComponent<Text>()->SetText("PLAY");
        overlay = MakeImage(bg, "Overlay", {790, 960}, {100, 100});
    }

public:
    // Public, because the table's functions reach these fields through a RaycastTest reference,
    // and the class made by TEST_F could not use protected members that way.
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    GameObject* button = nullptr;
    GameObject* label = nullptr;
    GameObject* overlay = nullptr;
};

}  // namespace

TEST_F(RaycastTest, HitsListEveryElementTopMostFirst) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(HitNames({540, 960}), (Names{"Label", "Button", "Panel", "Background"}));
    // The overlay is a later sibling of the panel's parent chain: it lies over the panel.
    EXPECT_EQ(HitNames({790, 960}), (Names{"Overlay", "Panel", "Background"}));
    EXPECT_EQ(HitNames({100, 100}), (Names{"Background"}));
    // A point outside the screen hits nothing, not even the full-screen background.
    EXPECT_EQ(HitNames({-5, 100}), Names{});
}

TEST_F(RaycastTest, CanvasesGoBySortingOrderThenEnableOrder) {
    using Names = std::vector<std::string>;
    GameObject* high = MakeCanvas("High", 5);
    MakeImage(high, "HighImage", {540, 960}, {10, 10});
    GameObject* same = MakeCanvas("Same", 0);  // enabled after the first canvas: on top of it
    MakeImage(same, "SameImage", {540, 960}, {10, 10});
    EXPECT_EQ(HitNames({540, 960}),
              (Names{"HighImage", "SameImage", "Label", "Button", "Panel", "Background"}));
    // The order is read at query time: after this change every element of the canvas drops below
    // those of the other two, background included.
    high->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(HitNames({540, 960}),
              (Names{"SameImage", "Label", "Button", "Panel", "Background", "HighImage"}));
}

TEST_F(RaycastTest, ExcludedElementsAreNeverHit) {
    using Names = std::vector<std::string>;
    struct Case {
        // The rows differ in reach. An inactive object takes its children with it, so Label goes
        // too, while a disabled image removes only itself. A group or view on the panel takes out
        // the whole panel branch but leaves the background, and a disabled or inactive canvas
        // leaves nothing.
        const char* what;
        std::function<void(RaycastTest&)> apply;
        Names expected;
    };
    const std::vector<Case> cases = {
        {"inactive object",
         [](RaycastTest& t) { t.button->SetActive(false); },
         {"Panel", "Background"}},
        {"disabled image",
         [](RaycastTest& t) { t.button->GetComponent<Image>()->SetEnabled(false); },
         {"Label", "Panel", "Background"}},
        {"no raycast target",
         [](RaycastTest& t) { t.label->GetComponent<Text>()->raycastTarget = false; },
         {"Button", "Panel", "Background"}},
        {"group passes raycasts",
         [](RaycastTest& t) { t.panel->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         {"Background"}},
        {"group disabled",
         [](RaycastTest& t) {
             auto* g = t.panel->AddComponent<CanvasGroup>();
             g->blocksRaycasts = false;
             // A disabled group has no effect, so its blocksRaycasts value is ignored and the full
             // list comes back.
             g->SetEnabled(false);
         },
         {"Label", "Button", "Panel", "Background"}},
        {"hidden view", [](RaycastTest& t) { t.panel->AddComponent<View>(); }, {"Background"}},
        {"hiding view",
         [](RaycastTest& t) {
             auto* v = t.panel->AddComponent<View>();
             v->Show(false);
             // No frame runs before the query, so the view must stop taking hits as soon as hiding
             // begins. A view that is still showing does take them.
             v->Hide(true);
         },
         {"Background"}},
        {"showing view",
         [](RaycastTest& t) { t.panel->AddComponent<View>()->Show(true); },
         {"Label", "Button", "Panel", "Background"}},
        {"disabled canvas",
         [](RaycastTest& t) { t.canvas->GetComponent<Canvas>()->SetEnabled(false); },
         {}},
        {"inactive canvas", [](RaycastTest& t) { t.canvas->SetActive(false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each change would carry over into the next row, so the tree is built anew and the fields
        // point to fresh objects.
        eng->ClearScene();
        SetUp();
        c.apply(*this);
        EXPECT_EQ(HitNames({540, 960}), c.expected);
    }
}

TEST_F(RaycastTest, NestedCanvasIsItsOwnRoot) {
    // A canvas inside another is skipped by the outer one and lays out over the whole screen.
    GameObject* inner = eng->CreateGameObject("Inner", panel->transform());
    inner->AddComponent<Canvas>()->sortingOrder = 1;
    // Laid out from the panel's corner (240, 660), this image would be centred at (290, 710). It
    // is found at (50, 50) instead, where the outer canvas has only its background.
    MakeImage(inner, "InnerImage", {50, 50}, {20, 20});
    using Names = std::vector<std::string>;
    EXPECT_EQ(HitNames({50, 50}), (Names{"InnerImage", "Background"}));
}

TEST_F(RaycastTest, AnswersOnlyForTheRunningEngine) {
    // RaycastAll takes no engine and answers for the current one, so the fixture's UI at this
    // point is not seen.
    Engine other;  // now current, with no UI
    std::vector<GameObject*> hits;
    UiRaycast::RaycastAll({540, 960}, hits);
    EXPECT_TRUE(hits.empty());
}
