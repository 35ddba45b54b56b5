// The content that ships: the game scene and every level chunk, checked for what the level code
// needs from them, then played through the real scene far enough to see each chunk spawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/layout_rules.h"
#include "engine/content/asset_database.h"
#include "engine/content/scene_load.h"
#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/splines/junction_node.h"
#include "engine/splines/spline_mesh_generator.h"
#include "engine/splines/spline_path.h"
#include "engine/splines/spline_positioner.h"
#include "framework/game/motor.h"
#include "game/level_data/level_data_so.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/level_manager.h"
#include "game/level_management/spline_controller.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/building/minion_building_controller.h"
#include "game/level_mechanics/building/upgrade_building_controller.h"
#include "game/level_mechanics/character/enemy_character_controller.h"
#include "game/level_mechanics/character/junction_switch.h"
#include "game/level_mechanics/collectible/collectible_controller.h"
#include "paintline_paths.h"
#include "support/game_fixture.h"

namespace {

using Corvane::Game::LevelManagement::LevelController;
using Corvane::Game::LevelManagement::LevelDataSO;
using Corvane::Game::LevelManagement::LevelManager;
using Corvane::Game::LevelManagement::SplineController;
using Corvane::Game::LevelMechanics::Building::EnemyTowerController;
using Corvane::Game::LevelMechanics::Building::MinionBuildingController;
using Corvane::Game::LevelMechanics::Building::UpgradeBuildingController;
using Corvane::Game::LevelMechanics::Character::EnemyCharacterController;
using Corvane::Game::LevelMechanics::Character::JunctionSwitch;
using Corvane::Game::LevelMechanics::Collectible::CollectibleController;
using engine::splines::JunctionNode;
using engine::splines::SplineMeshGenerator;
using engine::splines::SplinePath;
using engine::splines::SplinePositioner;

// Every level data file shipped, in name order ("levels/level_01.json", ...).
std::vector<std::string> ShippedLevels() {
    std::vector<std::string> out;
    // Levels are named relative to the content folder, the same form that Load takes here and that
    // PathOf gives back in the spawn test. The iterator does not go into subfolders, and it throws
    // if the folder does not exist.
    const std::filesystem::path dir = std::filesystem::path(PAINTLINE_CONTENT_DIR) / "levels";
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".json")
            out.push_back("levels/" + e.path().filename().string());
    // Directory order is unspecified, so the sort is what makes index n stand for level n + 1 in
    // the tests below. It compares text, not numbers, so the numbers in file names need equal
    // width: "level_10" sorts before "level_2" but after "level_02".
    std::sort(out.begin(), out.end());
    return out;
}

// The danger stretch is read from channel 1 of the mesh generator on the path's own object. The
// result is null when there is no generator or it has fewer than two channels.
const engine::splines::SplineMeshChannel* DangerChannel(const SplinePath& path) {
    const auto* gen = path.gameObject()->GetComponent<SplineMeshGenerator>();
    return gen && gen->channelCount() >= 2 ? gen->GetChannel(1) : nullptr;
}

// What a level asks of the player, summed over its chunk.
struct Difficulty {
    std::size_t sections = 0;
    std::size_t towers = 0;
    // Summed in 64 bits, wider than a single tower's count needs, so that adding up a whole chunk
    // has room.
    std::int64_t health = 0;
    std::size_t enemies = 0;
    float calm = 0.0f;    // fDangerInterval
    float danger = 0.0f;  // fDangerDuration
};

// Offers two views of a level: Chunk and Measure read the prefab as loaded, without a scene, while
// PlayLevel runs the game scene and leaves the spawned level in manager and controller.
class ShippedContent : public testing_support::GameTest {
protected:
    // Looked up from eng on each call and not cached, because the spawn test replaces the engine
    // for every level and a kept reference would belong to the old one.
    engine::AssetDatabase& db() { return engine::AssetDatabase::Of(*eng); }

    // Gives the object of the loaded prefab itself, not a copy, so tests should treat it as
    // read-only. A failed load is reported here with its reason; a level without a chunk just
    // gives null, so callers assert on the result before they use it.
    engine::GameObject* Chunk(const std::string& level) {
        engine::LoadError error;
        auto* data = db().Load<LevelDataSO>(level, &error);
        EXPECT_NE(data, nullptr) << error.ToString();
        if (!data || !data->trLevelChunkPrefab)
            return nullptr;
        return data->trLevelChunkPrefab->gameObject();
    }

