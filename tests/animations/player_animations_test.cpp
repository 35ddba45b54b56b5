// The player's animation keys: every row of the key table, the firing rules, the subscriptions
// and the clip events, on the shipped player template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animations_fixture.h"
#include "engine/core/random.h"
#include "game/level_mechanics/character/animation_events_handler.h"
#include "game/level_mechanics/character/player_animations_controller.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"

using Corvane::PlayerAnimationEventsHandler;
using Corvane::Game::LevelMechanics::Character::PlayerAnimationsController;
using Corvane::Game::LevelMechanics::Character::PlayerCharacterController;
using Corvane::Game::LevelMechanics::Character::PlayerMovementController;

namespace {

// Each string names both an animator trigger and the state that trigger leads to, so the same key
// goes to SetTriggers and to IsInState. SetTriggers reports only what is listed here: a trigger
// left out of the list could be set alongside the expected one without failing a test.
const std::vector<std::string> kKeys = {"Idle-1",
                                        "Idle-Sneaky-1",
                                        "Walk-1",
                                        "Walk-Sneaky-1",
                                        "Run-1",
                                        "Run-Funny-1",
                                        "Die-1",
                                        "Attack-Left-1",
                                        "Attack-Right-1",
                                        "Attack-Run-Left-1",
                                        "Attack-Run-Right-1",
                                        "Attack-Run-Sneaky-Left-1",
                                        "Attack-Run-Sneaky-Right-1"};

// What a row does to the controller once its starting state is in place. Drive must have a case
// for each value; without one nothing would be raised, and a row that expects no request could
// pass without testing anything.
enum class Cause {
    TapDown,
    TapUp,
    EntersZone,
    ExitsZone,
    DangerStart,
    DangerPass,
    GameWon,
    GameLost,
    LevelComplete,
    LevelFail,
    AttackComplete,
    DieComplete
};

constexpr const char* kNone = "";
// Never compared as a key itself: the table test swaps it for the key that the seeded draw
// selects.
constexpr const char* kRandom = "?";  // sneaky-or-funny

// The fields up to `moving` are the state written before the cause, the rest is what must hold one
// frame after it. kRows fills them by position, so a new or moved field means changing every row.
struct Row {
    const char* name;
    Cause cause;
    bool playing, inZone, danger;
    int paint;
    bool moving;
    const char* key;  // kNone: nothing requested
    // Several rows start a flag at the opposite of its expected value, so a handler that leaves it
    // alone fails. EntersNotPlaying starts with inZone true and expects false: an entry outside
    // play clears the flag instead of setting it.
    bool inZoneAfter, dangerAfter;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name for a failing
    // parameter instead of its raw bytes.
    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }
};

