/*
 * Gives the player tests a playable level and counts the events it raises. A test builds a chunk
 * with MakeChunkWith and passes it to Play, which completes the player template and the pool,
 * subscribes the counters, starts the game and then fills the pointers to the live player. From
 * there the test drives the player by touches or through the follower, steps time and reads
 * g_counts. The counters are global, so the constructor resets them and the destructor
 * unsubscribes the handlers.
 */
#pragma once
// A level with the real level manager whose player template carries the three player
// components, a weapon with a muzzle, and an object pool with paint bullets. Chunks are built in
// code; touches are injected through the engine's input.
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/splines/junction_node.h"
#include "engine/splines/spline_follower.h"
#include "game/level_mechanics/character/junction_switch.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_interaction_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"
#include "level_flow/level_flow_fixture.h"
#include "paintline_paths.h"
#include "pooling/pooling_manager.h"

namespace player_tests {

using Corvane::Game::LevelMechanics::Character::JunctionSwitch;
using Corvane::Game::LevelMechanics::Character::PlayerCharacterController;
using Corvane::Game::LevelMechanics::Character::PlayerInteractionController;
using Corvane::Game::LevelMechanics::Character::PlayerMovementController;
using engine::GameObject;
using engine::splines::SplineFollower;
using engine::splines::SplinePath;
using level_flow::CollectibleController;
using level_flow::EnemyTowerController;
using level_flow::EventsManager;

// Counts of the player events, filled by free handlers.
struct Counts {
    int nStarted = 0;
    int nStopped = 0;
    int nEnters = 0;
    int nExits = 0;
    int nShots = 0;
    int nShootsTower = 0;
    int nFails = 0;
    int nSwitches = 0;
    int nReachesMax = 0;
};
// Inline makes this one object shared by the test files that include the header. It is global
// because the static handlers have no fixture to write to.
inline Counts g_counts;

class PlayerTest : public level_flow::LevelFlowTest {
protected:
    PlayerTest() {
        // Clears what an earlier test in the same process has counted.
        g_counts = {};
        std::string error;
        // Layer names must be known before Play looks up the bullet layer.
        eng->layers().LoadFile(std::string(PAINTLINE_SOURCE_DIR) + "/content/layers.json", error);
    }
    ~PlayerTest() override {
        // The hub is null if no level was built. Unsubscribing comes before the engine is dropped,
        // while the hub can still be reached.
        if (hub)
            Unlisten();
        eng.reset();
    }

    // A chunk whose controller lists `paths`, built by `buildPaths` on the chunk root.
    template <class F>
    GameObject* MakeChunkWith(F&& buildPaths, int nTowers = 1) {
        GameObject* root = MakeTemplate("Chunk");
        root->AddComponent<level_flow::LevelController>()->fDangerInterval = 1000.0f;
        buildPaths(root);
        for (int i = 0; i < nTowers; ++i) {
            auto* tower = AddTower(root, "Tower" + std::to_string(i));
            // Towers stand 3 units apart along x at z = 40, so the third is at (6, 0, 40). A count
            // of 0 leaves the chunk without towers.
            tower->transform()->SetLocalPosition(engine::Vector3(3.0f * i, 0.0f, 40.0f));
        }
        return root;
    }

    // Lays out `chunk` with the player and a bullet pool, and starts the game.
    void Play(GameObject* chunk) {
        // Comes first because the code below extends the player template held by the manager; the
        // additions must be in place before the frames that create the player.
        BuildWithChunks({chunk});
        GameObject* tmpl = manager->ccPlayerPrefab.get();
        tmpl->AddComponent<PlayerCharacterController>();
        tmpl->AddComponent<PlayerMovementController>();
        tmpl->AddComponent<PlayerInteractionController>();
        GameObject* weapon = AddChild(tmpl, "Weapon");
        GameObject* muzzle = AddChild(weapon, "Muzzle");
        auto* character = tmpl->GetComponent<PlayerCharacterController>();
        character->trWeapon = weapon->transform();
        character->trWeaponMuzzle = muzzle->transform();

        GameObject* bullet = MakeTemplate("Bullet");
        bullet->SetLayer(eng->layers().NameToLayer("VFX-PlayerBullet"));
        auto* pool =
            eng->CreateGameObject("Pool")->AddComponent<Corvane::Pooling::PoolingManager>();
        Corvane::Pooling::PoolObject def;
        // Must be the same name as the layer set on the bullet template above.
        def.strLayerName = "VFX-PlayerBullet";
        def.goToBePooled.emplace_back(bullet);
        def.nCount = 8;
        pool->listObjectsToPool.push_back(def);

        Frames(4);
        // Subscribed after the layout frames, so events raised while the level is built are not
        // counted, but before StartGame, so those raised by the start are.
        Listen();
        motor->StartGame();
        Frames(1);
        player = manager->controller->GetPlayer();
        // A failed ASSERT leaves only Play, not the calling test, and the three pointers below
        // then stay null.
        ASSERT_NE(player, nullptr);
        movement = player->GetMovementController();
        interaction = player->GetInteractionController();
        follower = player->gameObject()->GetComponent<SplineFollower>();
    }

