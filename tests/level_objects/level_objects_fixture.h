#pragma once
// Scenes for the level-object suites: the game fixture's motor, statistics and gameplay hub, plus
// builders for towers and collectibles, and a hub listener that records tower deaths.
#include <memory>
#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/splines/spline_path.h"
#include "engine/splines/spline_positioner.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/collectible/collectible_controller.h"
#include "support/game_fixture.h"

namespace level_objects_test {

using Corvane::Game::LevelMechanics::Building::EnemyTowerController;
using Corvane::Game::LevelMechanics::Collectible::CollectibleController;

class LevelObjectsTest : public testing_support::GameTest {
protected:
    Corvane::Game::LevelManagement::EventsManager& hub() { return *levelManager->eventsManager; }

    // Counts OnEnemyTowerDie raises per tower.
    void ListenToDeaths() {
        hub().OnEnemyTowerDie.Subscribe(this->deathListener.get(), &DeathListener::OnDie);
    }

    // A tower whose liquid renderer is `height` units tall, started (one frame stepped).
    EnemyTowerController* MakeTower(int nHealth, float height = 2.0f) {
        engine::GameObject* go = eng->CreateGameObject("Tower");
        go->AddComponent<engine::CapsuleCollider>();
        auto* filter = go->AddComponent<engine::MeshFilter>();
        filter->mesh = std::make_shared<engine::Mesh>("tower");
        engine::MeshBuilder::Box(*filter->mesh, engine::Vector3(1.0f, height, 1.0f));
        auto* renderer = go->AddComponent<engine::MeshRenderer>();
        renderer->materials.push_back(std::make_shared<engine::Material>("PaintLiquid"));
        auto* tower = go->AddComponent<EnemyTowerController>();
        tower->nHealth = nHealth;
        Frames(1);
        return tower;
    }

    // A straight 10-unit path along +Z.
    engine::splines::SplinePath* MakePath(const char* name = "path") {
        auto* p = eng->CreateGameObject(name)->AddComponent<engine::splines::SplinePath>();
        p->type = engine::splines::SplineType::Linear;
        p->SetPoints(std::vector<engine::Vector3>{{0, 0, 0}, {0, 0, 10}});
        return p;
    }

    // A collectible on `path` at `fraction`, with a rigid body and a positioner, started.
    CollectibleController* MakeCollectible(engine::splines::SplinePath* path, double fraction,
                                           CollectibleController::CollectibleType type =
                                               CollectibleController::CollectibleType::Paint) {
        engine::GameObject* go = eng->CreateGameObject("Collectible");
        go->AddComponent<engine::Rigidbody>();
        auto* sp = go->AddComponent<engine::splines::SplinePositioner>();
        sp->SetPath(path);
        sp->SetFraction(fraction);
        auto* c = go->AddComponent<CollectibleController>();
        c->collectibleType = type;
        Frames(1);
        return c;
    }

    struct DeathListener : engine::Object {
        std::vector<EnemyTowerController*> deaths;
        void OnDie(EnemyTowerController* t) { deaths.push_back(t); }
    };
    std::unique_ptr<DeathListener> deathListener = std::make_unique<DeathListener>();
};

}  // namespace level_objects_test
