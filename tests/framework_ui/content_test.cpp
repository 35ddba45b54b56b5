// The screens as content authors them: every field set by name from a scene file.
#include <gtest/gtest.h>

#include "engine/content/scene_load.h"
#include "ui_scene.h"

namespace ui_scene {
namespace {

class ScreensContentTest : public UiSceneTest {};

// References are written as "@id" and may point forward: the UI manager names playView and
// finishView before the canvas that defines them. The test loads the scene, checks that the
// references reached the right objects, then plays a short game to see the screens respond.
TEST_F(ScreensContentTest, AuthoredScreensWireTheirViewsLabelsAndButtons) {
    const std::string scene = R"({ "scene": [
      { "name": "Motor", "components": [ { "type": "Corvane.Framework.Game.Motor" },
                                         { "type": "Corvane.Framework.Game.State" } ] },
      { "name": "UIManager", "components": [ { "type": "Corvane.Framework.UI.UIManager",
          "fields": { "viewPlay": "@playView", "viewFinish": "@finishView" } } ] },
      { "name": "Canvas", "components": [ { "type": "engine.ui.Canvas" } ], "children": [
        { "name": "ViewPlay", "components": [
            { "type": "engine.ui.RectTransform" },
            { "type": "engine.ui.View", "@id": "playView" },
            { "type": "Corvane.Framework.UI.View.ViewPlay", "@id": "play",
              "fields": { "view": "@playView", "tmpLevelFrom": "@levelFrom",
                          "goControlsHelpers": "@hints", "buttonPause": "@pause" } } ],
          "children": [
            { "name": "TextLevelFrom", "components": [ { "type": "engine.ui.RectTransform" },
                { "type": "engine.ui.Text", "@id": "levelFrom" } ] },
            { "name": "ControlsHelpers", "@id": "hints", "active": false },
            { "name": "ButtonPause", "components": [ { "type": "engine.ui.RectTransform" },
                { "type": "engine.ui.Image" }, { "type": "engine.ui.Button", "@id": "pause" } ] }
          ] },
        { "name": "ViewFinish", "components": [
            { "type": "engine.ui.RectTransform" },
            { "type": "engine.ui.View", "@id": "finishView" },
            { "type": "Corvane.Framework.UI.View.ViewFinish",
              "fields": { "view": "@finishView", "goWinScreen": "@win", "goFailScreen": "@fail" } } ],
          "children": [ { "name": "WinScreen", "@id": "win" },
                        { "name": "FailScreen", "@id": "fail" } ] }
      ] }
    ] })";
    engine::LoadError err;
    // The load must succeed before anything else is checked, because the lines below use the found
    // objects without testing them.
    ASSERT_TRUE(engine::LoadSceneText(*eng, scene, "screens.json", &err)) << err.ToString();
    EXPECT_FALSE(log.Contains("view is not assigned!"));

    auto* manager = eng->Find("UIManager")->GetComponent<FUI::UIManager>();
    // Children keep the order in which they were authored, so index 0 is ViewPlay and index 1
    // would be ViewFinish.
    auto* playGo = eng->Find("Canvas")->transform()->children()[0]->gameObject();
    auto* playView = playGo->GetComponent<Views::ViewPlay>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(playView, nullptr);
    // Both the manager's field and the screen's own field must lead to the same View component,
    // the one on the ViewPlay object.
    EXPECT_EQ(manager->viewPlay.get(), playGo->GetComponent<View>());
    EXPECT_EQ(playView->GetView(), playGo->GetComponent<View>());
    EXPECT_EQ(Corvane::Framework::Game::Motor::Instance()->UIManager(), manager);

    // No level manager here: the motor initialises but launches nothing. A finished game shows
    // the finish screen with its variant from the level result.
    Frames(1);
    Corvane::Framework::Game::Motor* m = Corvane::Framework::Game::Motor::Instance();
    m->LaunchNewGame(false);
    m->StartGame();
    // The hints object is authored with "active": false, so finding it active shows that launching
    // and starting the game turned it on.
    EXPECT_TRUE(playView->goControlsHelpers->activeSelf());
    // Finishing swaps the screens: the finish view becomes visible and the play view does not stay
    // so.
    m->FinishGame(true);
    EXPECT_TRUE(manager->viewFinish->IsVisible());
    EXPECT_FALSE(manager->viewPlay->IsVisible());
}

// tmpLevelFrom takes a reference to a text component, so the number 3 can't be stored in it.
TEST_F(ScreensContentTest, AFieldOfTheWrongKindIsRefusedWithItsPlace) {
    const std::string scene = R"({ "scene": [
      { "name": "ViewPlay", "components": [
          { "type": "engine.ui.View" },
          { "type": "Corvane.Framework.UI.View.ViewPlay",
            "fields": { "tmpLevelFrom": 3 } } ] } ] })";
    engine::LoadError err;
    EXPECT_FALSE(engine::LoadSceneText(*eng, scene, "bad.json", &err));
    // The message must name the field, so that an author can find the mistake in the scene file.
    EXPECT_NE(err.ToString().find("tmpLevelFrom"), std::string::npos) << err.ToString();
    // A failed load leaves nothing behind: even the object whose View component was valid is not
    // in the scene.
    EXPECT_EQ(eng->Find("ViewPlay"), nullptr);
}

}  // namespace
}  // namespace ui_scene