// clang-format off
const Row kRows[] = {
    {"TapDownNotPlaying",        Cause::TapDown, false, false, false, 0, false, kNone, false, false},
    {"TapDownOutsideZone",       Cause::TapDown, true, false, false, 5, false, "Run-1", false, false},
    {"TapDownZoneDanger",        Cause::TapDown, true, true, true, 5, false, kRandom, true, true},
    {"TapDownZoneNoPaint",       Cause::TapDown, true, true, false, 0, false, "Run-1", true, false},
    {"TapDownZonePaint",         Cause::TapDown, true, true, false, 3, false, "Attack-Run-Sneaky-Right-1", true, false},
    {"TapUpNotPlaying",          Cause::TapUp, false, true, false, 3, false, kNone, true, false},
    {"TapUpOutsideZone",         Cause::TapUp, true, false, false, 3, false, "Idle-1", false, false},
    {"TapUpZoneDanger",          Cause::TapUp, true, true, true, 3, false, "Idle-1", true, true},
    {"TapUpZoneNoPaint",         Cause::TapUp, true, true, false, 0, false, "Idle-Sneaky-1", true, false},
    {"TapUpZonePaint",           Cause::TapUp, true, true, false, 1, false, "Attack-Right-1", true, false},
    {"EntersNotPlaying",         Cause::EntersZone, false, true, false, 3, true, kNone, false, false},
    {"EntersDanger",             Cause::EntersZone, true, false, true, 3, true, kRandom, true, true},
    {"EntersNoPaint",            Cause::EntersZone, true, false, false, 0, true, "Walk-Sneaky-1", true, false},
    {"EntersPaint",              Cause::EntersZone, true, false, false, 2, true, "Attack-Run-Sneaky-Right-1", true, false},
    {"ExitsPlaying",             Cause::ExitsZone, true, true, false, 2, true, "Run-1", false, false},
    {"ExitsNotPlaying",          Cause::ExitsZone, false, true, false, 2, true, kNone, false, false},
    {"DangerStartNotPlaying",    Cause::DangerStart, false, true, true, 2, true, kNone, true, false},
    {"DangerStartOutsideZone",   Cause::DangerStart, true, false, false, 2, true, kNone, false, true},
    {"DangerStartZoneMoving",    Cause::DangerStart, true, true, false, 2, true, kRandom, true, true},
    {"DangerStartZoneStanding",  Cause::DangerStart, true, true, false, 2, false, "Idle-Sneaky-1", true, true},
    {"DangerPassNotPlaying",     Cause::DangerPass, false, true, true, 2, true, kNone, true, false},
    {"DangerPassOutsideZone",    Cause::DangerPass, true, false, true, 2, true, kNone, false, false},
    {"DangerPassMovingNoPaint",  Cause::DangerPass, true, true, true, 0, true, "Walk-Sneaky-1", true, false},
    {"DangerPassMovingPaint",    Cause::DangerPass, true, true, true, 4, true, "Attack-Run-Sneaky-Right-1", true, false},
    {"DangerPassStandingNoPaint",Cause::DangerPass, true, true, true, 0, false, "Idle-Sneaky-1", true, false},
    {"DangerPassStandingPaint",  Cause::DangerPass, true, true, true, 4, false, "Attack-Right-1", true, false},
    {"GameWon",                  Cause::GameWon, false, false, false, 0, false, "Idle-1", false, false},
    {"GameLost",                 Cause::GameLost, false, false, false, 0, false, "Die-1", false, false},
    {"LevelComplete",            Cause::LevelComplete, false, true, false, 0, false, "Idle-1", true, false},
    {"LevelFail",                Cause::LevelFail, true, false, false, 0, false, "Die-1", false, false},
    {"AttackComplete",           Cause::AttackComplete, true, true, false, 3, false, "Idle-1", true, false},
    {"DieComplete",              Cause::DieComplete, true, false, false, 0, false, kNone, false, false},
};
// clang-format on

class PlayerAnimations : public animations_test::AnimationsTest {
protected:
    // Leaves every test at the same baseline: the controller initialized with a stand-alone owner,
    // "Idle-1" as its current key and the animator in that state. The owner lives on an object of
    // its own, because Spawn strips the character controllers from the player copy.
    void SetUp() override {
        AnimationsTest::SetUp();
        player = Spawn("templates/player.json");
        ASSERT_NE(player, nullptr);
        anim = player->GetComponent<PlayerAnimationsController>();
        ASSERT_NE(anim, nullptr);
        // The owner's own set-up is not under test: its components stay asleep.
        engine::GameObject* ownerGo = eng->CreateGameObject("Owner");
        // Has to come before the AddComponent calls, so that the two controllers are never on an
        // active object.
        ownerGo->SetActive(false);
        owner = ownerGo->AddComponent<PlayerCharacterController>();
        movement = ownerGo->AddComponent<PlayerMovementController>();
        // Linked by hand, since the sleeping owner runs no set-up that could do it.
        owner->movementController = movement;
        Frames(1);
        animator = anim->animator.get();
        ASSERT_NE(animator, nullptr);
        anim->Init(owner);
        Frames(2);  // "Idle-1" fired and taken
        // Tests read an unchanged "Idle-1" as "nothing was requested", so they mean nothing unless
        // this state was really reached.
        ASSERT_TRUE(animator->IsInState("Idle-1"));
    }

