// The comeback of a grabbed collectible waits for the current level's player to move away.
#include <gtest/gtest.h>

#include "engine/splines/spline_follower.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/level_manager.h"
#include "level_objects_fixture.h"

namespace level_objects_test {
namespace {

class CollectiblePlayerTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        AddMotor();
        AddStats();
        gameLevelManager = eng->CreateGameObject("LevelManager")
                               ->AddComponent<Corvane::Game::LevelManagement::LevelManager>();
        Frames(1);
        path = MakePath();
        auto* chunk = eng->CreateGameObject("Chunk")
                          ->AddComponent<Corvane::Game::LevelManagement::LevelController>();
        gameLevelManager->controller = chunk;

        follower = eng->CreateGameObject("Player")->AddComponent<engine::splines::SplineFollower>();
        follower->follow = false;
        follower->SetPath(path);
        // The player's own class is not part of this suite; the collectible needs only the
        // object behind the reference, whose follower it reads.
        *chunk->player.raw() = follower->id();
    }
    void PlacePlayer(double fraction) { follower->SetFraction(fraction); }

    Corvane::Game::LevelManagement::LevelManager* gameLevelManager = nullptr;
    engine::splines::SplinePath* path = nullptr;
    engine::splines::SplineFollower* follower = nullptr;
};

TEST_F(CollectiblePlayerTest, WaitsWhileThePlayerIsNearAndComesBackOnceAway) {
    CollectibleController* c = MakeCollectible(path, 0.5);
    PlacePlayer(0.6);
    c->OnCollectibleGrabbed();
    Frames(200);  // well past 3.0 s
    EXPECT_FALSE(c->IsEnabled());
    EXPECT_TRUE(c->IsGrabRoutineRunning());

    PlacePlayer(0.30);  // 0.2 behind: away
    Frames(31);         // the next test comes within 0.5 s
    EXPECT_TRUE(c->IsEnabled());
    EXPECT_FALSE(c->IsGrabRoutineRunning());
}

TEST_F(CollectiblePlayerTest, PlayerFarAwayDoesNotDelayTheComeback) {
    CollectibleController* c = MakeCollectible(path, 0.5);
    PlacePlayer(0.9);
    c->OnCollectibleGrabbed();
    Frames(179);  // just under 3.0 s
    EXPECT_FALSE(c->IsEnabled());
    Frames(8);
    EXPECT_TRUE(c->IsEnabled());
}

TEST_F(CollectiblePlayerTest, PlayerWithoutFollowerCountsAsNoPlayer) {
    CollectibleController* c = MakeCollectible(path, 0.5);
    PlacePlayer(0.5);
    *gameLevelManager->controller->player.raw() = eng->CreateGameObject("Bare")->id();
    c->OnCollectibleGrabbed();
    Frames(187);
    EXPECT_TRUE(c->IsEnabled());
}

}  // namespace
}  // namespace level_objects_test