    // Collects by component type over the whole hierarchy, so towers and enemies count wherever
    // they sit in the chunk. The chunk's root object must carry the LevelController, since the two
    // danger times are read from it directly.
    Difficulty Measure(engine::GameObject* chunk) {
        Difficulty d;
        std::vector<SplineController*> sections;
        std::vector<EnemyTowerController*> towers;
        std::vector<EnemyCharacterController*> enemies;
        chunk->GetComponentsInChildren(sections);
        chunk->GetComponentsInChildren(towers);
        chunk->GetComponentsInChildren(enemies);
        d.sections = sections.size();
        d.towers = towers.size();
        for (const EnemyTowerController* t : towers)
            d.health += t->nHealth;
        d.enemies = enemies.size();
        const auto* controller = chunk->GetComponent<LevelController>();
        d.calm = controller->fDangerInterval;
        d.danger = controller->fDangerDuration;
        return d;
    }

    engine::GameObject* Root(const std::string& name) const {
        for (const auto& r : eng->roots())
            if (r->name() == name)
                return r.get();
        return nullptr;
    }

    // The game scene from the real content folder, stepped until the level is laid out.
    void PlayLevel(int level) {
        // The level to play follows from the last finished one: PlayLevel(2) stores 1, and
        // PlayLevel(1) stores 0 as for a new player. It has to be stored before the scene loads,
        // because the level is chosen during the frames that follow.
        engine::PlayerPrefs::SetInt("Stats_MaxFinishedLevel", level - 1);
        engine::LoadError error;
        // A failed ASSERT leaves just this helper, not the test that called it. Callers therefore
        // check HasFatalFailure before they touch manager or controller.
        ASSERT_TRUE(engine::LoadScene(*eng, "scenes/game.json", &error)) << error.ToString();
        Frames(6);
        auto* lm = Motor::Instance()->LevelManager<LevelManager>();
        ASSERT_NE(lm, nullptr);
        manager = lm;
        ASSERT_TRUE(lm->controller) << "no level controller after the spawn";
        controller = lm->controller.get();
    }

    // Relies on log.lines and log.levels running in parallel, one level per line at the same
    // index. Anything at Error or above counts; warnings do not.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < log.lines.size(); ++i)
            if (log.levels[i] >= engine::LogLevel::Error)
                out.push_back(log.lines[i]);
        return out;
    }

    // Both point into the engine that PlayLevel last ran and are not owned here. Replacing eng
    // leaves them stale until the next PlayLevel sets them again.
    LevelManager* manager = nullptr;
    LevelController* controller = nullptr;
};