    // Taps and clip events are direct method calls, while zone, danger and game results go through
    // the hub's and motor's events and so also exercise the subscriptions. No frame is run here;
    // the caller must step the engine before looking at the animator.
    void Drive(Cause cause) {
        switch (cause) {
            case Cause::TapDown:
                anim->OnTapDown();
                break;
            case Cause::TapUp:
                anim->OnTapUp();
                break;
            case Cause::EntersZone:
                hub->OnPlayerEntersDangerZone.Raise(nullptr);
                break;
            case Cause::ExitsZone:
                hub->OnPlayerExitsDangerZone.Raise(nullptr);
                break;
            case Cause::DangerStart:
                hub->AfterDangerStart.Raise(nullptr);
                break;
            case Cause::DangerPass:
                hub->AfterDangerPass.Raise(nullptr);
                break;
            case Cause::GameWon:
                motor->OnGameFinish.Raise(true);
                break;
            case Cause::GameLost:
                motor->OnGameFinish.Raise(false);
                break;
            case Cause::LevelComplete:
                hub->AfterLevelComplete.Raise(1);
                break;
            case Cause::LevelFail:
                hub->AfterLevelFail.Raise(1);
                break;
            case Cause::AttackComplete:
                anim->animationEventsHandler->AttackComplete();
                break;
            case Cause::DieComplete:
                anim->animationEventsHandler->DieComplete();
                break;
        }
    }

    engine::GameObject* player = nullptr;
    PlayerAnimationsController* anim = nullptr;
    PlayerCharacterController* owner = nullptr;
    PlayerMovementController* movement = nullptr;
    engine::Animator* animator = nullptr;
};

// A class apart from PlayerAnimations, so that the rows share its SetUp while the plain tests
// below need no parameter.
class PlayerKeyTable : public PlayerAnimations, public ::testing::WithParamInterface<Row> {};

// Follows one request through its two stages: after the first frame the key is current and its
// trigger set, after the second the animator has taken the trigger and entered the state.
TEST_P(PlayerKeyTable, RequestsTheKeyAndReachesItsState) {
    const Row& r = GetParam();
    // A touch held on the world, so that a tap down counts as one; it begins before play, so
    // its own tap down requests nothing.
    eng->input().Down(0, engine::Vector2(10.0f, 10.0f));
    Frames(1);
    SetPlaying(r.playing);
    // Written after the change of game state, so the row's values are the ones in force when the
    // cause arrives, whatever that change set off.
    anim->bIsPlayerInDangerZone = r.inZone;
    anim->bIsDanger = r.danger;
    owner->nPaintStack = r.paint;
    movement->bIsMoving = r.moving;
    const std::uint32_t serial = animator->stateSerial();

    // Seeds, looks at the first value, then seeds again so that the handler draws that same value.
    // This works only while nothing else draws between the second seeding and the handler.
    engine::Random::InitState(1234);
    const float draw = engine::Random::value();
    engine::Random::InitState(1234);
    Drive(r.cause);
    Frames(1);

    EXPECT_EQ(anim->bIsPlayerInDangerZone, r.inZoneAfter);
    EXPECT_EQ(anim->bIsDanger, r.dangerAfter);
    std::string expected = r.key;
    if (expected == kRandom)
        expected = draw >= 0.5f ? "Walk-Sneaky-1" : "Run-Funny-1";
    // For rows without a request the key stays the one SetUp left. The extra frame gives a wrongly
    // fired trigger time to become a state change, which the serial would show.
    if (expected.empty()) {
        EXPECT_EQ(anim->strCurrentAnimKey, "Idle-1");
        EXPECT_TRUE(SetTriggers(*animator, kKeys).empty());
        Frames(1);
        EXPECT_EQ(animator->stateSerial(), serial);
        return;
    }
    EXPECT_EQ(anim->strCurrentAnimKey, expected);
    // Comparing with a one-element list also proves that no other key's trigger is set.
    EXPECT_EQ(SetTriggers(*animator, kKeys), std::vector<std::string>{expected});
    Frames(1);
    EXPECT_TRUE(animator->IsInState(expected)) << animator->currentStateName();
    // Needed for rows that expect "Idle-1": the animator is in that state from the start, so only
    // a higher serial shows that it was entered again.
    EXPECT_GT(animator->stateSerial(), serial);
}

