// The input helper's test of a touch on the world against a touch on the interface, answered by
// the UI's raycast: elements on the "UI-Joystick" layer count as world.
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/view.h"
#include "framework/utility/input/input_helper.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace engine::ui;
using Corvane::Framework::Utility::Input::InputHelper;

namespace {

// Lays out joystick elements, a button in a panel and a plain label on one canvas, then asks the
// helper about touches at chosen points.
class InputHelperUiTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        eng->CreateGameObject("Input")->AddComponent<InputHelper>();
        canvas = eng->CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        const int ui = LayerMask::NameToLayer("UI");
        const int joystick = LayerMask::NameToLayer("UI-Joystick");
        // A fatal failure here also keeps the test body from running, as its joystick checks mean
        // nothing without the layer.
        ASSERT_GE(joystick, 0);
        // The joystick's area covers the lower half; the upgrade panel sits inside it.
        GameObject* area = Make(canvas, "JoystickArea", {540, 480}, {1080, 960}, joystick);
        // The area's lower left corner is the canvas's, so the knob's numbers read the same in
        // both: it spans 490 to 590 across and 430 to 530 up.
        Make(area, "JoystickKnob", {540, 480}, {100, 100}, joystick);
        panel = eng->CreateGameObject("UpgradePanel", canvas->transform())->AddComponent<View>();
        panel->Show(false);
        GameObject* button = Make(panel->gameObject(), "ButtonUpgrade", {540, 200}, {300, 120}, ui);
        button->AddComponent<Button>();
        Make(canvas, "CoinLabel", {540, 1800}, {300, 80}, ui);
    }

    GameObject* Make(GameObject* parent, const char* name, Vector2 centre, Vector2 size,
                     int layer) {
        GameObject* go = eng->CreateGameObject(name, parent->transform());
        go->SetLayer(layer);
        auto* rt = go->AddComponent<RectTransform>();
        // With both anchors on the parent's lower left corner, the position is an offset from
        // there and sizeDelta is the full size.
        rt->anchorMin = rt->anchorMax = Vector2(0.0f);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        // An image alone is enough to block a touch: the coin label has no button.
        go->AddComponent<Image>();
        return go;
    }

    // True if the touch counts as world. The helper is asked while the finger is still down, and
    // the frames after the release let the touch end before the next call.
    bool TouchAt(Vector2 p) {
        eng->input().Down(0, p);
        Frames(1);
        const bool world = InputHelper::IsMouseOrTouchExists();
        eng->input().Up(0);
        Frames(2);
        return world;
    }

    GameObject* canvas = nullptr;
    View* panel = nullptr;
};

}  // namespace

TEST_F(InputHelperUiTest, JoystickCountsAsWorldOtherElementsDoNot) {
    EXPECT_FALSE(InputHelper::IsMouseOrTouchExists()) << "no touch";
    // Above the area's top edge at 960 and below the label, which starts at 1760.
    EXPECT_TRUE(TouchAt({540, 1200})) << "over nothing";
    EXPECT_TRUE(TouchAt({540, 480})) << "joystick knob over joystick area";
    EXPECT_TRUE(TouchAt({100, 700})) << "joystick area only";
    // The button spans 390 to 690 across and 140 to 260 up, wholly inside the area, so this point
    // lies on both layers and the button decides.
    EXPECT_FALSE(TouchAt({540, 200})) << "upgrade button over the joystick area";
    EXPECT_FALSE(TouchAt({540, 1800})) << "coin label";
    // Comes last because the check before it needs the panel showing; the same point now meets
    // only the joystick area.
    panel->Hide(false);
    EXPECT_TRUE(TouchAt({540, 200})) << "the hidden panel's button takes no touch";
}
