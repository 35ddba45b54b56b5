// What the shipped screens tell a new player: the hold hint of the first level, the wait hint in
// front of a danger stretch, the unit hints, the hit flash, the level and coins on the main and
// finish screens and the reason of a failure.
#include <gtest/gtest.h>

#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/readable_label.h"
#include "engine/render/text_mesh.h"
#include "engine/splines/spline_follower.h"
#include "engine/splines/spline_path.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_controller.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"
#include "game/rules/game_rules.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/player_stats_manager.h"
#include "game/ui/play_hints.h"
#include "game/ui/play_meters.h"
#include "game/ui/view/view_finish.h"
#include "game_scene_fixture.h"

namespace {

namespace Rules = Corvane::Game::Rules;
using Corvane::Game::UI::PlayHints;
using Corvane::Game::UI::PlayMeters;

// The two conditions are joined by "or". Level 1 wants the hint even after five games, level 4
// wants it for a player with none, and level 2 after one game does not.
TEST(PlayHintsRules, TheHoldHintIsForLevelOneAndForAPlayerWhoNeverFinishedAGame) {
    struct Case {
        std::int32_t nLevel, nPlayed;
        bool bWants;
    };
    for (const Case c : {Case{1, 0, true}, Case{1, 5, true}, Case{4, 0, true}, Case{2, 1, false},
                         Case{7, 30, false}})
        EXPECT_EQ(PlayHints::WantsHoldHint(c.nLevel, c.nPlayed), c.bWants)
            << "level " << c.nLevel << ", played " << c.nPlayed;
}

TEST(PlayHintsRules, DistanceToTheDangerStretchAheadFollowsTheDirection) {
    struct Case {
        // The position along the path, where 0 is the start and 1 the end.
        double fraction;
        bool bForward;
        double expected;  // negative: none ahead
    };
    // A 100-unit path whose danger stretch runs from 0.4 to 0.6.
    for (const Case c : {Case{0.3, true, 10.0}, Case{0.5, true, -1.0}, Case{0.7, true, -1.0},
                         Case{0.7, false, 10.0}, Case{0.3, false, -1.0}, Case{0.4, true, -1.0}}) {
        // Forward from 0.3 the near edge is 0.4, so the distance is 0.1 of 100 units, or 10.
        // Backward from 0.7 the near edge is 0.6, again 10. Standing inside the stretch, on its
        // edge at 0.4 or past it gives a negative result.
        const double d = PlayHints::DistanceToDangerAhead(c.fraction, c.bForward, 0.4, 0.6, 100.0);
        // Just the sign is checked when nothing is ahead; callers must not rely on a particular
        // negative number.
        if (c.expected < 0.0)
            EXPECT_LT(d, 0.0) << c.fraction << (c.bForward ? " forward" : " backward");
        else
            EXPECT_NEAR(d, c.expected, 1e-9)
                << c.fraction << (c.bForward ? " forward" : " backward");
    }
    // A stretch without width and a path without length both count as nothing ahead, although the
    // position 0.1 lies before the stretch.
    EXPECT_LT(PlayHints::DistanceToDangerAhead(0.1, true, 0.4, 0.4, 100.0), 0.0);
    EXPECT_LT(PlayHints::DistanceToDangerAhead(0.1, true, 0.4, 0.6, 0.0), 0.0);
}

// Tests call Start() themselves, because saved values such as the finished level have to be set
// before the scene is loaded.
class NewPlayerScreens : public game_ui::GameSceneScreens {
protected:
    // Ends on the settled main screen. A failed ASSERT leaves this helper but not the test that
    // called it.
    void Start() {
        Load();
        Frames(1);
        Settle();
        hints = Find("Canvas/ViewPlay")->GetComponent<PlayHints>();
        ASSERT_NE(hints, nullptr);
    }
    Corvane::Game::LevelManagement::LevelManager* Manager() const {
        return motor->LevelManager<Corvane::Game::LevelManagement::LevelManager>();
    }
    // Gives null while the manager has no level controller, so tests check the result before using
    // it.
    Corvane::Game::LevelMechanics::Character::PlayerCharacterController* Player() const {
        return Manager()->controller ? Manager()->controller->GetPlayer() : nullptr;
    }
    // The object and its Text must exist, as neither is checked. The reference is to the
    // component's own string, so read it again after a change instead of keeping it.
    const std::string& TextAt(std::string_view path) const {
        return Find(path)->GetComponent<engine::ui::Text>()->text;
    }
    PlayHints* hints = nullptr;
};

TEST_F(NewPlayerScreens, TheFirstLevelShowsTheHandUntilThePlayerRuns) {
    Start();
    Tap("ButtonPlay");
    Settle();
    EXPECT_TRUE(hints->IsHoldHintShown());
    // The framework's three-second hints give way to it.
    EXPECT_FALSE(Find("Canvas/ViewPlay/ControlsHelpers")->activeSelf());
    // 240 frames are four seconds, longer than the framework's own hints last.
    Frames(240);
    EXPECT_TRUE(hints->IsHoldHintShown()) << "no time limit: it waits for the first run";
    // Holds a finger down for three frames, which starts the run and so ends the hint.
    eng->input().Down(0, engine::Vector2(540.0f, 1000.0f));
    Frames(3);
    EXPECT_FALSE(hints->IsHoldHintShown());
    // Lifts the finger again, so the test doesn't end with a touch still held.
    eng->input().Up(0);
    Frames(1);
}

TEST_F(NewPlayerScreens, ALaterLevelOfAPlayerWhoHasPlayedShowsOnlyTheShortHints) {
    // Both values rule the hint out: with level 2 finished the next level is 3, not 1, and the
    // player has games behind him.
    engine::PlayerPrefs::SetInt("Stats_MaxFinishedLevel", 2);
    engine::PlayerPrefs::SetInt("Stats_PlayedGamesCount", 3);
    Start();
    EXPECT_EQ(TextAt("Canvas/ViewMain/Header/TextLevel"), "LEVEL 3");
    Tap("ButtonPlay");
    Settle();
    EXPECT_FALSE(hints->IsHoldHintShown());
    // The short hints and the hold hint exclude each other; the first-level test checks the
    // opposite pair.
    EXPECT_TRUE(Find("Canvas/ViewPlay/ControlsHelpers")->activeSelf());
}

// Places the player in front of the stretch and then switches the danger phase on and off by hand,
// so each step takes effect at a known frame.
TEST_F(NewPlayerScreens, WaitPulsesOnceInFrontOfADangerStretchWhileDangerIsOn) {
    Start();
    Tap("ButtonPlay");
    Settle();
    auto* player = Player();
    ASSERT_NE(player, nullptr);
    auto* follower = player->gameObject()->GetComponent<engine::splines::SplineFollower>();
    const auto* movement =
        player->gameObject()
            ->GetComponent<Corvane::Game::LevelMechanics::Character::PlayerMovementController>();
    const auto* channel = movement->GetDangerChannel();
    ASSERT_NE(channel, nullptr);
    // The stretch is given in fractions of the path, so the length is needed to turn three units
    // into a fraction.
    const double length = follower->GetPath()->length();
    auto* level = Manager()->controller.get();
    // Three units before the stretch, in the follower's direction.
    const bool bForward = follower->direction == engine::splines::Direction::Forward;
    // On a path of 100 units with a stretch from 0.4 to 0.6, this gives 0.37 when running forward
    // and 0.63 when running backward. Both lie three units before the edge the player meets first.
    const double at = bForward ? channel->clipFrom - 3.0 / length : channel->clipTo + 3.0 / length;
    follower->SetFraction(follower->ClipFraction(at));
    // The hints look at the player's position during a frame, so one has to pass after the jump.
    Frames(1);
    EXPECT_FALSE(hints->IsWaitHintShown()) << "no danger phase, no wait";
    // Outside a phase the stretch is pointed out as the place to shoot from, once.
    EXPECT_TRUE(hints->IsUnitHintShown());
    EXPECT_EQ(TextAt("Canvas/ViewPlay/HintUnit/Text"), PlayHints::strStretchHint);
    // The hint is recorded as seen while it is still on the screen; the saved value is what keeps
    // it from coming back.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PlayHints::strKeyStretchSeen, 0), 1);
    level->bIsDanger = true;
    Frames(1);
    EXPECT_TRUE(hints->IsWaitHintShown());
    level->bIsDanger = false;
    Frames(1);
    EXPECT_FALSE(hints->IsWaitHintShown()) << "gone once the phase passes";
    // A second phase with the player on the same spot must not bring the hint back.
    level->bIsDanger = true;
    Frames(1);
    EXPECT_FALSE(hints->IsWaitHintShown()) << "shown once";
    level->bIsDanger = false;
}

// The level's signs in view read at 2.5 % of the screen height or more (unless four times their
// size is still less) and are not cut by a screen edge.
TEST_F(NewPlayerScreens, SignsInViewAreReadableAndOnScreen) {
    Start();
    Tap("ButtonPlay");
    // The same limits have to hold in portrait and in landscape.
    for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        eng->SetScreenSize(w, h);
        // Lets the camera and the labels adapt to the new size before they are measured.
        Frames(2);
        const engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        std::vector<engine::ReadableLabel*> labels;
        Manager()->controller->GetComponentsInChildren(labels, true);
        // With no labels the loop below would pass without checking one.
        ASSERT_FALSE(labels.empty());
        int inView = 0;
        for (const engine::ReadableLabel* label : labels) {
            const auto* text = label->GetComponent<engine::TextMesh>();
            const engine::Transform* tr = label->transform();
            const engine::Vector3 a = cam->WorldToScreenPoint(tr->position());
            // The height of a line of text in world units, with the scale of the label and its
            // parents included.
            const float line = text->characterSize * tr->lossyScale().y;
            // Projects a second point one line higher along the camera's up axis. The distance
            // between the two on the screen is the height of the text in pixels.
            const engine::Vector3 b =
                cam->WorldToScreenPoint(tr->position() + cam->transform()->up() * line);
            // Skips labels behind the camera, where z is not positive, and those whose anchor is
            // off the screen.
            if (a.z <= 0.0f || a.x < 0.0f || a.x > w || a.y < 0.0f || a.y > h)
                continue;
            ++inView;
            const float px = std::abs(b.y - a.y);
            // A label that has grown to about four times its size can't grow further, so it is let
            // off the minimum height. 3.99 leaves room for rounding.
            const bool capped = tr->localScale().y >= 3.99f;
            // For a height of 1920 the minimum is 48 pixels, for 1080 it is 27, each with half a
            // pixel of tolerance.
            EXPECT_TRUE(capped || px >= 0.025f * h - 0.5f) << text->text << ": " << px << " px";
            // Half the estimated width: the characters of the longest line times the average
            // advance times the line height, halved. The edge checks take the text as centred on
            // its anchor.
            const float half = 0.5f * static_cast<float>(text->longestLine()) *
                               engine::TextMesh::kAverageAdvance * px;
            EXPECT_GE(a.x - half, 0.0f) << text->text;
            EXPECT_LE(a.x + half, static_cast<float>(w)) << text->text;
        }
        // At least one label must have been in view, or the checks above never ran.
        EXPECT_GT(inView, 0);
    }
}