// The row name becomes the last part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, PlayerKeyTable, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls the handler directly and checks the requested key without running a frame. Seeds 1 to 63
// are tried until both outcomes have appeared; a draw of exactly 0.5 counts as sneaky.
TEST_F(PlayerAnimations, SneakyOrFunnyFollowsTheDraw) {
    SetPlaying(true);
    anim->bIsDanger = true;
    bool sawSneaky = false, sawFunny = false;
    for (std::uint64_t seed = 1; seed < 64 && !(sawSneaky && sawFunny); ++seed) {
        engine::Random::InitState(seed);
        const float draw = engine::Random::value();
        engine::Random::InitState(seed);
        anim->OnPlayerEntersDangerZone(nullptr);
        const char* want = draw >= 0.5f ? "Walk-Sneaky-1" : "Run-Funny-1";
        EXPECT_EQ(anim->strCurrentAnimKey, want) << draw;
        (draw >= 0.5f ? sawSneaky : sawFunny) = true;
    }
    EXPECT_TRUE(sawSneaky && sawFunny);
}

// The counterpart of the touch held in the table test: play is on, but with no touch down the
// handler ignores the call.
TEST_F(PlayerAnimations, TapDownWithoutATouchRequestsNothing) {
    SetPlaying(true);
    anim->OnTapDown();
    EXPECT_EQ(anim->strCurrentAnimKey, "Idle-1");
    EXPECT_TRUE(anim->bIsAnimUpdated);
}

// Covers the path that Drive skips, from the input system to the handlers. The player is outside
// the zone, so the results match the TapDownOutsideZone and TapUpOutsideZone rows.
TEST_F(PlayerAnimations, InjectedTouchesReachTheHandlers) {
    SetPlaying(true);
    eng->input().Down(0, engine::Vector2(10.0f, 10.0f));
    Frames(2);
    EXPECT_TRUE(animator->IsInState("Run-1"));
    eng->input().Up(0);
    Frames(2);
    EXPECT_TRUE(animator->IsInState("Idle-1"));
}

// A later request in the same frame replaces the earlier one. The serial rises by exactly one over
// four frames, so "Run-1" was never entered and the winner was not fired again.
TEST_F(PlayerAnimations, OnlyTheLastRequestOfAFrameIsFiredOnce) {
    const std::uint32_t serial = animator->stateSerial();
    anim->TriggerAnimation("Run-1");
    anim->TriggerAnimation("Attack-Run-Sneaky-Right-1");
    Frames(1);
    EXPECT_EQ(SetTriggers(*animator, kKeys), std::vector<std::string>{"Attack-Run-Sneaky-Right-1"});
    Frames(3);
    EXPECT_TRUE(animator->IsInState("Attack-Run-Sneaky-Right-1"));
    EXPECT_EQ(animator->stateSerial(), serial + 1);
}

TEST_F(PlayerAnimations, EmptyKeyNeverReplacesTheCurrentOne) {
    anim->TriggerAnimation("");
    EXPECT_EQ(anim->strCurrentAnimKey, "Idle-1");
    EXPECT_TRUE(anim->bIsAnimUpdated);
}

// Requests merge only within a frame. With a frame between them, even the key of the state already
// playing restarts it each time, hence a serial two higher.
TEST_F(PlayerAnimations, SameKeyInTwoFramesFiresTwice) {
    const std::uint32_t serial = animator->stateSerial();
    anim->TriggerAnimation("Idle-1");
    Frames(1);
    anim->TriggerAnimation("Idle-1");
    Frames(2);
    EXPECT_EQ(animator->stateSerial(), serial + 2);
}

