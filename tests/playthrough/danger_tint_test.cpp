// The danger cycle seen on the road under the real player: the lane (third material of the
// path's renderer) shows the safe colour until the first danger phase, turns to the danger
// colour over half a second when it starts and back when it passes. After a junction crossing
// only the new path follows the cycle; the path left behind keeps its last colour.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/splines/spline_path.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"
#include "playthrough/playthrough_fixture.h"

namespace {

using Corvane::Game::LevelManagement::LevelController;

class DangerTint : public playthrough::Playthrough {
protected:
    static engine::Color Lane(const engine::splines::SplinePath* path) {
        auto* renderer = path->gameObject()->GetComponent<engine::MeshRenderer>();
        return renderer->material(LevelController::nPathTintMaterial)->color();
    }
    static void ExpectColor(const engine::Color& got, const engine::Color& want) {
        EXPECT_NEAR(got.r, want.r, 1e-4f);
        EXPECT_NEAR(got.g, want.g, 1e-4f);
        EXPECT_NEAR(got.b, want.b, 1e-4f);
        EXPECT_NEAR(got.a, want.a, 1e-4f);
    }
    // Steps (the pilot playing, or no touch at all) until the controller's danger flag reads
    // `danger`; the game time it changed.
    double UntilDanger(bool danger, bool piloted) {
        for (int i = 0; i < 60 * 30 && Controller()->bIsDanger != danger; ++i)
            if (piloted)
                pilot.Step();
            else
                Frames(1);
        EXPECT_EQ(Controller()->bIsDanger, danger);
        return engine::Time::timeAsDouble();
    }
    const engine::splines::SplinePath* PlayerPath() const {
        return Controller()->GetPlayer()->GetMovementController()->GetSplineComputer();
    }
};

TEST_F(DangerTint, ThePlayersLaneFollowsTheDangerCycle) {
    Load();
    const LevelController* controller = Controller();
    const engine::splines::SplinePath* path = PlayerPath();
    ASSERT_NE(path, nullptr);
    ExpectColor(Lane(path), LevelController::colSafePath);

    ASSERT_TRUE(pilot.Tap("ButtonPlay"));
    const double start = engine::Time::timeAsDouble();
    // The player stands still at the start of its path: the cycle runs from the first press.
    const double dangerAt = UntilDanger(true, false);
    EXPECT_NEAR(dangerAt - start, controller->fDangerInterval, 0.05);
    Frames(14);  // half-way: on its way to red
    const engine::Color mid = Lane(path);
    EXPECT_GT(mid.r, LevelController::colSafePath.r + 0.1f);
    EXPECT_LT(mid.b, LevelController::colSafePath.b - 0.1f);
    Frames(16);
    ExpectColor(Lane(path), LevelController::colDangerPath);

    const double calmAt = UntilDanger(false, false);
    EXPECT_NEAR(calmAt - dangerAt, controller->fDangerDuration, 0.05);
    Frames(31);
    ExpectColor(Lane(path), LevelController::colSafePath);
}

TEST_F(DangerTint, AfterTheJunctionOnlyTheNewPathIsTinted) {
    Load(1);  // level 2: two sections
    ASSERT_TRUE(pilot.Tap("ButtonPlay"));
    const engine::splines::SplinePath* first = PlayerPath();
    ASSERT_EQ(Controller()->aSplines.size(), 2u);
    const engine::splines::SplinePath* second = Controller()->aSplines[1].get();
    for (int i = 0; i < 60 * 120 && PlayerPath() == first; ++i)
        pilot.Step();
    ASSERT_EQ(PlayerPath(), second) << "the pilot never crossed to the second section";

    // The first path keeps the colour it had when the player left it (once a tint begun
    // before the crossing has run its half second).
    for (int i = 0; i < 31; ++i)
        pilot.Step();
    const engine::Color left = Lane(first);
    UntilDanger(false, true);
    UntilDanger(true, true);
    Frames(31);
    ExpectColor(Lane(second), LevelController::colDangerPath);
    ExpectColor(Lane(first), left);
    UntilDanger(false, true);
    Frames(31);
    ExpectColor(Lane(second), LevelController::colSafePath);
    ExpectColor(Lane(first), left);
}

}  // namespace