TEST_F(ShippedContent, GameSceneHoldsTheManagersInCreationOrder) {
    // The roots are taken over by the test and looked at as loaded; no frame is stepped, so the
    // checks see the order written in the scene file.
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    engine::SceneLoad load = engine::SceneLoad::File(*eng, "scenes/game.json");
    ASSERT_TRUE(load.Finish()) << load.error().ToString();
    roots = load.TakeRoots();
    // Position of the first root object that carries the type, or -1 if none does. Comparing two
    // positions compares creation order.
    auto index = [&](const engine::TypeInfo& type) -> int {
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i]->GetComponent(type))
                return static_cast<int>(i);
        return -1;
    };
    // The UI canvas and manager come first, so that the manager hears the motor's
    // BeforeGameInitialize; then State before the motor, on one object ahead of the managers.
    const int motorAt = index(*engine::TypeInfo::Find("Corvane.Framework.Game.Motor"));
    ASSERT_GE(motorAt, 0);
    EXPECT_LT(index(*engine::TypeInfo::Find("Corvane.Game.UI.UIManager")), motorAt);
    EXPECT_LT(index(*engine::TypeInfo::Find("engine.ui.Canvas")), motorAt);
    EXPECT_GT(index(LevelManager::StaticType()), motorAt);
    // Order within one object matters as well: component 0 has to be State and component 1 the
    // Motor.
    const auto& motorParts = roots.at(static_cast<std::size_t>(motorAt))->components();
    ASSERT_GE(motorParts.size(), 2u);
    EXPECT_EQ(motorParts[0]->GetType().name, "Corvane.Framework.Game.State");
    EXPECT_EQ(motorParts[1]->GetType().name, "Corvane.Framework.Game.Motor");

    const int analytics = index(*engine::TypeInfo::Find("Corvane.Analytics.AnalyticsVeyra"));
    ASSERT_GE(analytics, 0);
    for (const char* manager :
         {"Corvane.Game.LevelManagement.LevelManager", "Corvane.Game.Storage.InventoryManager",
          "Corvane.Game.Storage.PlayerStatsManager", "Corvane.Pooling.PoolingManager",
          "Corvane.Game.Utility.Auxiliary.HapticsHelper"}) {
        SCOPED_TRACE(manager);
        const int at = index(*engine::TypeInfo::Find(manager));
        // Has to come before the comparison: a missing manager gives -1, which would pass as
        // "ahead of analytics".
        ASSERT_GE(at, 0);
        EXPECT_LT(at, analytics);
    }
    // Equality is allowed, so both analytics components may share one root object.
    EXPECT_GE(index(*engine::TypeInfo::Find("Corvane.Analytics.AnalyticsSocial")), analytics);

    const int camera = index(engine::Camera::StaticType());
    ASSERT_GE(camera, 0);
    EXPECT_EQ(roots[camera]->tag(), "MainCamera");
    ASSERT_GE(index(engine::Light::StaticType()), 0);

    auto* lm = roots[index(LevelManager::StaticType())]->GetComponent<LevelManager>();
    std::vector<std::string> shipped;
    for (const auto& level : ShippedLevels())
        shipped.push_back(level);
    ASSERT_GE(shipped.size(), 6u);
    // Every shipped level is in the list, in file order (a file is loaded once, so the asset the
    // scene names is the one loaded here).
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        // Level numbers start at 1, so the file at index 0 must be number 1, index 1 number 2, and
        // so on.
        auto* level = db().Load<LevelDataSO>(shipped[i]);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(lm->GetLevelNumber(level), static_cast<std::int32_t>(i) + 1) << shipped[i];
    }
}

// The layout rules (app/layout_rules.h, the ones `paintline --check-content` applies): what the
// level code looks up, towers in reach and off the road, units outside the stretches, stretches
// crossable in one calm, junctions that lead on, enemies that guard only their own section.
TEST_F(ShippedContent, EveryChunkKeepsTheLayoutRules) {
    const auto levels = ShippedLevels();
    ASSERT_GE(levels.size(), 30u);
    for (std::size_t n = 0; n < levels.size(); ++n) {
        SCOPED_TRACE(levels[n]);
        engine::GameObject* chunk = Chunk(levels[n]);
        ASSERT_NE(chunk, nullptr);
        // Every problem becomes its own non-fatal failure, so one run lists all broken rules of
        // all levels, each under its file name from the trace.
        for (const app::LayoutProblem& p : app::CheckChunkLayout(*chunk))
            ADD_FAILURE() << p.object << ": " << p.field << ": " << p.message;
        std::vector<SplineController*> sections;
        chunk->GetComponentsInChildren(sections);
        // The first level is one loop; every later one has sections joined by junctions.
        if (n == 0)
            EXPECT_EQ(sections.size(), 1u);
        else
            EXPECT_GE(sections.size(), 2u);
    }
}

TEST_F(ShippedContent, DifficultyRisesWithTheLevelNumber) {
    const auto levels = ShippedLevels();
    ASSERT_GE(levels.size(), 6u);
    std::vector<Difficulty> d;
    for (const auto& level : levels) {
        engine::GameObject* chunk = Chunk(level);
        ASSERT_NE(chunk, nullptr) << level;
        d.push_back(Measure(chunk));
    }
    std::size_t multiSection = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (d[i].sections >= 2)
            ++multiSection;
        // The first level has no predecessor to compare with, but its sections have already been
        // counted above.
        if (i == 0)
            continue;
        SCOPED_TRACE(levels[i]);
        // Single measures may stay level from one chunk to the next but not ease off. Calm runs
        // the other way round: a shorter interval between dangers is harder, so it may only
        // shrink.
        EXPECT_GE(d[i].towers, d[i - 1].towers);
        EXPECT_GE(d[i].health, d[i - 1].health);
        EXPECT_GE(d[i].enemies, d[i - 1].enemies);
        EXPECT_LE(d[i].calm, d[i - 1].calm);
        EXPECT_GE(d[i].danger, d[i - 1].danger);
        // Each level asks for more in at least one of them.
        EXPECT_TRUE(d[i].towers > d[i - 1].towers || d[i].health > d[i - 1].health ||
                    d[i].enemies > d[i - 1].enemies || d[i].calm < d[i - 1].calm);
    }
    EXPECT_GE(multiSection, 3u);
    // Indexes 2 and 1 are levels 3 and 2, so junctions must appear right after the first level.
    // The size check at the top keeps both indexes in range.
    EXPECT_GE(d[2].sections, 2u);
    EXPECT_GE(d[1].sections, 2u);
}