// Each event requests "Die-1" by itself, as the LevelFail and GameLost rows show. Raised before
// the same frame they merge into one firing; a frame apart, the death would start over.
TEST_F(PlayerAnimations, LevelFailureFiresDieOnceForBothEvents) {
    const std::uint32_t serial = animator->stateSerial();
    hub->AfterLevelFail.Raise(1);
    motor->OnGameFinish.Raise(false);
    Frames(1);
    EXPECT_EQ(SetTriggers(*animator, kKeys), std::vector<std::string>{"Die-1"});
    Frames(1);
    EXPECT_TRUE(animator->IsInState("Die-1"));
    EXPECT_EQ(animator->stateSerial(), serial + 1);
}

// Lets the real clip run until its own event arrives, where the AttackComplete row calls the
// handler by hand.
TEST_F(PlayerAnimations, AttackClipEndReturnsToIdleThroughTheEventsHandler) {
    anim->TriggerAnimation("Attack-Right-1");
    Frames(2);
    ASSERT_TRUE(animator->IsInState("Attack-Right-1"));
    int completes = 0;
    struct Counter {
        int* n;
        void Hit() { ++*n; }
    } counter{&completes};
    // The subscription points at a local, so it must be withdrawn before the test returns. Keep
    // the checks in between as EXPECTs: a failing ASSERT would return early and skip the
    // Unsubscribe.
    anim->animationEventsHandler->OnAttackComplete.Subscribe(&counter, &Counter::Hit);
    // The bound keeps a clip that never reports its end from hanging the test; the count then
    // stays 0 and the next check fails.
    for (int i = 0; i < 120 && completes == 0; ++i)
        Frames(1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(anim->strCurrentAnimKey, "Idle-1");
    Frames(2);
    EXPECT_TRUE(animator->IsInState("Idle-1"));
    anim->animationEventsHandler->OnAttackComplete.Unsubscribe(&counter, &Counter::Hit);
}

// Tries one event from each source: hub, motor and clip handler. Play is on because a zone entry
// would otherwise leave the flag false even with the component enabled.
TEST_F(PlayerAnimations, DisabledComponentHearsNothing) {
    SetPlaying(true);
    anim->SetEnabled(false);
    hub->OnPlayerEntersDangerZone.Raise(nullptr);
    motor->OnGameFinish.Raise(false);
    anim->animationEventsHandler->AttackComplete();
    EXPECT_FALSE(anim->bIsPlayerInDangerZone);
    EXPECT_EQ(anim->strCurrentAnimKey, "Idle-1");
}

// This second copy never gets Init. Its request is held while uninitialized, through two frames
// that would be enough to reach "Run-1", and fires once SetInitialized opens the way, without
// being asked for again.
TEST_F(PlayerAnimations, RequestBeforeInitIsFiredAfterIt) {
    engine::GameObject* other = Spawn("templates/player.json");
    auto* fresh = other->GetComponent<PlayerAnimationsController>();
    Frames(1);
    fresh->TriggerAnimation("Run-1");
    Frames(2);
    EXPECT_TRUE(fresh->animator->IsInState("Idle-1"));
    fresh->SetInitialized(true);
    Frames(2);
    EXPECT_TRUE(fresh->animator->IsInState("Run-1"));
}

// One is added only to speeds above zero: 2 becomes 3, while 0 and -1 pass unchanged.
TEST_F(PlayerAnimations, WalkingSpeedAddsOneWhenPositive) {
    anim->SetWalkingSpeed(2.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("fWalkingSpeed"), 3.0f);
    anim->SetWalkingSpeed(0.0f);
    EXPECT_FLOAT_EQ(anim->fWalkingSpeed, 0.0f);
    anim->SetWalkingSpeed(-1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("fWalkingSpeed"), -1.0f);
}

}  // namespace
