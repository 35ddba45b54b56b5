// The screens of the shipped game scene, driven by taps on named objects the way input scripts
// drive the game: loading, main, play, finish and back, the retry sequence, and a purchase on the
// upgrade panel through the real level manager.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/scene_load.h"
#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/view.h"
#include "framework/game/motor.h"
#include "framework/ui/ui_controller.h"
#include "framework/ui/ui_events.h"
#include "game/events/events_manager.h"
#include "game/level_management/level_manager.h"
#include "game/storage/inventory_manager.h"
#include "game/ui/meta_upgrade_button_controller.h"
#include "game/ui/ui_manager.h"
#include "game/ui/view/view_finish.h"
#include "game/ui/view/view_main.h"
#include "game/ui/view/view_play.h"
#include "game_scene_fixture.h"
#include "play_view_fixture.h"
#include "support/game_fixture.h"
#include "support/scene_path.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::View;
using GameState = Corvane::Framework::Game::GameState;
using game_ui::GameSceneScreens;

// Checks the loaded scene before a frame is stepped, so the references below must come from
// loading and not from a later update.
TEST_F(GameSceneScreens, TheGameTypesAreWiredAndTheManagerRegistered) {
    Load();
    // The game's own manager type has to be in the scene, not the framework class it builds on.
    EXPECT_EQ(manager->GetType().name, "Corvane.Game.UI.UIManager");
    EXPECT_NE(Find("Canvas/ViewMain")->GetComponent<Corvane::Game::UI::View::ViewMain>(), nullptr);
    EXPECT_NE(Find("Canvas/ViewPlay")->GetComponent<Corvane::Game::UI::View::ViewPlay>(), nullptr);
    EXPECT_NE(Find("Canvas/ViewFinish")->GetComponent<Corvane::Game::UI::View::ViewFinish>(),
              nullptr);
    auto* play = Find("Canvas/ViewPlay")->GetComponent<Corvane::Game::UI::View::ViewPlay>();
    for (auto* b : {play->buttonPlayerMovementSpeed.get(), play->buttonPlayerCapacity.get(),
                    play->buttonPlayerDamagePower.get(), play->buttonPlayerMinionPower.get()}) {
        // Stops the test on a missing button, since the next lines dereference it.
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b->GetPriceLabel(), nullptr);
        EXPECT_NE(b->GetLevelLabel(), nullptr);
        EXPECT_NE(b->GetButton(), nullptr);
    }
    EXPECT_NE(play->trTextPlayerOSD.get(), nullptr);
    EXPECT_NE(play->textPlayerOSDLabel.get(), nullptr);
    EXPECT_FALSE(log.Contains("view is not assigned!"));

    // Nothing full-screen or decorative on the play screen takes the running finger.
    std::vector<engine::ui::Graphic*> graphics;
    Find("Canvas/ViewPlay")->GetComponentsInChildren(graphics, true);
    for (const engine::ui::Graphic* g : graphics) {
        const GameObject* go = g->gameObject();
        // The comparison works both ways: a label or panel that takes touches fails, and so does a
        // button that takes none.
        const bool control = go->GetComponent<engine::ui::Button>() != nullptr;
        EXPECT_EQ(g->raycastTarget, control) << go->name();
    }
}

