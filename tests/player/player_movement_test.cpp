/*
 * Moves the player along straight paths and through a junction, and checks speed, danger stretch
 * crossings and path switches. Each test builds a chunk, hands it to Play and then steers with
 * taps, SetMoving or a directly set follower fraction before stepping frames. The follower's
 * fraction shows where the player is, while the g_counts tallies show how often each event was
 * raised. The junction test runs once per row of the table at the end of the code.
 */
#include <cmath>

#include "player/player_fixture.h"

namespace player_tests {
namespace {

using engine::splines::Direction;
using engine::splines::JunctionNode;
using Bridge = JunctionSwitch::Bridge;

class PlayerMovementTest : public PlayerTest {
protected:
    // The clip values are fractions of the path: length 20 with 0.25 and 0.5 puts the danger
    // stretch between 5 and 10 units.
    GameObject* Straight(float length, double clipFrom, double clipTo) {
        return MakeChunkWith(
            [&](GameObject* root) { AddPath(root, "Path", length, clipFrom, clipTo); });
    }
    // Units from the start of the current path. It falls back when the follower loops, so
    // differences only hold within one lap.
    double Distance() const { return follower->GetFraction() * follower->GetPath()->length(); }
};

TEST_F(PlayerMovementTest, HoldingRunsAtTheUpgradeSpeedAndLiftingStops) {
    Play(Straight(100.0f, 0.9, 0.95));
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(movement->GetSplineComputer(), manager->controller->aSplines[0].get());
    // The follower stays switched on while the player waits; standing still is done through a
    // speed of zero.
    EXPECT_EQ(follower->followSpeed, 0.0f);
    EXPECT_TRUE(follower->follow);
    EXPECT_EQ(follower->wrapMode, engine::splines::WrapMode::Loop);

    TapDown();
    EXPECT_TRUE(movement->IsMoving());
    EXPECT_FLOAT_EQ(follower->followSpeed, 10.05f);
    EXPECT_EQ(g_counts.nStarted, 1);
    const double d0 = Distance();
    Frames(60);
    // Sixty frames make one second of game time, so the distance covered equals the speed.
    EXPECT_NEAR(Distance() - d0, 10.05, 1e-3);

    TapUp();
    EXPECT_FALSE(movement->IsMoving());
    EXPECT_EQ(follower->followSpeed, 0.0f);
    EXPECT_EQ(g_counts.nStopped, 1);
    const double d1 = Distance();
    Frames(30);
    // Exact equality is fair here, since a speed of zero must leave the fraction untouched.
    EXPECT_DOUBLE_EQ(Distance(), d1);
}

TEST_F(PlayerMovementTest, TapsOutsidePlayAreIgnoredAndRepeatsRaiseAgain) {
    Play(Straight(100.0f, 0.9, 0.95));
    motor->PauseGame();
    TapDown();
    EXPECT_FALSE(movement->IsMoving());
    EXPECT_EQ(g_counts.nStarted, 0);
    // The ignored press started nothing, so the lift must not report a stop either.
    TapUp();
    EXPECT_EQ(g_counts.nStopped, 0);

    motor->ResumeGame();
    // Calls SetMoving directly instead of tapping. The second call changes no state but still
    // raises the started event, hence a count of 2.
    movement->SetMoving(true, false);
    movement->SetMoving(true, false);
    EXPECT_EQ(g_counts.nStarted, 2);
}

TEST_F(PlayerMovementTest, SpeedFollowsTheStoredLevelAtTheNextStart) {
    Play(Straight(100.0f, 0.9, 0.95));
    struct Case {
        int nLevel;  // 0: no stored level
        float fSpeed;
    };
    // The speeds fit 10 + 0.05 per level: level 20 gives 10 + 1 = 11. No stored level gives 10.05,
    // the same as level 1 would. That case has to come first, because later rows leave a value in
    // the store.
    for (const Case c : {Case{0, 10.05f}, Case{10, 10.5f}, Case{20, 11.0f}, Case{100, 15.0f}}) {
        if (c.nLevel > 0)
            engine::PlayerPrefs::SetInt("PlayerMovementSpeedLevel", c.nLevel);
        EXPECT_FLOAT_EQ(movement->GetCurrentMovementSpeed(), c.fSpeed) << c.nLevel;
        TapDown();
        EXPECT_FLOAT_EQ(follower->followSpeed, c.fSpeed) << c.nLevel;
        // Lifting ends the run so that the next row's press is a new start, which is when the
        // speed is read again.
        TapUp();
    }
}

TEST_F(PlayerMovementTest, DangerStretchBoundsAreInclusiveAfterFloatRounding) {
    Play(Straight(100.0f, 0.5, 0.75));
    struct Step {
        double fraction;
        bool bInside;
    };
    // 0.75 + 1e-9 rounds to 0.75f and counts as inside; 0.7500001 rounds above it.
    const Step steps[] = {{0.49, false},       {0.5, true},        {0.75, true},
                          {0.75 + 1e-9, true}, {0.7500001, false}, {0.4999999, false}};
    // Expected totals, raised only when the inside state changes between steps. The six steps go
    // out, in, in, in, out, out, so they end at one enter and one exit.
    int nEnters = 0, nExits = 0;
    bool bWas = false;
    for (const Step& s : steps) {
        // Places the follower directly; with its speed at zero, the next frame only re-evaluates
        // the zone at that fraction.
        follower->SetFraction(s.fraction);
        Frames(1);
        EXPECT_EQ(movement->bIsPlayerInDangerZone, s.bInside) << s.fraction;
        nEnters += (!bWas && s.bInside);
        nExits += (bWas && !s.bInside);
        bWas = s.bInside;
        EXPECT_EQ(g_counts.nEnters, nEnters) << s.fraction;
        EXPECT_EQ(g_counts.nExits, nExits) << s.fraction;
    }
}

TEST_F(PlayerMovementTest, RidingThroughTheStretchEntersAndLeavesOnce) {
    Play(Straight(20.0f, 0.25, 0.5));
    TapDown();
    Seconds(0.75f);  // ~7.5 units: past 5 units, in the stretch
    EXPECT_EQ(g_counts.nEnters, 1);
    EXPECT_EQ(g_counts.nExits, 0);
    EXPECT_TRUE(interaction->bIsPlayerInDangerZone);
    // The total of 1.25 seconds stays short of the 20 unit end, so the loop cannot bring the
    // player round to a second entry.
    Seconds(0.5f);  // ~12.6 units: past 10
    EXPECT_EQ(g_counts.nEnters, 1);
    EXPECT_EQ(g_counts.nExits, 1);
    EXPECT_FALSE(interaction->bIsPlayerInDangerZone);
}

// Path A runs +z through a node at z = 10; path B meets it at its middle point, running the
// direction `bForward` names.
struct JunctionCase {
    // Also becomes the test's name suffix, so it must be unique and hold only letters and digits.
    const char* name;
    bool active;
    // Indices into the node's connections, where 0 is path A and 1 is path B.
    int a, b;
    Bridge::Direction aDir, bDir;
    engine::Vector3 bForward;  // direction of B at the junction
    bool bSwitches;
    // Expected to travel B backward after the switch; not looked at when bSwitches is false.
    bool bFlips;
};

class PlayerJunctionTest : public PlayerMovementTest,
                           public ::testing::WithParamInterface<JunctionCase> {};

TEST_P(PlayerJunctionTest, BridgeRulesOvershootAndDirection) {
    const JunctionCase& c = GetParam();
    SplinePath* pathA = nullptr;
    SplinePath* pathB = nullptr;
    JunctionSwitch* sw = nullptr;
    GameObject* chunk = MakeChunkWith([&](GameObject* root) {
        pathA = AddPath(root, "A", 20.0f, 0.9, 0.95);
        // Three points put the node on point 1, at fraction 0.5 of the 20 units.
        pathA->SetPoints(
            {engine::Vector3(0, 0, 0), engine::Vector3(0, 0, 10), engine::Vector3(0, 0, 20)});
        pathB = AddPath(root, "B", 20.0f, 0.9, 0.95);
        const engine::Vector3 mid(0, 0, 10);
        // B is also 20 units long and centred on the node, so its junction point lies at fraction
        // 0.5 whichever way it runs.
        pathB->SetPoints({mid - c.bForward * 10.0f, mid, mid + c.bForward * 10.0f});
        GameObject* nodeObject = AddChild(root, "Node");
        auto* node = nodeObject->AddComponent<JunctionNode>();
        node->connections = {{pathA, 1}, {pathB, 1}};
        sw = nodeObject->AddComponent<JunctionSwitch>();
        sw->bridges.push_back(Bridge{c.active, c.a, c.aDir, c.b, c.bDir});
    });
    Play(chunk);
    // Play runs a spawned copy of the chunk, so the checks need the spawned path and switch, not
    // the pointers filled in while building.
    SplinePath* spawnedA = manager->controller->aSplines[0].get();
    ASSERT_EQ(movement->GetSplineComputer(), spawnedA);
    auto* spawnedSwitch = SpawnedChunk()->GetComponentInChildren<JunctionSwitch>(true);
    ASSERT_NE(spawnedSwitch, nullptr);

    follower->SetFraction(0.49);
    movement->SetMoving(true, false);
    const double dt = 10.05 / 60.0;
    // 9.8 units in; after 2 frames 0.135 units past the node.
    Frames(2);
    const double overshoot = 9.8 + 2.0 * dt - 10.0;
    // An overshoot between zero and one step means the node was crossed in the second frame: 9.8 +
    // 0.1675 = 9.9675 is still before it.
    ASSERT_GT(overshoot, 0.0);
    ASSERT_LT(overshoot, dt);

    if (!c.bSwitches) {
        EXPECT_EQ(movement->GetSplineComputer(), spawnedA) << c.name;
        EXPECT_EQ(g_counts.nSwitches, 0) << c.name;
        // A bridge that was not taken must keep the active state it was given.
        EXPECT_EQ(spawnedSwitch->bridges[0].active, c.active) << c.name;
        return;
    }
    EXPECT_NE(movement->GetSplineComputer(), spawnedA) << c.name;
    EXPECT_EQ(g_counts.nSwitches, 1) << c.name;
    // Crossing uses the bridge up: it starts active and is off afterwards.
    EXPECT_FALSE(spawnedSwitch->bridges[0].active) << c.name;
    EXPECT_EQ(follower->direction, c.bFlips ? Direction::Backward : Direction::Forward) << c.name;
    // The overshoot is carried onto B, away from its junction point in the new direction.
    const double expected = 0.5 + (c.bFlips ? -1.0 : 1.0) * overshoot / 20.0;
    // With 0.135 units of overshoot this is 0.50675 going forward and 0.49325 going backward.
    EXPECT_NEAR(follower->GetFraction(), expected, 1e-6) << c.name;
}

const engine::Vector3 kX(1, 0, 0), kZ(0, 0, 1), kMinusZ(0, 0, -1);
using D = Bridge::Direction;
// A perpendicular B counts as forward; only an opposed one flips the direction. "fromB" shows that
// a bridge can be taken from its b side, and "wrongDirection" differs from "same" only in its two
// direction settings, which is enough to block the switch.
INSTANTIATE_TEST_SUITE_P(
    Bridges, PlayerJunctionTest,
    ::testing::Values(
        JunctionCase{"same", true, 0, 1, D::None, D::Forward, kZ, true, false},
        JunctionCase{"opposite", true, 0, 1, D::None, D::Forward, kMinusZ, true, true},
        JunctionCase{"perpendicular", true, 0, 1, D::None, D::Forward, kX, true, false},
        JunctionCase{"fromB", true, 1, 0, D::Forward, D::None, kZ, true, false},
        JunctionCase{"inactive", false, 0, 1, D::None, D::Forward, kZ, false, false},
        JunctionCase{"aEqualsB", true, 0, 0, D::Forward, D::Forward, kZ, false, false},
        JunctionCase{"wrongDirection", true, 0, 1, D::Forward, D::Backward, kZ, false, false}),
    [](const ::testing::TestParamInfo<JunctionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace player_tests