TEST_F(NewPlayerScreens, TheMainScreenFollowsTheCoinBalance) {
    Start();
    EXPECT_EQ(TextAt("Canvas/ViewMain/Header/TextLevel"), "LEVEL 1");
    // The balance changes while the main screen is already up, so filling the text in once when
    // the screen opens would not be enough.
    motor->InventoryManager<Corvane::Game::Storage::InventoryManager>()->SetCoinsCount(4321);
    Frames(1);
    EXPECT_EQ(TextAt("Canvas/ViewMain/CoinBalance/TextCoins"), "4321");
}

TEST_F(NewPlayerScreens, UnitHintsComeOnceAndGoAfterAFewSeconds) {
    Start();
    Tap("ButtonPlay");
    // The hint appears within the raise; no frame is stepped before the check.
    Hub()->PlayerInteractsWithsUpgradeUnit(nullptr);
    EXPECT_TRUE(hints->IsUnitHintShown());
    EXPECT_EQ(TextAt("Canvas/ViewPlay/HintUnit/Text"), PlayHints::strUpgradeHint);
    // The hint's full time at sixty frames per second, plus five frames so that rounding can't
    // leave it up.
    Frames(static_cast<int>(PlayHints::fUnitHintSeconds * 60.0f) + 5);
    EXPECT_FALSE(hints->IsUnitHintShown());
    Hub()->PlayerInteractsWithsUpgradeUnit(nullptr);
    EXPECT_FALSE(hints->IsUnitHintShown()) << "the upgrade hint was seen";
    // Each hint is remembered by itself, so having seen the upgrade hint must not suppress this
    // one.
    Hub()->PlayerInteractsWithsProductionUnit(nullptr);
    EXPECT_TRUE(hints->IsUnitHintShown());
    EXPECT_EQ(TextAt("Canvas/ViewPlay/HintUnit/Text"), PlayHints::strProductionHint);
}

