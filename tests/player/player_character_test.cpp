/*
 * Checks the player's paint, health, body size and shooting by setting stats directly or raising
 * hub events, then reading the player and the global event counters. PlayInDanger starts a level
 * whose path crosses a danger stretch, and must run first because it fills the player, follower
 * and interaction pointers that the tests use. Shooting is driven by moving the follower in and
 * out of that stretch, while damage and pickups skip the physics and go straight through the hub.
 */
#include <cmath>

#include "engine/core/transform.h"
#include "player/player_fixture.h"

namespace player_tests {
namespace {

class PlayerCharacterTest : public PlayerTest {
protected:
    // A 100-unit path with a danger stretch over [0.2, 0.5]; towers ahead.
    void PlayInDanger(int nTowers = 1) {
        // On this path the danger stretch runs from 20 to 50 units, so fraction 0.1 lies before it
        // and 0.3 inside it.
        Play(MakeChunkWith([&](GameObject* root) { AddPath(root, "Path", 100.0f, 0.2, 0.5); },
                           nTowers));
    }
    // Raises the damage event itself, so no enemy bullet has to fly and the effect can be checked
    // without stepping a frame.
    void Hit() { hub->PlayerGotDamageAtPoint(player, engine::Vector3(1.0f, 2.0f, 3.0f)); }
    float Scale() const { return player->transform()->localScale().x; }
};

TEST_F(PlayerCharacterTest, AFreshPlayerHasTheCapacityOfItsUpgradeAndAHiddenWeapon) {
    PlayInDanger();
    EXPECT_EQ(player->GetPaintStackCapacity(), 21);
    EXPECT_EQ(player->GetPaintStack(), 0);
    EXPECT_EQ(manager->controller->GetPlayer(), player);
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FLOAT_EQ(player->trWeapon->localScale().x, 0.0f);

    // The stored level is written before the event is raised, so the preference and the event
    // argument agree on level 5.
    engine::PlayerPrefs::SetInt("PlayerCapacityLevel", 5);
    hub->PlayerCapacityUpgrade(5, 2000);
    EXPECT_EQ(player->GetPaintStackCapacity(), 25);
}

TEST_F(PlayerCharacterTest, StatsClampAtZeroAndFreezeOnceDead) {
    PlayInDanger();
    player->SetPaintStack(-4);
    EXPECT_EQ(player->GetPaintStack(), 0);
    player->IncreasePaintStack(3);
    // 3 - 5 would be -2, so the clamp has to apply to increases as well as to direct sets.
    player->IncreasePaintStack(-5);
    EXPECT_EQ(player->GetPaintStack(), 0);
    player->SetPaintStack(2);
    player->SetDamage(100);
    EXPECT_TRUE(player->IsDead());
    EXPECT_EQ(g_counts.nFails, 1);
    // A dead player ignores changes to paint, capacity and damage, so the values from before death
    // stay.
    player->SetPaintStack(9);
    player->SetPaintStackCapacity(50);
    player->IncreaseDamage(5);
    EXPECT_EQ(player->GetPaintStack(), 2);
    EXPECT_EQ(player->GetPaintStackCapacity(), 21);
    EXPECT_EQ(player->GetDamage(), 100);
    // Health is not frozen by death: raising it to 200 against 100 damage leaves 100 and makes the
    // player alive again.
    player->SetHealth(200);
    EXPECT_FALSE(player->IsDead());
    EXPECT_EQ(player->GetRemainingHealth(), 100);
}

TEST_F(PlayerCharacterTest, BodyScaleFollowsThePaintStack) {
    PlayInDanger();
    struct Case {
        int nPaint;
        float fScale;
    };
    // The scale is paint / capacity + 1, so 10 of 21 gives 1.476 and a full stack gives 2. Ending
    // with 0 also covers shrinking back.
    for (const Case c : {Case{10, 10.0f / 21.0f + 1.0f}, Case{21, 2.0f}, Case{0, 1.0f}}) {
        player->SetPaintStack(c.nPaint);
        player->UpdateBodySize(false);
        Seconds(0.3f);
        EXPECT_NEAR(Scale(), c.fScale, 1e-4) << c.nPaint;
    }
}

TEST_F(PlayerCharacterTest, ShotsEveryFifthOfASecondSpendPaintAndHitTheTower) {
    PlayInDanger();
    auto* tower = manager->controller->listEnemyTowers[0].get();
    // Entering with an empty stack holds fire, and paint picked up inside does not start it.
    follower->SetFraction(0.3);
    Frames(1);
    ASSERT_TRUE(interaction->bIsPlayerInDangerZone);
    EXPECT_FALSE(interaction->IsShootingLoopRunning());
    player->SetPaintStack(3);
    Seconds(0.5f);
    EXPECT_EQ(g_counts.nShots, 0);
    // Leaving and entering again with paint starts the loop.
    follower->SetFraction(0.1);
    Frames(1);
    follower->SetFraction(0.3);
    Frames(1);
    ASSERT_TRUE(interaction->IsShootingLoopRunning());
    EXPECT_EQ(g_counts.nShots, 0);
    // The first shot comes one interval after entry, not on it. 0.21 s rounds to 13 frames and the
    // later steps to 12 each, so checks fall at frames 13, 25 and 37, just after shots due at 12,
    // 24 and 36.
    Seconds(0.21f);
    EXPECT_EQ(g_counts.nShots, 1);
    EXPECT_EQ(player->GetPaintStack(), 2);
    Seconds(0.2f);
    EXPECT_EQ(g_counts.nShots, 2);
    Seconds(0.2f);
    EXPECT_EQ(g_counts.nShots, 3);
    EXPECT_EQ(player->GetPaintStack(), 0);
    Seconds(0.5f);
    // Out of paint the loop ends; the bullets have landed by now.
    EXPECT_EQ(g_counts.nShots, 3);
    EXPECT_FALSE(interaction->IsShootingLoopRunning());
    EXPECT_EQ(g_counts.nShootsTower, 3);
    EXPECT_GT(tower->nDamage, 0);
}

TEST_F(PlayerCharacterTest, AShotWithNoLivingTowerStillCostsPaint) {
    PlayInDanger();
    Kill(manager->controller->listEnemyTowers[0].get());
    player->SetPaintStack(2);
    // Raising the event directly needs no running loop; the cost of 1 paint belongs to the shot
    // event, not to finding a target.
    hub->PlayerFiredShot(player);
    EXPECT_EQ(player->GetPaintStack(), 1);
    Seconds(1.0f);
    EXPECT_EQ(g_counts.nShootsTower, 0);
}

TEST_F(PlayerCharacterTest, HitsTakePaintThenFailTheLevelOnAnEmptyStack) {
    PlayInDanger();
    player->SetPaintStack(1);
    Hit();
    EXPECT_EQ(player->GetPaintStack(), 0);
    EXPECT_EQ(g_counts.nFails, 0);
    // The stack reached 0 with the first hit without failing; only a hit that finds it already
    // empty ends the level.
    Hit();
    EXPECT_EQ(g_counts.nFails, 1);
}

// A run that has already ended is not failed again by late bullets; the paint is still taken.
TEST_F(PlayerCharacterTest, HitsAfterTheRunEndedNeverFailItAgain) {
    PlayInDanger();
    datas->bIsLevelFinished = true;
    player->SetPaintStack(1);
    Hit();
    EXPECT_EQ(player->GetPaintStack(), 0);
    Hit();
    Hit();
    EXPECT_EQ(g_counts.nFails, 0);
    // Death through the damage stat fails a running level, as the clamp test shows, so this second
    // route has to respect the finished flag too.
    player->SetDamage(player->GetHealth());
    EXPECT_EQ(g_counts.nFails, 0);
}

TEST_F(PlayerCharacterTest, AFailedRunIsFailedOnlyOnce) {
    PlayInDanger();
    // A fresh player has no paint, so the first hit already fails the level.
    Hit();
    ASSERT_EQ(g_counts.nFails, 1);
    ASSERT_TRUE(datas->bIsLevelFinished);
    Hit();
    EXPECT_EQ(g_counts.nFails, 1);
}

TEST_F(PlayerCharacterTest, PickingUpToCapacityRaisesReachesMax) {
    PlayInDanger();
    GameObject* paint = MakeTemplate("Paint");
    auto* collectible = paint->AddComponent<CollectibleController>();
    player->SetPaintStack(19);
    hub->CollectibleGrabbed(collectible);
    EXPECT_EQ(player->GetPaintStack(), 20);
    EXPECT_EQ(g_counts.nReachesMax, 0);
    hub->CollectibleGrabbed(collectible);
    EXPECT_EQ(player->GetPaintStack(), 21);
    EXPECT_EQ(g_counts.nReachesMax, 1);
    // No call to UpdateBodySize is made here: the pickup itself must start the growth to 21 / 21 +
    // 1 = 2.
    Seconds(0.3f);
    EXPECT_NEAR(Scale(), 2.0f, 1e-4);
    // The same object is turned into money to show that the type alone decides whether paint is
    // added.
    collectible->collectibleType = CollectibleController::CollectibleType::Money;
    player->SetPaintStack(3);
    hub->CollectibleGrabbed(collectible);
    EXPECT_EQ(player->GetPaintStack(), 3);
}

}  // namespace
}  // namespace player_tests