// Follows one win from loading to the second level. The motor's state is checked straight after a
// tap, the visible screens once Settle() has let their animations end.
TEST_F(GameSceneScreens, LoadingMainPlayFinishAndNextLevelByTaps) {
    Load();
    // The manager comes before the motor in the scene, so it heard BeforeGameInitialize.
    EXPECT_EQ(Visible(), std::vector<std::string>{"ViewLoading"});
    Frames(1);
    // The launch in the first frame: loading again, then main solo.
    EXPECT_EQ(viewLog.lines,
              (std::vector<std::string>{"+ViewLoading", "-ViewLoading", "+ViewMain"}));
    // The launch prepares the level but doesn't start it; that waits for the tap on ButtonPlay.
    EXPECT_EQ(motor->GetState(), GameState::LAUNCHED_NEW_GAME);
    Settle();
    EXPECT_EQ(Visible(), std::vector<std::string>{"ViewMain"});

    Tap("ButtonPlay");
    EXPECT_EQ(motor->GetState(), GameState::PLAYING);
    Settle();
    EXPECT_EQ(Visible(), std::vector<std::string>{"ViewPlay"});
    EXPECT_EQ(Find("Canvas/ViewPlay/TopBar/TextLevelFrom")->GetComponent<engine::ui::Text>()->text,
              "LEVEL 1");
    // The main and finish screens both have a ButtonPlay. A name may find a button only while its
    // screen is up, or a tap by name could reach the wrong one.
    EXPECT_FALSE(engine::ui::FindTouchTarget("ButtonPlay").has_value());

    // Only the level event is raised. The motor reaches FINISHED through the game's own handlers,
    // before a frame is stepped.
    Hub()->CompleteLevel(1);
    EXPECT_EQ(motor->GetState(), GameState::FINISHED);
    // A beat on the play screen first: the win is celebrated before the finish screen.
    Frames(10);
    // Ten frames after the win the play screen must still be alone, with its banner on.
    EXPECT_EQ(Visible(), std::vector<std::string>{"ViewPlay"});
    EXPECT_TRUE(Find("Canvas/ViewPlay/WinBanner")->activeSelf());
    // Together with the ten above this makes 90 frames, a second and a half at sixty frames per
    // second, enough for the pause before the finish screen to run out.
    Frames(80);
    Settle();
    EXPECT_EQ(Visible(), std::vector<std::string>{"ViewFinish"});
    // Both outcomes live on the one finish screen, so a win has to switch its half on and the
    // other half off.
    EXPECT_TRUE(Find("Canvas/ViewFinish/WinScreen")->activeSelf());
    EXPECT_FALSE(Find("Canvas/ViewFinish/FailScreen")->activeSelf());
    // The retry button belongs to the failed outcome and must not be reachable after a win.
    EXPECT_FALSE(engine::ui::FindTouchTarget("ButtonRetry").has_value());

    // The finish screen's play button: the next level, launched and started at once.
    viewLog.lines.clear();
    Tap("ButtonPlay");
    EXPECT_EQ(motor->GetState(), GameState::PLAYING);
    // All in the frame of the tap: loading over the finish screen, main solo, then play solo.
    EXPECT_EQ(viewLog.lines,
              (std::vector<std::string>{"+ViewLoading", "-ViewLoading", "-ViewFinish", "+ViewMain",
                                        "-ViewMain", "+ViewPlay"}));
    Settle();
    EXPECT_EQ(Visible(), std::vector<std::string>{"ViewPlay"});
    // Completing level 1 moved the game on, so the same label that read "LEVEL 1" now shows the
    // next number.
    EXPECT_EQ(Find("Canvas/ViewPlay/TopBar/TextLevelFrom")->GetComponent<engine::ui::Text>()->text,
              "LEVEL 2");
}

// The counterpart of the win above: the same order of screens, but the level number stays the
// same.
TEST_F(GameSceneScreens, AFailedLevelIsRetriedAndTheExitButtonReturnsToMain) {
    Load();
    Frames(1);
    Settle();
    Tap("ButtonPlay");
    Settle();
    Hub()->FailLevel(1);
    Settle();
    EXPECT_FALSE(Find("Canvas/ViewFinish/WinScreen")->activeSelf());
    EXPECT_TRUE(Find("Canvas/ViewFinish/FailScreen")->activeSelf());
    // No ButtonPlay may be found: the main screen is hidden, and a failed level offers a retry
    // instead.
    EXPECT_FALSE(engine::ui::FindTouchTarget("ButtonPlay").has_value());

    // A rematch shows the main screen after its launch exactly like a first launch.
    viewLog.lines.clear();
    Tap("ButtonRetry");
    EXPECT_EQ(motor->GetState(), GameState::PLAYING);
    EXPECT_EQ(viewLog.lines,
              (std::vector<std::string>{"+ViewLoading", "-ViewLoading", "-ViewFinish", "+ViewMain",
                                        "-ViewMain", "+ViewPlay"}));
    Settle();
    EXPECT_EQ(Visible(), std::vector<std::string>{"ViewPlay"});
    // A failure doesn't advance the level, so the retry plays level 1 again.
    EXPECT_EQ(Find("Canvas/ViewPlay/TopBar/TextLevelFrom")->GetComponent<engine::ui::Text>()->text,
              "LEVEL 1");

    // Leaving during play launches again without starting, which is why the motor ends in
    // LAUNCHED_NEW_GAME with the main screen up.
    Tap("ButtonExit");
    Settle();
    EXPECT_EQ(motor->GetState(), GameState::LAUNCHED_NEW_GAME);
    EXPECT_EQ(Visible(), std::vector<std::string>{"ViewMain"});
}