TEST_F(NewPlayerScreens, AHitFlashesTheEdgesAndAnEmptyStackFailsWithItsReason) {
    Start();
    Tap("ButtonPlay");
    Settle();
    auto* player = Player();
    ASSERT_NE(player, nullptr);
    auto* flash = Find("Canvas/ViewPlay/HitFlash")->GetComponent<engine::ui::CanvasGroup>();
    EXPECT_EQ(flash->alpha, 0.0f);
    // Leaves paint on the stack so that the first hit costs some without failing the level.
    player->SetPaintStack(2);
    Hub()->PlayerGotDamageAtPoint(player, player->transform()->position());
    Frames(1);
    // The flash starts strong and fades, so a frame after the hit more than half of it must
    // remain.
    EXPECT_GT(flash->alpha, 0.5f);
    EXPECT_TRUE(Find("Canvas/ViewPlay/PaintLoss")->activeSelf()) << "the lost paint shows";
    Frames(60);
    EXPECT_EQ(flash->alpha, 0.0f);
    EXPECT_FALSE(Find("Canvas/ViewPlay/PaintLoss")->activeSelf());

    // With an empty stack the same event ends the game, and it does so within the raise: the state
    // is checked before a frame passes.
    player->SetPaintStack(0);
    Hub()->PlayerGotDamageAtPoint(player, player->transform()->position());
    EXPECT_EQ(motor->GetState(), GameState::FINISHED);
    Settle();
    EXPECT_TRUE(Find("Canvas/ViewFinish/FailScreen")->activeSelf());
    // The finish screen has to name the cause, not just show the failed half.
    EXPECT_EQ(TextAt("Canvas/ViewFinish/FailScreen/TextReason"),
              Corvane::Game::UI::View::ViewFinish::strOutOfPaint);
    EXPECT_EQ(TextAt("Canvas/ViewFinish/TextLevel"), "LEVEL 1");
}