    void TapDown() {
        // The touch stays down until TapUp; the frame after it lets the game see the press.
        eng->input().Down(0, engine::Vector2(540.0f, 960.0f));
        Frames(1);
    }
    void TapUp() {
        eng->input().Up(0);
        Frames(1);
    }
    // Rounds to the nearest whole frame at 60 per second: 0.21 s gives 12.6 + 0.5, cut to 13
    // frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    static void OnStarted(PlayerCharacterController*) { ++g_counts.nStarted; }
    static void OnStopped(PlayerCharacterController*) { ++g_counts.nStopped; }
    static void OnEnters(EventsManager::DangerZoneTriggerController*) { ++g_counts.nEnters; }
    static void OnExits(EventsManager::DangerZoneTriggerController*) { ++g_counts.nExits; }
    static void OnShot(PlayerCharacterController*) { ++g_counts.nShots; }
    static void OnShootsTower(PlayerCharacterController*, EnemyTowerController*) {
        ++g_counts.nShootsTower;
    }
    static void OnFail(std::int32_t) { ++g_counts.nFails; }
    static void OnSwitched(PlayerCharacterController*, SplinePath*, SplinePath*) {
        ++g_counts.nSwitches;
    }
    static void OnReachesMax(PlayerCharacterController*) { ++g_counts.nReachesMax; }

    // Keep this list and Unlisten in step: a handler added only here would stay subscribed when
    // the fixture is torn down.
    void Listen() {
        hub->OnPlayerStartedMoving.Subscribe(&OnStarted);
        hub->OnPlayerStoppedMoving.Subscribe(&OnStopped);
        hub->OnPlayerEntersDangerZone.Subscribe(&OnEnters);
        hub->OnPlayerExitsDangerZone.Subscribe(&OnExits);
        hub->OnPlayerFiredShot.Subscribe(&OnShot);
        hub->OnPlayerShootsTower.Subscribe(&OnShootsTower);
        hub->OnLevelFail.Subscribe(&OnFail);
        hub->OnPlayerSwitchedSpline.Subscribe(&OnSwitched);
        hub->OnPlayerPaintStackCapacityReachesMax.Subscribe(&OnReachesMax);
    }
    void Unlisten() {
        hub->OnPlayerStartedMoving.Unsubscribe(&OnStarted);
        hub->OnPlayerStoppedMoving.Unsubscribe(&OnStopped);
        hub->OnPlayerEntersDangerZone.Unsubscribe(&OnEnters);
        hub->OnPlayerExitsDangerZone.Unsubscribe(&OnExits);
        hub->OnPlayerFiredShot.Unsubscribe(&OnShot);
        hub->OnPlayerShootsTower.Unsubscribe(&OnShootsTower);
        hub->OnLevelFail.Unsubscribe(&OnFail);
        hub->OnPlayerSwitchedSpline.Unsubscribe(&OnSwitched);
        hub->OnPlayerPaintStackCapacityReachesMax.Unsubscribe(&OnReachesMax);
    }

    // Not owned, and null until Play has finished. They point at the player in the level, not at
    // the template that Play extends.
    PlayerCharacterController* player = nullptr;
    PlayerMovementController* movement = nullptr;
    PlayerInteractionController* interaction = nullptr;
    SplineFollower* follower = nullptr;
};

}  // namespace player_tests
