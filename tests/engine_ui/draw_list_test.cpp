/*
 * Checks what the UI hands over for drawing: which graphics are listed, in what order, and with
 * which final colour and rect. It also covers alpha fades over time and the measuring of text. The
 * draw list is rebuilt on request from the current state of the scene, so a test changes fields
 * and calls Draw again without running a frame. The text test needs no engine and works on a bare
 * Text.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {
class DrawListTest : public ui_test::UiTest {
protected:
    std::vector<UiDrawItem> Draw() {
        std::vector<UiDrawItem> out;
        UiSystem::Current().BuildDrawList(out);
        return out;
    }
};
}  // namespace

TEST_F(DrawListTest, BottomFirstWithGroupAlphaAndFill) {
    // The canvas with the higher sorting order is created first, so the expected order below comes
    // from sortingOrder and not from creation.
    GameObject* top = MakeCanvas("Top", 3);
    MakeImage(top, "TopImage", {100, 100}, {10, 10});
    GameObject* canvas = MakeCanvas("Base", 0);
    GameObject* panel = MakeImage(canvas, "Panel", {540, 960}, {400, 200});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->GetComponent<Image>()->color = {1, 0, 0, 0.8f};
    GameObject* bar = MakeImage(panel, "Bar", {200, 100}, {400, 20});
    auto* img = bar->GetComponent<Image>();
    img->type = ImageType::Filled;
    img->SetFillAmount(0.25f);
    GameObject* hidden = MakeImage(canvas, "Invisible", {540, 960}, {10, 10});
    hidden->GetComponent<Image>()->SetAlpha(0.0f);

    std::vector<UiDrawItem> d = Draw();
    // Four images exist but the one with alpha 0 is left out. Group alpha multiplies image alpha
    // and reaches children: the panel gets 0.8 * 0.5 = 0.4, the bar 1 * 0.5 = 0.5.
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].graphic->gameObject(), panel);
    EXPECT_NEAR(d[0].color.a, 0.4f, 1e-6);
    EXPECT_EQ(d[1].graphic->gameObject(), bar);
    EXPECT_NEAR(d[1].color.a, 0.5f, 1e-6);
    // The panel's corner is (340, 860), so the full bar spans x 340 to 740 and y 950 to 970. A
    // quarter of its 400 units leaves x 340 to 440.
    EXPECT_EQ(d[1].rect.min, Vector2(340, 950));
    EXPECT_EQ(d[1].rect.max, Vector2(440, 970));
    EXPECT_EQ(d[2].graphic->gameObject()->name(), "TopImage");
    EXPECT_EQ(d[2].sortingOrder, 3);

    img->fillOrigin = FillOrigin::End;
    img->fillMethod = FillMethod::Vertical;
    d = Draw();
    // Filling vertically from the end keeps the top quarter of the 20 units, y 965 to 970, at full
    // width.
    EXPECT_EQ(d[1].rect.min, Vector2(340, 965));
    EXPECT_EQ(d[1].rect.max, Vector2(740, 970));
}

TEST_F(DrawListTest, CrossFadeRunsInRealOrGameTime) {
    GameObject* canvas = MakeCanvas();
    auto* logo = MakeImage(canvas, "Logo", {540, 960}, {300, 300})->GetComponent<Image>();
    logo->SetAlpha(0.0f);
    eng->time().timeScale = 0.0f;
    logo->CrossFadeAlpha(1.0f, 0.1f, true);  // six frames of real time
    Frames(3);
    EXPECT_NEAR(logo->alpha(), 0.5f, 1e-4);
    Frames(3);
    EXPECT_EQ(logo->alpha(), 1.0f);
    EXPECT_FALSE(logo->fading());
    logo->CrossFadeAlpha(0.0f, 0.1f, false);  // game time stands still
    Frames(10);
    EXPECT_EQ(logo->alpha(), 1.0f);
    // The pending fade made no progress during the ten frames at scale 0, so it now needs its full
    // six frames.
    eng->time().timeScale = 1.0f;
    Frames(6);
    EXPECT_EQ(logo->alpha(), 0.0f);
}

TEST(TextTest, LinesCodePointsAndMeasurement) {
    Text t;
    t.SetText("LEVEL 7\nnext: 8 \xc3\xa9t\xc3\xa9");  // "été": two-byte code points
    EXPECT_EQ(t.LineCount(), 2);
    // The second line has 11 code points but 13 bytes, so a byte count would fail here.
    EXPECT_EQ(t.LongestLineLength(), 11);
    t.fontSize = 40;
    // The built-in estimate is half the font size per code point and one font size per line: 11 *
    // 20 = 220 and 2 * 40 = 80.
    EXPECT_EQ(t.PreferredSize(), Vector2(220, 80));
    t.SetText(-1200);
    EXPECT_EQ(t.text, "-1200");
    static float perByte = 3.0f;
    Text::SetMeasurer(
        [](const Text& x, void* user) {
            return Vector2(static_cast<float>(x.text.size()) * *static_cast<float*>(user), 1.0f);
        },
        &perByte);
    // Five bytes at 3 units each give 15.
    EXPECT_EQ(t.PreferredSize(), Vector2(15, 1));
    // The measurer is shared by all Text objects, so it is reset here or later tests would measure
    // with it.
    Text::SetMeasurer(nullptr, nullptr);
    EXPECT_EQ(t.PreferredSize(), Vector2(100, 40));
}
