#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class ButtonTest : public ui_test::UiTest {
public:  // the change steps of a table reach in from outside
    using UiTest::eng;
    using UiTest::Frames;
    using UiTest::MakeImage;

    void SetUp() override {
        canvas = MakeCanvas();
        // With the default 200x100 size, A spans x 200 to 400 and B x 700 to 900, both y 450 to
        // 550. So onA and onB are the centres, and nowhere (540, 1500) misses both.
        a = MakeButton(canvas, "A", {300, 500});
        b = MakeButton(canvas, "B", {800, 500});
    }

    GameObject* canvas = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    GameObject* cover = nullptr;
    const Vector2 onA{300, 500};
    const Vector2 onB{800, 500};
    const Vector2 nowhere{540, 1500};
};

}  // namespace

TEST_F(ButtonTest, ClickComesOnReleaseOverThePressedButton) {
    Counter& ca = Watch(a);
    Down(onA);
    Frames(3);
    EXPECT_EQ(ca.count, 0);
    Up();
    EXPECT_EQ(ca.count, 1);
    // Further frames after the release must not repeat the click.
    Frames(2);
    EXPECT_EQ(ca.count, 1);
}

TEST_F(ButtonTest, ReleaseDecidesTheClick) {
    struct Case {
        const char* what;
        std::vector<Vector2> moves;  // after the press on A
        int clicksA;
        int clicksB;
    };
    const Case cases[] = {
        {"press A release B", {onB}, 0, 0},
        {"drag off and release off", {nowhere}, 0, 0},
        {"drag off and back", {nowhere, onB, onA}, 1, 0},
        {"wiggle inside", {onA + Vector2(50, 20), onA - Vector2(60, 10)}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the scene removes the objects behind canvas, a and b, so SetUp must reassign
        // them, and the new buttons need new counters.
        eng->ClearScene();
        SetUp();
        Counter& ca = Watch(a);
        Counter& cb = Watch(b);
        Down(onA);
        // The last position before the release decides: {nowhere, onB, onA} ends back on the
        // pressed A and clicks once, while {onB} ends on a button that was not pressed and clicks
        // neither.
        for (Vector2 m : c.moves)
            Move(m);
        Up();
        Frames(1);
        EXPECT_EQ(ca.count, c.clicksA);
        EXPECT_EQ(cb.count, c.clicksB);
    }
}

TEST_F(ButtonTest, PressOnBReleaseOnAClicksNeither) {
    Counter& ca = Watch(a);
    Counter& cb = Watch(b);
    Down(onB);
    Move(onA);
    Up();
    EXPECT_EQ(ca.count + cb.count, 0);
}

TEST_F(ButtonTest, NonInteractableButtonsDoNotClick) {
    using Step = void (*)(Engine&, GameObject * canvas, Button*);
    struct Case {
        const char* what;
        // A null step is skipped. Each row sets one of the two, so the click is blocked either
        // before the press or while the finger is down.
        Step beforePress;
        Step whileHeld;
    };
    const Case cases[] = {
        {"flag off", [](Engine&, GameObject*, Button* x) { x->interactable = false; }, nullptr},
        {"flag off while held", nullptr,
         [](Engine&, GameObject*, Button* x) { x->interactable = false; }},
        {"component disabled", [](Engine&, GameObject*, Button* x) { x->SetEnabled(false); },
         nullptr},
        {"group not interactable",
         [](Engine&, GameObject* cv, Button*) {
             cv->AddComponent<CanvasGroup>()->interactable = false;
         },
         nullptr},
        {"view hidden while held", nullptr,
         [](Engine&, GameObject* cv, Button*) {
             // A view on the canvas object: hiding it takes every element out.
             auto* v = cv->AddComponent<View>();
             v->Show(false);
             v->Hide(false);
         }},
        {"cancelled touch", nullptr, [](Engine& e, GameObject*, Button*) { e.input().Cancel(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng->ClearScene();
        SetUp();
        Counter& ca = Watch(a);
        if (c.beforePress)
            c.beforePress(*eng, canvas, a);
        Down(onA);
        if (c.whileHeld)
            c.whileHeld(*eng, canvas, a);
        // A frame runs between the change and the release, so the engine has updated with the
        // change in force before the finger lifts.
        Frames(1);
        Up();
        Frames(1);
        EXPECT_EQ(ca.count, 0);
        // The cancelled touch row changes nothing on the button itself, so a direct Click() is
        // tried only where the button reports that it is not interactable.
        if (!a->IsInteractable()) {
            a->Click();
            EXPECT_EQ(ca.count, 0) << "Click() from code honours interactable";
        }
    }
}

TEST_F(ButtonTest, ACoveringImageBlocksAndALabelPassesToItsButton) {
    Counter& ca = Watch(a);
    Counter& cb = Watch(b);
    // A label child of A (its own raycast target) still presses A.
    GameObject* label = eng->CreateGameObject("Label", a->transform());
    // Without a RectTransform the label fills A, so the tap meets the text first and has to be
    // passed up to the button.
    label->AddComponent<Text>()->SetText("A");
    Tap(onA);
    EXPECT_EQ(ca.count, 1);
    // A later sibling image over B takes the touch.
    MakeImage(canvas, "Cover", onB, {50, 50});
    Tap(onB);
    EXPECT_EQ(cb.count, 0);
    // The 50x50 cover ends at x 825 and B at x 900, so x 880 gets past the cover.
    Tap(onB + Vector2(80, 0));  // beside the cover, still on B
    EXPECT_EQ(cb.count, 1);
}

TEST_F(ButtonTest, TintFollowsThePointer) {
    auto* img = a->GetComponent<Image>();
    EXPECT_EQ(a->targetGraphic.get(), img);
    Down(onA);
    EXPECT_EQ(a->currentState(), SelectionState::Pressed);
    EXPECT_EQ(img->tint, a->colors.pressedColor);
    // Leaving A does not end its press: the state shows Normal while the finger is away, and
    // Pressed again on return without a new Down.
    Move(nowhere);
    EXPECT_EQ(a->currentState(), SelectionState::Normal);
    EXPECT_EQ(img->tint, a->colors.normalColor);
    Move(onA);
    EXPECT_EQ(img->tint, a->colors.pressedColor);
    Up();
    Frames(1);
    EXPECT_EQ(img->tint, a->colors.normalColor);
    // A finger that pressed elsewhere and slides over B highlights it.
    Down(nowhere);
    Move(onB);
    EXPECT_EQ(b->currentState(), SelectionState::Highlighted);
    EXPECT_EQ(b->GetComponent<Image>()->tint, b->colors.highlightedColor);
    Up();
    a->interactable = false;
    // The flag is a plain field, so a frame runs before the tint is read.
    Frames(1);
    EXPECT_EQ(img->tint, a->colors.disabledColor);
    EXPECT_EQ(img->color, Color(1.0f)) << "the authored colour is left alone";
}

TEST_F(ButtonTest, TwoFingersPressTwoButtons) {
    Counter& ca = Watch(a);
    Counter& cb = Watch(b);
    // The helpers drive finger 0 alone, so this test passes the finger ids itself and runs the
    // frames by hand.
    eng->input().Down(0, onA);
    eng->input().Down(1, onB);
    Frames(1);
    EXPECT_EQ(a->currentState(), SelectionState::Pressed);
    EXPECT_EQ(b->currentState(), SelectionState::Pressed);
    eng->input().Up(1);
    Frames(1);
    EXPECT_EQ(cb.count, 1);
    EXPECT_EQ(ca.count, 0);
    eng->input().Up(0);
    Frames(1);
    EXPECT_EQ(ca.count, 1);
}

TEST_F(ButtonTest, ClickHandlerMayHideTheViewAndDestroyTheButton) {
    // A click that hides its own screen and destroys the button must leave the event system sane.
    auto* view = canvas->AddComponent<View>();
    view->Show(false);
    struct Handler {
        View* view;
        Engine* eng;
        Button* button;
        int calls = 0;
        void OnClick() {
            ++calls;
            view->Hide(false);
            eng->Destroy(button->gameObject());
        }
    } h{view, eng.get(), a};
    // The button is given the address of h, so h has to stay alive through the taps below.
    a->onClick.Subscribe(&h, &Handler::OnClick);
    Tap(onA);
    EXPECT_EQ(h.calls, 1);
    Frames(2);
    EXPECT_EQ(eng->Find("A"), nullptr);
    // By now a points to a destroyed object; only the old position is used, to show that nothing
    // there still answers.
    Tap(onA);
    EXPECT_EQ(h.calls, 1);
}

// What lies above a button is read once and kept until the hierarchy changes: each change above
// it (a group added, a move under another parent, a group or view removed, a group turned off)
// must reach its interactable state and its tint at once.
TEST_F(ButtonTest, InteractabilityFollowsEveryChangeAboveTheButton) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect(canvas, "Panel", {270.0f, 480.0f}, {540.0f, 960.0f});
    GameObject* other = MakeRect(canvas, "Other", {270.0f, 480.0f}, {540.0f, 960.0f});
    auto* locked = other->AddComponent<CanvasGroup>();
    locked->interactable = false;
    Button* b = MakeButton(panel, "B", {270.0f, 480.0f});
    Frames(1);
    ASSERT_TRUE(b->IsInteractable());

    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(b->IsInteractable());
    group->interactable = true;  // a field of a known group: no structure change needed
    EXPECT_TRUE(b->IsInteractable());

    b->transform()->SetParent(other->transform());
    EXPECT_FALSE(b->IsInteractable());
    Frames(1);
    EXPECT_EQ(b->currentState(), SelectionState::Disabled);
    EXPECT_TRUE(b->targetGraphic->tint == b->colors.disabledColor * b->colors.colorMultiplier);

    eng->Destroy(locked);
    Frames(2);  // gone at the end of the first frame, tinted in the second
    EXPECT_TRUE(b->IsInteractable());
    EXPECT_TRUE(b->targetGraphic->tint == b->colors.normalColor * b->colors.colorMultiplier);

    View* view = MakeView(canvas, "Hidden", false);
    other->transform()->SetParent(view->transform());
    EXPECT_FALSE(b->IsInteractable());
    view->Show(false);
    EXPECT_TRUE(b->IsInteractable());

    // A copy reads its own ancestors, not those of the button it was copied from.
    GameObject* copy = eng->Instantiate(*b->gameObject(), panel->transform());
    group->interactable = false;
    EXPECT_FALSE(copy->GetComponent<Button>()->IsInteractable());
    EXPECT_TRUE(b->IsInteractable());
}

// A finger held still is not looked up again every frame; each of these changes under it must
// still end the press before the finger lifts.
TEST_F(ButtonTest, AHeldStillTouchSeesTheUiChangeUnderIt) {
    struct Case {
        const char* what;
        void (*change)(ButtonTest&);
    };
    const Case cases[] = {
        {"a cover turns active",
         [](ButtonTest& t) {
             t.cover->GetComponent<RectTransform>()->anchoredPosition = t.onA;
             t.cover->SetActive(true);
         }},
        {"a cover is made",
         [](ButtonTest& t) {
             t.MakeImage(t.canvas, "New cover", t.onA, {400, 400});
         }},
        {"the button's image is switched off",
         [](ButtonTest& t) { t.a->GetComponent<Image>()->SetEnabled(false); }},
        {"the button moves away",
         [](ButtonTest& t) {
             t.a->GetComponent<RectTransform>()->SetAnchoredPosition(t.onB + Vector2(0, 300));
         }},
        {"a cover slides in",
         [](ButtonTest& t) {
             t.cover->SetActive(true);
             t.Frames(1);  // the cover starts away from the finger
             t.cover->GetComponent<RectTransform>()->SetAnchoredPosition(t.onA);
         }},
        {"the screen turns round", [](ButtonTest& t) { t.eng->SetScreenSize(1920, 1080); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng->ClearScene();
        eng->SetScreenSize(1080, 1920);
        canvas = MakeCanvas();
        a = MakeButton(canvas, "A", onA);
        cover = MakeImage(canvas, "Cover", nowhere, {400, 400});
        cover->SetActive(false);
        Counter& ca = Watch(a);
        Down(onA);
        Frames(3);
        ASSERT_EQ(a->currentState(), SelectionState::Pressed);
        c.change(*this);
        Frames(1);
        EXPECT_NE(a->currentState(), SelectionState::Pressed);
        Up();
        EXPECT_EQ(ca.count, 0);
    }
}

// Labels that follow the world move every frame; one that takes no hits leaves a held press be.
TEST_F(ButtonTest, AMovingLabelThatTakesNoHitsLeavesAHeldPressAlone) {
    GameObject* label = MakeRect(canvas, "Label", nowhere, {400, 400});
    label->AddComponent<Text>()->raycastTarget = false;
    Counter& ca = Watch(a);
    Down(onA);
    label->GetComponent<RectTransform>()->SetAnchoredPosition(onA);
    Frames(2);
    EXPECT_EQ(a->currentState(), SelectionState::Pressed);
    Up();
    EXPECT_EQ(ca.count, 1);
}
