// The shipped game scene with the shipped player template: level 1 is laid out, the game started,
// and touches run and stop the player on the chunk's first path.
#include <gtest/gtest.h>

#include "engine/content/asset_database.h"
#include "engine/content/scene_load.h"
#include "engine/splines/spline_follower.h"
#include "framework/game/motor.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/level_manager.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"
#include "support/game_fixture.h"

namespace {

using Corvane::Game::LevelManagement::LevelManager;
using Corvane::Game::LevelMechanics::Character::PlayerCharacterController;

// The scene does not name a player template yet; the test hands it the shipped one.
struct PrefabAccess : LevelManager {
    // Taking the address through the derived struct satisfies the access rule for a protected
    // member. The result is still a pointer to a member of LevelManager, so it can be applied to a
    // plain LevelManager object.
    static constexpr auto member = &PrefabAccess::ccPlayerPrefab;
};

class PlayerContentTest : public testing_support::GameTest {};

TEST_F(PlayerContentTest, TouchesRunAndStopTheShippedPlayerOnLevelOne) {
    engine::LoadError error;
    ASSERT_TRUE(engine::LoadScene(*eng, "scenes/game.json", &error)) << error.ToString();
    auto* lm = Motor::Instance()->LevelManager<LevelManager>();
    ASSERT_NE(lm, nullptr);
    // A template named by the scene is kept; the shipped one is filled in only when the field is
    // empty, and before the first frames that lay out the level.
    if (!(lm->*PrefabAccess::member)) {
        engine::GameObject* tmpl =
            engine::AssetDatabase::Of(*eng).LoadTemplate("templates/player.json", &error);
        ASSERT_NE(tmpl, nullptr) << error.ToString();
        lm->*PrefabAccess::member = tmpl;
    }
    Frames(6);
    ASSERT_TRUE(lm->controller);
    PlayerCharacterController* player = lm->controller->GetPlayer();
    ASSERT_NE(player, nullptr);
    auto* movement = player->GetMovementController();
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->GetSplineComputer(), lm->controller->aSplines[0].get());
    EXPECT_EQ(player->GetPaintStackCapacity(), 21);

    Motor::Instance()->StartGame();
    Frames(1);
    auto* follower = player->gameObject()->GetComponent<engine::splines::SplineFollower>();
    const engine::Vector3 v3Start = player->transform()->position();
    eng->input().Down(0, engine::Vector2(540.0f, 1500.0f));
    // Full speed for 31 frames would cover about 5.2 units. The check below asks for just over 2,
    // since it measures the straight distance from the start, which is shorter than the way along
    // a bend.
    Frames(31);
    EXPECT_TRUE(movement->IsMoving());
    EXPECT_FLOAT_EQ(follower->followSpeed, 10.05f);
    const float fRun = engine::math::Length(player->transform()->position() - v3Start);
    EXPECT_GT(fRun, 2.0f);
    eng->input().Up(0);
    Frames(1);
    EXPECT_FALSE(movement->IsMoving());
    // Taken one frame after the release, so the 30 frames that follow must show no coasting at
    // all.
    const engine::Vector3 v3Stop = player->transform()->position();
    Frames(30);
    EXPECT_FLOAT_EQ(engine::math::Length(player->transform()->position() - v3Stop), 0.0f);
}

}  // namespace