TEST(PlayMetersRules, CountdownsShowWholeSecondsAndPaintReadsAsAFraction) {
    using Corvane::Game::UI::PlayMeters;
    struct Case {
        float fLeft;
        std::int32_t nShown;
    };
    // Seconds are rounded up, so 4.2 shows 5 and 0.01 still shows 1. Zero appears only once no
    // time is left, and a negative rest is shown as 0.
    for (const Case c : {Case{5.0f, 5}, Case{4.2f, 5}, Case{1.0f, 1}, Case{0.01f, 1}, Case{0.0f, 0},
                         Case{-1.0f, 0}})
        EXPECT_EQ(PlayMeters::ShownSeconds(c.fLeft), c.nShown) << c.fLeft << " s left";
    // The text is written into the caller's buffer. "12/20" fits easily, while "120/200" needs
    // seven characters and finds room for three, so the result is empty.
    char buffer[24];
    EXPECT_EQ(PlayMeters::FormatPaint(buffer, sizeof(buffer), 12, 20), "12/20");
    EXPECT_EQ(PlayMeters::FormatPaint(buffer, 3, 120, 200), "") << "no room: nothing half-written";
    // With no paint left the next hit fails the level; with one left that hit can still be paid
    // for.
    EXPECT_TRUE(PlayMeters::IsOneHitFromFailing(0));
    EXPECT_FALSE(PlayMeters::IsOneHitFromFailing(1));
}

