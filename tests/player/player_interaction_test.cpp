/*
 * Checks what the player does when the finger lifts beside a building: paint is spent on minions
 * sent against a tower, a new touch stops the spending, and a danger phase holds back shooting.
 * Each test first calls PlayWithMinions, which builds the pool, starts play and subscribes the
 * counter; AddFactory then places a unit relative to the player. Touches and elapsed frames drive
 * the rest. Results are read from the announcement counter, the loop flags, the paint stack and
 * the minions' targets.
 */
#include "engine/physics/sphere_collider.h"
#include "game/level_mechanics/building/minion_building_controller.h"
#include "game/level_mechanics/character/minion_character_controller.h"
#include "game/level_mechanics/character/minion_interaction_controller.h"
#include "game/level_mechanics/character/minion_movement_controller.h"
#include "player/player_fixture.h"

namespace player_tests {
namespace {

using Corvane::Game::LevelMechanics::Building::MinionBuildingController;
using Corvane::Game::LevelMechanics::Character::MinionCharacterController;
using Corvane::Game::LevelMechanics::Character::MinionMovementController;

// At namespace scope because the handler is a free function with no access to the fixture; the
// constructor zeroes it so one test's count never reaches the next.
int g_nProductionAnnouncements = 0;
void OnProduction(MinionBuildingController*) {
    ++g_nProductionAnnouncements;
}

class PlayerInteractionTest : public PlayerTest {
protected:
    PlayerInteractionTest() { g_nProductionAnnouncements = 0; }
    ~PlayerInteractionTest() override {
        // Unsubscribing takes the same function address that was subscribed. This body runs before
        // the base fixture is destroyed, so its members still exist.
        if (hub)
            hub->OnPlayerInteractsWithsProductionUnit.Unsubscribe(&OnProduction);
    }
    // A long path without danger and a minion pool of `nMinions`.
    void PlayWithMinions(int nMinions) {
        GameObject* minion = MakeTemplate("Minion");
        minion->SetLayer(eng->layers().NameToLayer("Minion"));
        minion->AddComponent<MinionCharacterController>();
        minion->AddComponent<MinionMovementController>();
        auto* pool =
            eng->CreateGameObject("MinionPool")->AddComponent<Corvane::Pooling::PoolingManager>();
        Corvane::Pooling::PoolObject def;
        def.strLayerName = "Minion";
        def.goToBePooled.emplace_back(minion);
        def.nCount = nMinions;
        pool->listObjectsToPool.push_back(def);
        minionPool = pool;
        Play(MakeChunkWith([&](GameObject* root) { AddPath(root, "Path", 100.0f, 0.9, 0.95); }));
        // Subscribed after Play, so the count covers only what the test itself triggers.
        hub->OnPlayerInteractsWithsProductionUnit.Subscribe(&OnProduction);
    }
    // A production unit `fDistance` units beside the player.
    void AddFactory(float fDistance) {
        GameObject* go = eng->CreateGameObject("Factory");
        go->SetLayer(eng->layers().NameToLayer("ProductionUnit"));
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        go->AddComponent<MinionBuildingController>();
        // Offset along x only. With the 0.5 radius, a distance of 0.5 puts the player's position
        // on the sphere's edge, while 3.0 leaves a gap of 2.5.
        go->transform()->SetPosition(player->transform()->position() +
                                     engine::Vector3(fDistance, 0.0f, 0.0f));
        Frames(1);
    }
    // Counts the pooled minions that hold a target at this moment, not a running total; empty
    // references and objects without a movement controller are skipped.
    int MinionsSent() const {
        int n = 0;
        for (const auto& ref : minionPool->listPooledObjects)
            if (GameObject* go = ref.get())
                if (auto* m = go->GetComponent<MinionMovementController>())
                    n += m->GetTargetTower() != nullptr;
        return n;
    }
    // Not owned here. Null until PlayWithMinions runs, and MinionsSent dereferences it unchecked.
    Corvane::Pooling::PoolingManager* minionPool = nullptr;
};

TEST_F(PlayerInteractionTest, StandingOnAProductionUnitSpendsEachUnitOnAMinion) {
    PlayWithMinions(6);
    AddFactory(0.5f);
    player->SetPaintStack(3);
    TapDown();
    TapUp();
    EXPECT_FALSE(movement->IsMoving());
    EXPECT_EQ(g_nProductionAnnouncements, 1);
    EXPECT_FALSE(interaction->IsInteractionLoopRunning());
    Seconds(1.0f);
    // The pool holds 6, so the 3 units of paint are the limit, not the pool.
    EXPECT_EQ(MinionsSent(), 3);
    EXPECT_EQ(player->GetPaintStack(), 0);
    EXPECT_FALSE(interaction->IsMinionSpawnLoopRunning());
}

TEST_F(PlayerInteractionTest, ATouchStopsSpawningAndLiftingAgainAnnouncesAgain) {
    PlayWithMinions(6);
    AddFactory(0.0f);
    player->SetPaintStack(5);
    TapDown();
    TapUp();
    ASSERT_TRUE(interaction->IsMinionSpawnLoopRunning());
    eng->input().Down(0, engine::Vector2(540.0f, 960.0f));
    Frames(1);
    EXPECT_FALSE(interaction->IsMinionSpawnLoopRunning());
    const int nPaint = player->GetPaintStack();
    // Paint left over proves the touch ended the loop, not an empty stack.
    EXPECT_GT(nPaint, 0);
    TapUp();
    EXPECT_EQ(g_nProductionAnnouncements, 2);
    Seconds(1.0f);
    EXPECT_EQ(player->GetPaintStack(), 0);
    // Minions from before and after the interruption add up to the 5 units: none lost, none paid
    // twice.
    EXPECT_EQ(MinionsSent(), 5);
}

TEST_F(PlayerInteractionTest, NoBuildingInReachKeepsProbingUntilTheNextTouch) {
    PlayWithMinions(1);
    AddFactory(3.0f);
    player->SetPaintStack(3);
    TapDown();
    TapUp();
    Frames(10);
    EXPECT_EQ(g_nProductionAnnouncements, 0);
    EXPECT_TRUE(interaction->IsInteractionLoopRunning());
    TapDown();
    EXPECT_FALSE(interaction->IsInteractionLoopRunning());
}

TEST_F(PlayerInteractionTest, NoLivingTowerMeansNoMinion) {
    PlayWithMinions(3);
    Kill(manager->controller->listEnemyTowers[0].get());
    AddFactory(0.0f);
    player->SetPaintStack(3);
    TapDown();
    TapUp();
    Seconds(0.5f);
    EXPECT_EQ(g_nProductionAnnouncements, 1);
    EXPECT_EQ(MinionsSent(), 0);
    // The building is still announced, but without a target no paint is spent.
    EXPECT_EQ(player->GetPaintStack(), 3);
}

TEST_F(PlayerInteractionTest, ADangerPhaseHoldsFireAndItsEndResumesIt) {
    PlayWithMinions(1);
    player->SetPaintStack(5);
    interaction->bIsPlayerInDangerZone = true;
    hub->DangerStarted(manager->controller.get());
    EXPECT_TRUE(interaction->bIsDanger);
    EXPECT_FALSE(interaction->IsShootingLoopRunning());
    TapUp();  // inside the zone during danger: the loop stays off
    EXPECT_FALSE(interaction->IsShootingLoopRunning());
    // Longer than the 0.21 seconds that later suffice for a shot, so zero here means fire is
    // really held.
    Seconds(0.5f);
    EXPECT_EQ(g_counts.nShots, 0);
    hub->DangerPassed(manager->controller.get());
    EXPECT_FALSE(interaction->bIsDanger);
    EXPECT_TRUE(interaction->IsShootingLoopRunning());
    Seconds(0.21f);
    EXPECT_EQ(g_counts.nShots, 1);
}

}  // namespace
}  // namespace player_tests