TEST_F(GameSceneScreens, APurchaseOnThePanelShowsTheNextLevelAndPrice) {
    Load();
    Frames(1);
    Settle();
    Tap("ButtonPlay");
    Settle();
    auto* inventory = motor->InventoryManager<Corvane::Game::Storage::InventoryManager>();
    // Chosen to pay for one upgrade but not two: 2500 less the price of 1200 leaves 1300, which is
    // below the next price of 1400.
    inventory->SetCoinsCount(2500);
    // No unit is needed to open the panel, so handlers of this event have to cope with null.
    Hub()->PlayerInteractsWithsUpgradeUnit(nullptr);
    GameObject* panel = Find("Canvas/ViewPlay/UpgradesInteractionPanel");
    // The tap below needs the open panel, so the test stops here if it stayed closed.
    ASSERT_TRUE(panel->activeSelf());
    auto* capacity = Find("Canvas/ViewPlay/UpgradesInteractionPanel/ButtonUpgradeCapacity")
                         ->GetComponent<Corvane::Game::UI::MetaUpgradeButtonController>();
    EXPECT_EQ(capacity->GetPriceLabel()->text, "$1200");

    Tap("ButtonUpgradeCapacity");
    // The default of 1 is the level before the purchase, so reading 2 proves that the new level
    // was saved.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayerCapacityLevel", 1), 2);
    EXPECT_EQ(inventory->GetCoinsCount(), 1300);
    // A purchase leaves the panel open, with its labels already showing the next level and price.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(capacity->GetLevelLabel()->text, "LV. 2");
    EXPECT_EQ(capacity->GetPriceLabel()->text, "$1400");
    // The 1300 coins left don't cover 1400, so the button turns off and can no longer be found as
    // a touch target.
    EXPECT_FALSE(capacity->GetButton()->interactable);
    EXPECT_FALSE(engine::ui::FindTouchTarget("ButtonUpgradeCapacity").has_value());
    EXPECT_EQ(Find("Canvas/ViewPlay/TopBar/TextCoins")->GetComponent<engine::ui::Text>()->text,
              "1300");
}

TEST_F(GameSceneScreens, TheMaxLabelFollowsThePlayerThroughTheSceneCamera) {
    Load();
    Frames(1);
    Settle();
    Tap("ButtonPlay");
    auto* player = eng->CreateGameObject("PlayerStandIn")->AddComponent<game_ui::PlayerStandIn>();
    player->transform()->SetPosition(engine::Vector3(1.0f, 0.0f, 6.0f));
    // Raising the event is enough to bring the label up; no paint has to be collected.
    Hub()->PlayerPaintStackCapacityReachesMax(player->AsPlayer());
    // Gives the label a frame to move to the player's place on the screen.
    Frames(1);
    GameObject* osd = Find("Canvas/ViewPlay/TextPlayerOSD");
    ASSERT_TRUE(osd->activeSelf());
    // The expected point comes from projecting the player's position with the scene's own camera,
    // so the test holds if the camera is moved.
    const engine::Vector3 p =
        engine::Camera::main()->WorldToScreenPoint(player->transform()->position());
    const auto rect = *osd->GetComponent<engine::ui::RectTransform>()->GetScreenRect();
    // Half a pixel of tolerance allows for rounding in the layout.
    EXPECT_NEAR(rect.center().x, p.x, 0.5f);
    EXPECT_NEAR(rect.center().y, p.y, 0.5f);
    EXPECT_EQ(osd->GetComponent<engine::ui::Text>()->text, "MAX");
}

}  // namespace
