/*
 * Checks how a slider limits its value, whom it tells about changes and how a touch sets it. The
 * fixture builds a slider with a fill child and records each notified value in a list, so a test
 * can compare the exact sequence. Values arrive by method call, from a pointer position or as
 * fields set before the object joins a scene, and all three must end inside the range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class SliderTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        GameObject* canvas = MakeCanvas();
        // 500 units wide from x = 290 to 790, 40 tall around y = 1000.
        GameObject* go = MakeImage(canvas, "Slider", {540, 1000}, {500, 40});
        slider = go->AddComponent<Slider>();
        GameObject* fill = eng->CreateGameObject("Fill", go->transform());
        // This keeps the fill out of hit tests, so a press lands on the slider's own image.
        fill->AddComponent<Image>()->raycastTarget = false;
        slider->fillRect = fill->AddComponent<RectTransform>();
        slider->onValueChanged.Subscribe(this, &SliderTest::Changed);
    }
    void Changed(float v) { changes.push_back(v); }

    Slider* slider = nullptr;
    std::vector<float> changes;
};

}  // namespace

TEST_F(SliderTest, ValuesAreClampedAndRounded) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With the bounds reversed as in {5, -5} the minimum wins, so both 9 and -9 give 5. NaN must
    // not get through and becomes 0 here. Whole numbers round to the nearest: 15.4 to 15 and 15.6
    // to 16.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f},   {0, 1, false, -3, 0},      {0, 1, false, 7, 1},
        {10, 20, false, 15.5f, 15.5f}, {10, 20, true, 15.4f, 15}, {10, 20, true, 15.6f, 16},
        {10, 20, true, 25, 20},        {5, -5, false, 9, 5},      {5, -5, false, -9, 5},
        {0, 1, false, nan, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.min << ".." << c.max << " whole " << c.whole << " set " << c.set);
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        slider->SetValue(c.set);
        EXPECT_EQ(slider->Value(), c.expected);
        EXPECT_EQ(slider->value, c.expected);
    }
}

TEST_F(SliderTest, NotifiesOnlyRealChangesAndReclampsOnBoundChanges) {
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    slider->SetValue(3.0f);  // clamps to 1
    slider->SetValue(9.0f);  // still 1: no change
    // The value moves from 1 to 0.2 without an entry in changes.
    slider->SetValueWithoutNotify(0.2f);
    EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.0f}));
    changes.clear();
    // The progress bar's order: minimum, maximum, then value.
    slider->SetMinValue(10.0f);  // value 0.2 -> 10
    // While the maximum was still 1, the new minimum had already pushed the value to 10. That fits
    // 10 to 20, so this call adds no notification.
    slider->SetMaxValue(20.0f);
    slider->SetValue(12.5f);
    EXPECT_EQ(changes, (std::vector<float>{10.0f, 12.5f}));
    // The fill follows as a fraction of the range: (12.5 - 10) / 10 = 0.25 becomes the right
    // anchor.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
    auto* fill = slider->fillRect.get();
    EXPECT_FLOAT_EQ(fill->anchorMin.x, 0.0f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.25f);
}

TEST_F(SliderTest, PressAndDragSetTheValueFromThePointer) {
    // The press alone sets the value: 125 of 500 units from the left edge is 0.25.
    Down({290 + 125, 1000});
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
    Move({290 + 400, 1010});
    EXPECT_FLOAT_EQ(slider->Value(), 0.8f);
    Move({2000, 1500});  // far off the slider: still dragging, clamped
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    Up();
    slider->interactable = false;
    // This press would set 0.25 if it were accepted; the value staying at 1 shows that it is
    // ignored.
    Down({290 + 125, 1000});
    Up();
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
}

TEST_F(SliderTest, AuthoredValueIsClampedOnCreation) {
    GameObject* go = MakeImage(eng->Find("Canvas"), "Other", {540, 500}, {500, 40});
    auto owned = std::make_unique<GameObject>("Loose");
    auto* s = owned->AddComponent<Slider>();
    s->minValue = 1;
    s->maxValue = 3;
    s->value = 8;
    // The fields were set while the object was outside any scene, and SetValue is not called.
    // Joining the scene is what brings 8 down to 3.
    eng->AddToScene(std::move(owned), go->transform());
    EXPECT_EQ(s->value, 3.0f);
}