TEST_F(ShippedContent, EachLevelSpawnsFromTheGameSceneWithoutErrors) {
    const auto levels = ShippedLevels();
    for (std::size_t n = 0; n < levels.size(); ++n) {
        SCOPED_TRACE(levels[n]);
        // Each level starts from a fresh engine, an empty preference store and a cleared log, so
        // neither progress nor errors leak from the level before. The new store must be set before
        // PlayLevel, which writes the finished level into it.
        eng = std::make_unique<engine::Engine>();
        prefs = engine::Prefs::InMemory();
        engine::PlayerPrefs::SetStore(prefs.get());
        log.Clear();
        PlayLevel(static_cast<int>(n) + 1);
        if (HasFatalFailure())
            return;
        // The text after << is evaluated just when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(Errors().empty()) << Errors().front();
        std::string path;
        ASSERT_TRUE(db().PathOf(controller->level.get(), path));
        EXPECT_EQ(path, levels[n]);
        ASSERT_FALSE(controller->aSplines.empty());
        SplinePath* first = controller->aSplines[0].get();
        std::vector<CollectibleController*> paint;
        first->gameObject()->GetComponentsInChildren(paint, true);
        EXPECT_GT(paint.size(), 10u);
        const auto* danger = DangerChannel(*first);
        for (CollectibleController* c : paint) {
            auto* p = c->gameObject()->GetComponent<SplinePositioner>();
            ASSERT_NE(p, nullptr);
            // Paint must lie strictly outside the danger stretch, in fractions of the path. With a
            // clip from 0.4 to 0.6, paint at 0.3 passes, while 0.5 and the edge 0.4 itself fail.
            EXPECT_TRUE(p->fraction < danger->clipFrom || p->fraction > danger->clipTo);
        }
    }
}

TEST_F(ShippedContent, FirstSectionsTowersOpenTheJunctionAndTheLastTowerFinishesTheLevel) {
    // Level 2 is the earliest with more than one section, as the layout test requires, so it is
    // the first with a junction to open.
    PlayLevel(2);
    if (HasFatalFailure())
        return;
    std::vector<SplineController*> sections;
    controller->gameObject()->GetComponentsInChildren(sections);
    ASSERT_GE(sections.size(), 2u);
    JunctionSwitch* js = sections[0]->junctionToActivate.get();
    ASSERT_NE(js, nullptr);
    for (const auto& bridge : js->bridges)
        EXPECT_FALSE(bridge.active);
    // One hit worth a tower's full health kills it. The bridges are checked straight afterwards
    // with no frame in between, so the junction must open within the last killing call.
    for (const auto& t : sections[0]->listEnemyTowers)
        t->SetDamage(t->nHealth);
    for (const auto& bridge : js->bridges)
        EXPECT_TRUE(bridge.active);

    auto* run = manager->datas.get();
    ASSERT_NE(run, nullptr);
    // Clearing the first section must not finish the level while towers elsewhere still stand.
    EXPECT_FALSE(run->bIsLevelFinished);
    // Covers the level's whole tower list; those already destroyed are skipped so that they are
    // not hit twice.
    for (const auto& t : controller->listEnemyTowers)
        if (!t->IsDead())
            t->SetDamage(t->nHealth);
    EXPECT_TRUE(run->bIsLevelFinished);
    EXPECT_EQ(controller->GetAliveEnemyTowersCount(), 0);
}

}  // namespace
