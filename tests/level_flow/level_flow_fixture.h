#pragma once
// A game scene with the real gameplay level manager, and level chunks built in code as templates
// kept outside the scene: a level controller on the root, paths with a danger channel, towers.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material_asset.h"
#include "engine/render/mesh_renderer.h"
#include "engine/splines/spline_mesh_generator.h"
#include "engine/splines/spline_path.h"
#include "engine/splines/spline_positioner.h"
#include "game/events/events_manager.h"
#include "game/level_data/level_data_so.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/level_manager.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/collectible/collectible_controller.h"
#include "support/game_fixture.h"

namespace level_flow {

using Corvane::Game::LevelManagement::EventsManager;
using Corvane::Game::LevelManagement::InstanceDatas;
using Corvane::Game::LevelManagement::LevelController;
using Corvane::Game::LevelManagement::LevelDataSO;
using Corvane::Game::LevelMechanics::Building::EnemyTowerController;
using Corvane::Game::LevelMechanics::Collectible::CollectibleController;
using engine::GameObject;
using engine::splines::SplineMeshGenerator;
using engine::splines::SplinePath;
using engine::splines::SplinePositioner;

// Opens the authored fields to the tests; a direct subclass still registers as the level manager.
class TestLevelManager : public Corvane::Game::LevelManagement::LevelManager {
    PL_COMPONENT(TestLevelManager, Corvane::Game::LevelManagement::LevelManager,
                 "Tests.LevelFlow.TestLevelManager")
    PL_RELAY_HOOKS(TestLevelManager)
public:
    using LevelManager::aLevelThemes;
    using LevelManager::amatGroundMaterials;
    using LevelManager::amatRoadMaterials;
    using LevelManager::ccPlayerPrefab;
    using LevelManager::ldCurrentLevelChunk;
    using LevelManager::listLevels;
    using LevelManager::matSkybox;
    using LevelManager::SetRandomLevelTheme;
    using LevelManager::trCollectiblePaintPrefab;
    using LevelManager::trLevelPlatformHolder;
};

class LevelFlowTest : public testing_support::GameTest {
protected:
    ~LevelFlowTest() override { eng.reset(); }

    // A template object kept outside the scene for the test's life.
    GameObject* MakeTemplate(const std::string& name) {
        templates.push_back(std::make_unique<GameObject>(name));
        return templates.back().get();
    }
    static GameObject* AddChild(GameObject* parent, const std::string& name) {
        return parent->AddChild(std::make_unique<GameObject>(name));
    }
    // A straight path of `length` along +z whose channel 1 is the danger stretch; its renderer
    // has `nMaterials` materials.
    static SplinePath* AddPath(GameObject* parent, const std::string& name, float length,
                               double clipFrom, double clipTo, int nMaterials = 3) {
        GameObject* go = AddChild(parent, name);
        auto* path = go->AddComponent<SplinePath>();
        path->SetPoints({engine::Vector3(0, 0, 0), engine::Vector3(0, 0, length)});
        auto* mesh = go->AddComponent<SplineMeshGenerator>();
        mesh->AddChannel("road", 0.0, 1.0);
        mesh->AddChannel("danger", clipFrom, clipTo);
        auto* renderer = go->AddComponent<engine::MeshRenderer>();
        for (int i = 0; i < nMaterials; ++i)
            renderer->materials.push_back(std::make_shared<engine::Material>());
        return path;
    }
    static EnemyTowerController* AddTower(GameObject* parent, const std::string& name) {
        return AddChild(parent, name)->AddComponent<EnemyTowerController>();
    }
    // A chunk template with its controller, one 10-unit path (danger 0.5..0.6) and `nTowers`
    // towers.
    GameObject* MakeChunk(const std::string& name, int nTowers = 1, bool bController = true,
                          bool bPath = true) {
        GameObject* root = MakeTemplate(name);
        if (bController)
            root->AddComponent<LevelController>();
        if (bPath)
            AddPath(root, "Path", 10.0f, 0.5, 0.6);
        for (int i = 0; i < nTowers; ++i)
            AddTower(root, "Tower" + std::to_string(i));
        return root;
    }
    LevelDataSO* MakeLevel(GameObject* chunk, const std::string& name) {
        assets.push_back(std::make_unique<LevelDataSO>());
        LevelDataSO* level = assets.back().get();
        level->SetName(name);
        level->trLevelChunkPrefab = chunk->transform();
        return level;
    }
    engine::MaterialAsset* MakeMaterial() {
        materials.push_back(std::make_unique<engine::MaterialAsset>());
        return materials.back().get();
    }

    // Motor, statistics, inventory and the level manager with a platform holder, a paint template
    // and a player template; `configure` authors the manager before the first frame launches.
    template <class F>
    void BuildWith(F&& configure) {
        AddMotor();
        AddStats();
        AddInventory();
        GameObject* go = eng->CreateGameObject("LevelManager");
        manager = go->AddComponent<TestLevelManager>();
        platform = eng->CreateGameObject("Platform");
        manager->trLevelPlatformHolder = platform->transform();
        GameObject* paint = MakeTemplate("CollectiblePaint");
        paint->AddComponent<CollectibleController>();
        manager->trCollectiblePaintPrefab = paint->transform();
        manager->ccPlayerPrefab = MakeTemplate("Player");
        hub = manager->eventsManager.get();
        datas = manager->datas.get();
        configure();
    }
    // One chunk per entry of `chunks`, listed in order.
    void BuildWithChunks(const std::vector<GameObject*>& chunks) {
        BuildWith([&] {
            for (std::size_t i = 0; i < chunks.size(); ++i)
                manager->listLevels.emplace_back(MakeLevel(chunks[i], "Level" + std::to_string(i)));
        });
    }
    // The chunk in play: the first child of the platform holder that is not being destroyed.
    GameObject* SpawnedChunk() const {
        for (engine::Transform* child : platform->transform()->children())
            if (!child->gameObject()->destroyRequested() && child->gameObject()->name() != "Player")
                return child->gameObject();
        return nullptr;
    }
    // Positioners of the paint row on a path object, in child order.
    static std::vector<SplinePositioner*> Row(const GameObject* pathObject) {
        std::vector<SplinePositioner*> out;
        for (const auto& child : pathObject->children())
            if (auto* p = child->GetComponent<SplinePositioner>())
                out.push_back(p);
        return out;
    }
    static void Kill(EnemyTowerController* tower) { tower->nDamage = tower->nHealth; }

    std::vector<std::unique_ptr<GameObject>> templates;
    std::vector<std::unique_ptr<LevelDataSO>> assets;
    std::vector<std::unique_ptr<engine::MaterialAsset>> materials;
    TestLevelManager* manager = nullptr;
    GameObject* platform = nullptr;
    EventsManager* hub = nullptr;
    InstanceDatas* datas = nullptr;
};

}  // namespace level_flow