TEST_F(NewPlayerScreens, ThePaintMeterFollowsThePlayerAndWarnsOneHitBeforeFailing) {
    Start();
    Tap("ButtonPlay");
    Settle();
    auto* player = Player();
    ASSERT_NE(player, nullptr);
    auto* meters = Find("Canvas/ViewPlay")->GetComponent<Corvane::Game::UI::PlayMeters>();
    ASSERT_NE(meters, nullptr);
    auto* fill = Find("Canvas/ViewPlay/TopBar/PaintMeter/Fill")->GetComponent<engine::ui::Image>();
    const std::int32_t cap = player->GetPaintStackCapacity();
    // With a capacity above 4, a stack of 4 leaves the bar partly empty, so a bar stuck at full
    // would be noticed.
    ASSERT_GT(cap, 4);
    player->SetPaintStack(4);
    // Lets the fill reach its new width and any flash from the change die away, so the colour read
    // below is the one at rest.
    Frames(60);
    EXPECT_EQ(TextAt("Canvas/ViewPlay/TopBar/TextPaint"), "4/" + std::to_string(cap));
    EXPECT_NEAR(fill->fillAmount, 4.0f / static_cast<float>(cap), 1e-5f);
    EXPECT_FALSE(meters->IsPaintWarningShown());
    // The colour at rest, against which both flashes are compared.
    const engine::Color steady = fill->color;

    // A hit takes one: the fill flashes red, then settles.
    Hub()->PlayerGotDamageAtPoint(player, player->transform()->position());
    Frames(1);
    // The damage event itself takes the paint: 4 becomes 3 without the test setting it.
    EXPECT_EQ(TextAt("Canvas/ViewPlay/TopBar/TextPaint"), "3/" + std::to_string(cap));
    EXPECT_GT(fill->color.r, fill->color.g) << "the loss shows red";
    Frames(60);
    // The comparison is exact, so the flash has to end on the resting colour and not merely near
    // it.
    EXPECT_EQ(fill->color, steady);

    // A refill flashes the other way.
    player->SetPaintStack(6);
    Frames(1);
    // Green may not fall below its resting value, give or take rounding, while red rises above its
    // own. That tells this flash from the red one of a loss.
    EXPECT_GT(fill->color.g, steady.g - 1e-3f);
    EXPECT_GT(fill->color.r, steady.r) << "the refill shows";

    // Empty: the next hit fails the level, and the bar says so.
    player->SetPaintStack(0);
    Frames(1);
    // The warning belongs to an empty stack, where a single hit fails the level; at 4 it was off.
    EXPECT_TRUE(meters->IsPaintWarningShown());
    EXPECT_EQ(TextAt("Canvas/ViewPlay/TopBar/TextPaint"), PlayMeters::strPaintEmpty);
    EXPECT_EQ(fill->fillAmount, 0.0f);
}

TEST_F(NewPlayerScreens, TheDangerCountdownRunsOverTheCycleAndWarnsAPlayerCaughtInTheStretch) {
    Start();
    Tap("ButtonPlay");
    Settle();
    auto* level = Manager()->controller.get();
    ASSERT_NE(level, nullptr);
    auto* meters = Find("Canvas/ViewPlay")->GetComponent<Corvane::Game::UI::PlayMeters>();
    const char* label = "Canvas/ViewPlay/TopBar/TextDanger";
    // Cuts the fraction off, which matches the shown number as long as the interval and the
    // duration are whole seconds.
    const auto whole = [](float f) { return std::to_string(static_cast<int>(f)); };
    level->ToggleDangerTimingLoop(true);
    // Half a second into the wait the label still shows the full interval, because the meter
    // rounds up: 9.5 of 10 seconds would read 10.
    Frames(30);
    EXPECT_EQ(TextAt(label), std::string(PlayMeters::strDangerIn) + whole(level->fDangerInterval));
    // The player stands in the stretch when the phase begins; the path blinks just before.
    level->bIsPlayerInDangerZone = true;
    auto* path = Player()->gameObject()->GetComponent<engine::splines::SplineFollower>()->GetPath();
    auto* renderer = path->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    using Controller = Corvane::Game::LevelManagement::LevelController;
    // Limits each wait to 1200 frames, or twenty seconds, so a phase that never changes fails the
    // test instead of hanging it.
    int guard = 0;
    bool bBlinkedEarly = false;
    bool bBlinkedLate = false;
    while (!level->bIsDanger && guard++ < 60 * 20) {
        // Read anew on each pass, since the tint changes from frame to frame.
        const engine::Color c = renderer->material(Controller::nPathTintMaterial)->color();
        const bool bTinted = c != Controller::colSafePath;
        // Splits the wait at the warning time. The extra 0.1 seconds, six frames, keeps a tint
        // that starts right on the boundary from counting as early.
        if (level->SecondsToPhaseChange() > Controller::fDangerWarnSeconds + 0.1f)
            bBlinkedEarly = bBlinkedEarly || bTinted;
        else
            bBlinkedLate = bBlinkedLate || bTinted;
        Frames(1);
    }
    ASSERT_TRUE(level->bIsDanger);
    EXPECT_FALSE(bBlinkedEarly) << "the path blinked long before the phase";
    EXPECT_TRUE(bBlinkedLate) << "the path gave no sign before the phase";
    // The meters notice the new phase in their own update, one frame after the level has changed
    // it.
    Frames(1);
    EXPECT_TRUE(meters->IsStretchWarningShown());
    // During a phase the same label counts down what is left of it, with its other prefix.
    EXPECT_EQ(TextAt(label), std::string(PlayMeters::strDangerNow) + whole(level->fDangerDuration));
    // Leaving the stretch takes the warning away.
    level->bIsPlayerInDangerZone = false;
    Frames(1);
    EXPECT_FALSE(meters->IsStretchWarningShown());
    // Stepping in during a phase is no surprise: no warning until the next phase begins.
    level->bIsPlayerInDangerZone = true;
    Frames(1);
    EXPECT_FALSE(meters->IsStretchWarningShown());
    // Takes the player off the stretch before the phase ends, so that the next one begins without
    // him there.
    level->bIsPlayerInDangerZone = false;
    guard = 0;
    // Waits out the rest of the phase; the label must then go back to counting down to the next
    // one.
    while (level->bIsDanger && guard++ < 60 * 20)
        Frames(1);
    Frames(1);
    EXPECT_EQ(TextAt(label), std::string(PlayMeters::strDangerIn) + whole(level->fDangerInterval));
    // The next phase begins with the player off the stretch: no warning.
    guard = 0;
    while (!level->bIsDanger && guard++ < 60 * 20)
        Frames(1);
    Frames(1);
    // The warning depends on where the player stood when the phase began, so this phase must pass
    // without one.
    EXPECT_FALSE(meters->IsStretchWarningShown());
}

