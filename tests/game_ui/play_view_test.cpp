// The game's play screen: upgrade button values and the panel, the player's "MAX" label, the
// coin-icon pop and the punch of a bought upgrade.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/prefs/player_prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_system.h"
#include "framework/utility/input/input_helper.h"
#include "play_view_fixture.h"

namespace game_ui {
namespace {

// The two price label colours compared below; white is the normal one, red marks an upgrade that
// has no further level to buy.
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

using MetaUpgradeButtonLabels = testing_support::EngineTest;

// The overload picks the format: an integer is printed whole after "$", a float gets two decimals
// (0.004 rounds to "$0.00"), and a string is shown as it is, without the "$". The sign of a
// negative price follows the prefix, hence "$-5".
TEST_F(MetaUpgradeButtonLabels, PricesAndLevelsAreFormattedWithTheirPrefixes) {
    GameObject* go = eng->CreateGameObject("Button");
    auto* c = go->AddComponent<MetaUpgradeButtonController>();
    auto* price = eng->CreateGameObject("Price")->AddComponent<engine::ui::Text>();
    auto* level = eng->CreateGameObject("Level")->AddComponent<engine::ui::Text>();
    c->textPrice = price;
    c->textCurrentLevel = level;

    c->SetPrice(1200);
    EXPECT_EQ(price->text, "$1200");
    c->SetPrice(-5);
    EXPECT_EQ(price->text, "$-5");
    c->SetPrice(12.5f);
    EXPECT_EQ(price->text, "$12.50");
    c->SetPrice(0.004f);
    EXPECT_EQ(price->text, "$0.00");
    c->SetPrice(std::string_view("FREE"));
    EXPECT_EQ(price->text, "FREE");
    c->SetCurrentLevel(7);
    EXPECT_EQ(level->text, "LV. 7");

    // Without labels nothing is written and nothing breaks.
    c->textPrice = nullptr;
    // With both labels cleared, the setters below must return without touching the objects they
    // used to point at. That is why the last two checks still read the earlier texts through the
    // local pointers.
    c->textCurrentLevel = nullptr;
    c->SetPrice(3);
    c->SetCurrentLevel(3);
    c->SetTitle("X");
    c->SetMetaImageSprite("icon");
    EXPECT_EQ(price->text, "FREE");
    EXPECT_EQ(level->text, "LV. 7");
}

// One row of the table: the balance and stored level go in, the remaining fields are what the
// capacity button must then show. `interactable` and `red` are separate because a button that is
// merely too expensive is disabled but keeps its white price.
struct ButtonCase {
    int coins;
    int level;
    const char* price;
    const char* levelText;
    bool interactable;
    bool red;
};

class UpgradeButtonValues : public PlayViewTest,
                            public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(UpgradeButtonValues, FollowTheStoredLevelAndTheCoins) {
    const ButtonCase& c = GetParam();
    // Stored before the scene is built, so the level is already in place for whatever reads it, at
    // start-up or when the panel opens.
    engine::PlayerPrefs::SetInt("PlayerCapacityLevel", c.level);
    BuildScene();
    inventory->SetCoinsCount(c.coins);

    // Opening the panel goes through the hub event, as in the game; the view does not need the
    // building, so null will do.
    Hub()->PlayerInteractsWithsUpgradeUnit(nullptr);

    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(capacity->GetPriceLabel()->text, c.price);
    EXPECT_EQ(capacity->GetLevelLabel()->text, c.levelText);
    EXPECT_EQ(capacity->GetButton()->interactable, c.interactable);
    EXPECT_EQ(capacity->GetPriceLabel()->color, c.red ? kRed : kWhite);
    // The other upgrades are at their default level 1.
    EXPECT_EQ(speed->GetPriceLabel()->text, "$1200");
    // Guards against one button's stored level leaking into another: only the capacity key was
    // written, whatever level the row uses.
    EXPECT_EQ(minion->GetLevelLabel()->text, "LV. 1");
}

// The first two rows straddle the price of level 1 by one coin, so an exact balance is enough. The
// price grows by 200 a level: at level 99 it is 1200 + 98 * 200 = 20800. From level 100 on there
// is nothing to buy, so even a million coins leave the button disabled, and 250 checks that a
// level above the limit is treated the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeButtonValues,
    ::testing::Values(ButtonCase{1199, 1, "$1200", "LV. 1", false, false},
                      ButtonCase{1200, 1, "$1200", "LV. 1", true, false},
                      ButtonCase{0, 99, "$20800", "LV. 99", false, false},
                      ButtonCase{20800, 99, "$20800", "LV. 99", true, false},
                      ButtonCase{1000000, 100, "MAX LV.", "LV. 100", false, true},
                      ButtonCase{1000000, 250, "MAX LV.", "LV. 250", false, true}),
    [](const auto& info) {
        // gtest needs unique names made of letters, digits and underscores, so a new row must
        // differ from the others in coins or level. The first row becomes "1199CoinsLevel1".
        return std::to_string(info.param.coins) + "CoinsLevel" + std::to_string(info.param.level);
    });

TEST_F(PlayViewTest, AClickOnlyRaisesTheHubEventOfItsButton) {
    BuildScene();
    // Enough for the 1200 that each upgrade costs at level 1, so that the buttons accept clicks.
    inventory->SetCoinsCount(5000);
    Hub()->PlayerInteractsWithsUpgradeUnit(nullptr);
    int clicks[4] = {};
    // Each counter writes to its own slot, so a click routed to the wrong event shows up as a
    // count in the wrong place.
    struct Counter {
        int* n;
        void Count() { ++*n; }
    } counters[4] = {{&clicks[0]}, {&clicks[1]}, {&clicks[2]}, {&clicks[3]}};
    Hub()->OnButtonPlayerMovementSpeedUpgradeClick.Subscribe(&counters[0], &Counter::Count);
    Hub()->OnButtonPlayerCapacityUpgradeClick.Subscribe(&counters[1], &Counter::Count);
    Hub()->OnButtonPlayerDamagePowerUpgradeClick.Subscribe(&counters[2], &Counter::Count);
    Hub()->OnButtonPlayerMinionPowerUpgradeClick.Subscribe(&counters[3], &Counter::Count);

    // Two clicks on one button and one on another: the uneven counts tell a swapped pair of events
    // from a correct one.
    damage->GetButton()->Click();
    damage->GetButton()->Click();
    minion->GetButton()->Click();
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(clicks[1], 0);
    EXPECT_EQ(clicks[2], 2);
    EXPECT_EQ(clicks[3], 1);
    Hub()->OnButtonPlayerDamagePowerUpgradeClick.Unsubscribe(&counters[2], &Counter::Count);
    // No subscriber: nothing is raised, nothing breaks.
    damage->GetButton()->Click();
    EXPECT_EQ(clicks[2], 2);
}

TEST_F(PlayViewTest, PanelClosesOnARunButNotForAFingerOnItsButtons) {
    BuildScene();
    Play();
    inventory->SetCoinsCount(5000);
    Hub()->PlayerInteractsWithsUpgradeUnit(nullptr);
    ASSERT_TRUE(panel->activeSelf());

    // No touch at all: the start of a move does not close it.
    Hub()->PlayerStartedMoving(nullptr);
    EXPECT_TRUE(panel->activeSelf());

    // A finger on an upgrade button.
    const auto onButton = engine::ui::FindTouchTarget("ButtonCapacity");
    ASSERT_TRUE(onButton.has_value());
    // The frame after each press or release lets the input state reach the view before the hub
    // event asks about it.
    eng->input().Down(0, *onButton);
    Frames(1);
    Hub()->PlayerStartedMoving(nullptr);
    EXPECT_TRUE(panel->activeSelf());
    eng->input().Up(0);
    Frames(1);

    // A finger on the world.
    eng->input().Down(0, Vector2(540.0f, 1400.0f));
    Frames(1);
    // Without a registered touch the next event would leave the panel open, as in the first step,
    // so the press is confirmed first.
    ASSERT_TRUE(Corvane::Framework::Utility::Input::InputHelper::IsMouseOrTouchExists());
    Hub()->PlayerStartedMoving(nullptr);
    EXPECT_FALSE(panel->activeSelf());
    eng->input().Up(0);
    Frames(1);

    // A new game starts with the panel closed.
    Hub()->PlayerInteractsWithsUpgradeUnit(nullptr);
    // The panel was closed by the previous step; it has to be open again for the new game to have
    // something to close.
    ASSERT_TRUE(panel->activeSelf());
    motor->FinishGame(true);
    Play();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PlayViewTest, AnOpenPanelIsRefreshedAtTheEndOfAFrameWithAPurchase) {
    BuildScene();
    Play();
    inventory->SetCoinsCount(2500);
    Hub()->PlayerInteractsWithsUpgradeUnit(nullptr);
    ASSERT_TRUE(speed->GetButton()->interactable);

    // The purchase as the level manager performs it, in a handler after the view's.
    struct Shop {
        Corvane::Framework::Storage::InventoryManager* inventory;
        // Takes the coins and stores the level only when the event reaches it. A view that read
        // both in its own, earlier handler would still see level 1 and 2500 coins, so the refresh
        // has to wait for the end of the frame.
        void Buy(std::int32_t nLevel, std::int32_t nPrice) {
            inventory->DecreaseCoinsCount(nPrice);
            engine::PlayerPrefs::SetInt("PlayerMovementSpeedLevel", nLevel);
        }
    } shop{inventory};
    Hub()->OnPlayerMovementSpeedUpgrade.Subscribe(&shop, &Shop::Buy);
    Hub()->PlayerMovementSpeedUpgrade(2, 1200);
    Frames(1);

    EXPECT_EQ(speed->GetLevelLabel()->text, "LV. 2");
    EXPECT_EQ(speed->GetPriceLabel()->text, "$1400");
    // 1300 coins left: the next speed level is out of reach, a first capacity level is not.
    EXPECT_FALSE(speed->GetButton()->interactable);
    // The balance is now 2500 - 1200 = 1300, against a speed price of 1400 and a capacity price of
    // 1200.
    EXPECT_TRUE(capacity->GetButton()->interactable);
    EXPECT_EQ(capacity->GetPriceLabel()->text, "$1200");

    // Balance changes while the panel is open are followed both ways.
    inventory->DecreaseCoinsCount(200);
    // 1300 - 200 = 1100 puts capacity out of reach too; adding 300 gives 1400, which covers
    // capacity and exactly meets the speed price.
    Frames(1);
    EXPECT_FALSE(capacity->GetButton()->interactable);
    inventory->IncreaseCoinsCount(300);
    Frames(1);
    EXPECT_TRUE(capacity->GetButton()->interactable);
    EXPECT_TRUE(speed->GetButton()->interactable);
    // The shop lives on this test's stack, so it leaves the event before it goes out of scope.
    Hub()->OnPlayerMovementSpeedUpgrade.Unsubscribe(&shop, &Shop::Buy);
}

TEST_F(PlayViewTest, ABoughtUpgradePunchesItsLevelLabelAndSettlesBack) {
    BuildScene();
    Play();
    engine::Transform* tr = damage->GetLevelLabel()->transform();
    // Only the event is raised: no coins are taken and no level is stored, as the punch depends on
    // neither.
    Hub()->PlayerDamagePowerUpgrade(2, 1200);
    Frames(3);
    EXPECT_GT(tr->localScale().x, 1.05f);
    EXPECT_EQ(engine::tween::CountOf(tr), 1);
    // A second purchase mid-punch replaces the first instead of stacking on it.
    Hub()->PlayerDamagePowerUpgrade(3, 1400);
    EXPECT_EQ(engine::tween::CountOf(tr), 1);
    // Longer than the whole punch counted from the second purchase, so the tween has ended and
    // removed itself. The scale must come back to 1 even though the second punch began while the
    // label was enlarged.
    Seconds(1.1f);
    EXPECT_NEAR(tr->localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(engine::tween::CountOf(tr), 0);
    // The other labels never moved.
    EXPECT_FLOAT_EQ(speed->GetLevelLabel()->transform()->localScale().x, 1.0f);
}

TEST_F(PlayViewTest, TheCoinIconPopsOnEveryBalanceChange) {
    BuildScene();
    inventory->IncreaseCoinsCount(10);
    // The enlarged scale is set within the balance change itself, before a frame has run; the
    // frames after it only shrink the icon back, which is finished 0.55 s later.
    EXPECT_FLOAT_EQ(coinIcon->localScale().x, 1.15f);
    Seconds(0.25f);
    EXPECT_LT(coinIcon->localScale().x, 1.15f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(coinIcon->localScale().x, 1.0f);
    EXPECT_EQ(play->tmpVirtualCurrency->text, "10");
}

TEST_F(PlayViewTest, MaxLabelShowsForTwoSecondsFromTheFirstOfTwoEvents) {
    BuildScene();
    Play();
    Hub()->PlayerPaintStackCapacityReachesMax(player->AsPlayer());
    EXPECT_TRUE(osd->activeSelf());
    EXPECT_EQ(osdLabel->text, "MAX");
    // The view keeps the character from the event, which is whom the label follows.
    EXPECT_EQ(play->GetCharacterPlayer(), player->AsPlayer());

    Seconds(1.0f);
    Hub()->PlayerPaintStackCapacityReachesMax(player->AsPlayer());
    EXPECT_TRUE(osd->activeSelf());
    // Now 1.95 s after the first event and 0.95 s after the second; the next step crosses the 2 s
    // mark of the first. The second event does not extend the time.
    Seconds(0.95f);
    EXPECT_TRUE(osd->activeSelf());
    Seconds(0.1f);
    EXPECT_FALSE(osd->activeSelf()) << "hidden 2 s after the first event";
    // The second routine's hide, a second later, changes nothing; a later event shows the label
    // for its own two seconds.
    Seconds(1.0f);
    EXPECT_FALSE(osd->activeSelf());
    Hub()->PlayerPaintStackCapacityReachesMax(player->AsPlayer());
    // The routine of the second event ended at 3 s, before this event at 3.05 s, so nothing cuts
    // the new two seconds short.
    Seconds(1.9f);
    EXPECT_TRUE(osd->activeSelf());

    // Without a character the event is ignored.
    Seconds(2.0f);
    ASSERT_FALSE(osd->activeSelf());
    Hub()->PlayerPaintStackCapacityReachesMax(nullptr);
    EXPECT_FALSE(osd->activeSelf());
}

TEST_F(PlayViewTest, MaxLabelFollowsThePlayerOnlyWhileTheGameIsPlaying) {
    BuildScene();
    Play();
    Hub()->PlayerPaintStackCapacityReachesMax(player->AsPlayer());
    Frames(1);
    auto expected = [&] {
        // Recomputed from the player's current position at each call, so the same lambda serves
        // before and after the move. The depth in z is dropped.
        const engine::Vector3 p = camera->WorldToScreenPoint(player->transform()->position());
        return Vector2(p.x, p.y);
    };
    Vector2 at = OsdScreenPoint();
    EXPECT_NEAR(at.x, expected().x, 0.5f);
    EXPECT_NEAR(at.y, expected().y, 0.5f);

    player->transform()->SetPosition(engine::Vector3(2.0f, 1.0f, 12.0f));
    Frames(1);
    at = OsdScreenPoint();
    EXPECT_NEAR(at.x, expected().x, 0.5f);
    EXPECT_NEAR(at.y, expected().y, 0.5f);

    // Paused: the label keeps its last screen position.
    const Vector2 kept = at;
    motor->PauseGame();
    // Moved far enough that a label still following would land somewhere clearly different from
    // `kept`.
    player->transform()->SetPosition(engine::Vector3(-3.0f, 0.0f, 8.0f));
    Frames(1);
    at = OsdScreenPoint();
    EXPECT_NEAR(at.x, kept.x, 0.01f);
    EXPECT_NEAR(at.y, kept.y, 0.01f);
}

TEST_F(PlayViewTest, ALaunchHidesTheLabelAndAReEnabledViewStillHearsTheHub) {
    BuildScene();
    Play();
    Hub()->PlayerPaintStackCapacityReachesMax(player->AsPlayer());
    ASSERT_TRUE(osd->activeSelf());
    // The relaunch comes well inside the label's two seconds, so it is the launch that hides it
    // and not the timer.
    motor->FinishGame(false);
    Play();
    EXPECT_FALSE(osd->activeSelf());

    play->SetEnabled(false);
    Hub()->PlayerInteractsWithsUpgradeUnit(nullptr);
    // A disabled view must not react to the hub. The panel was closed to begin with, so staying
    // closed shows the event was not handled.
    EXPECT_FALSE(panel->activeSelf());
    play->SetEnabled(true);
    Frames(1);
    Hub()->PlayerInteractsWithsUpgradeUnit(nullptr);
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
}  // namespace game_ui