TEST_F(NewPlayerScreens, ANewLevelStartsWithAnEmptyBarAndNoScore) {
    Start();
    Tap("ButtonPlay");
    Settle();
    auto* slider =
        Find("Canvas/ViewPlay/TopBar/SliderLevelProgress")->GetComponent<engine::ui::Slider>();
    auto* score = Find("Canvas/ViewPlay/TopBar/TextScore")->GetComponent<engine::ui::Text>();
    // What a finished level leaves behind.
    slider->SetMaxValue(10.0f);
    slider->SetValue(10.0f);
    score->SetText(5720);
    // No frame is stepped afterwards, so the bar and the score have to be reset during the call
    // itself.
    motor->ExitGame(true);
    EXPECT_EQ(slider->Value(), 0.0f);
    EXPECT_EQ(score->text, "0");
}

TEST_F(NewPlayerScreens, TheFinishScreenCountsUpTheLevelsCoinsIncludingTheLastTower) {
    Start();
    auto* inventory = motor->InventoryManager<Corvane::Game::Storage::InventoryManager>();
    inventory->SetCoinsCount(7000);  // earned before: not this level's
    Tap("ButtonPlay");
    Settle();
    auto* finish = Find("Canvas/ViewFinish")->GetComponent<Corvane::Game::UI::View::ViewFinish>();
    // One hit by the player and one by a minion, each worth its own reward. Handlers of both
    // events have to accept null for the tower and for whoever hit it.
    Hub()->PlayerShootsTower(nullptr, nullptr);
    Hub()->MinionHitsTower(nullptr, nullptr);
    auto* level = Manager()->controller.get();
    // Brings the towers to zero health without raising events. The single EnemyTowerDie below then
    // completes the level, and just one tower is paid for.
    for (const auto& tower : level->listEnemyTowers)
        tower->nDamage = tower->nHealth;
    Hub()->EnemyTowerDie(level->listEnemyTowers.back().get());
    // The 7000 coins from before the level are left out, so a screen that showed the whole balance
    // would fail.
    const std::int32_t nEarned =
        Rules::kCoinsPerPlayerHit + Rules::kCoinsPerMinionHit + Rules::kCoinsPerTowerDeath;
    EXPECT_EQ(finish->GetCoinsEarned(), nEarned);
    // Soon after the screen opens the shown number must lie strictly between nothing and the
    // total.
    Frames(10);
    EXPECT_GT(finish->GetCoinsShown(), 0);
    EXPECT_LT(finish->GetCoinsShown(), nEarned) << "it counts up";
    // A hundred frames in all, by which time the count has to stand at the full sum.
    Frames(90);
    EXPECT_EQ(TextAt("Canvas/ViewFinish/Earned/Text"), std::to_string(nEarned));
    // Itemised: the tower brought down (its reward landing after the verdict) and the hits.
    EXPECT_EQ(TextAt("Canvas/ViewFinish/TextTowers"),
              "1 TOWER DOWN  +" + std::to_string(Corvane::Game::Rules::kCoinsPerTowerDeath));
    // The 45 is written out, so changing the reward for a player's or a minion's hit means
    // changing this text too.
    EXPECT_EQ(TextAt("Canvas/ViewFinish/TextHits"), "HITS ON TOWERS  +45");
    EXPECT_EQ(TextAt("Canvas/ViewFinish/TextLevel"), "LEVEL 1");
    // The way on to the next level must be open by the time the count has ended.
    EXPECT_TRUE(engine::ui::FindTouchTarget("ButtonPlay").has_value());
}

}  // namespace
