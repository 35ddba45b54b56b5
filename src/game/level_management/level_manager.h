#pragma once
// The game's level manager: turns the motor's lifecycle into gameplay. Each launch it picks the
// chunk for the level number, colours the level with a random theme, spawns chunk, player and a
// row of paint over three frames, and it sells the four player upgrades for coins. It carries the
// scene's one gameplay hub and the run data on its own object, where framework code finds them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/material_asset.h"
#include "framework/level/level_manager.h"
#include "game/events/level_in_play.h"
#include "game/level_data/level_data_so.h"

namespace engine::splines {
class SplinePath;
}
namespace Corvane::Game::LevelMechanics::Character {
class PlayerCharacterController;
}

namespace Corvane::Game::LevelManagement {

class EventsManager;
class InstanceDatas;
class LevelController;

class LevelManager : public Framework::Level::LevelManager, public LevelInPlay {
    PL_COMPONENT(LevelManager, Framework::Level::LevelManager,
                 "Corvane.Game.LevelManagement.LevelManager")
    PL_RELAY_HOOKS(LevelManager)
    PL_FIELDS(LevelManager, PL_FIELD(listLevels), PL_FIELD(ccPlayerPrefab),
              PL_FIELD(trCollectiblePaintPrefab), PL_FIELD(matSkybox),
              PL_FIELD(amatGroundMaterials), PL_FIELD(amatRoadMaterials))
public:
    // A level list with no entry or a null one cannot be played.
    bool CheckAuthored(std::string& field, std::string& why) const override;
    using PlayerCharacterController = LevelMechanics::Character::PlayerCharacterController;
    using SplineComputer = engine::splines::SplinePath;

    engine::Ref<EventsManager> eventsManager;
    // The controller on the root of the chunk in play; replaced by every level initialisation.
    engine::Ref<LevelController> controller;
    engine::Ref<InstanceDatas> datas;

    void SetCurrentLevelChunk(LevelDataSO* level) { ldCurrentLevelChunk = level; }
    LevelDataSO* GetCurrentLevelChunk() const { return ldCurrentLevelChunk.get(); }
    // 1-based position in the level list, -1 when absent.
    std::int32_t GetLevelNumber(const LevelDataSO* level) const;
    // The authored level list, in play order (content checks read it).
    const std::vector<engine::Ref<LevelDataSO>>& GetLevels() const { return listLevels; }

    // Save-data hooks of a level; the level flow calls none of them.
    bool IsLevelSaveDataExists(const LevelDataSO* level) const;
    bool LoadLevelSaveData(const LevelDataSO* level, engine::Transform* trLevelChunk);
    void LoadLevelMetaData(const LevelDataSO* level);
    void SaveLevelMetaData(const LevelDataSO* level);
    void SaveLevelsProgression();
    void InitLevelObjects(engine::Transform* /*trLevelChunk*/) {}
    void ClearDefaultLevelObjects() {}

    // The level in play, as the mechanics see it: the run data and the controller's members.
    Framework::Level::InstanceDatas* RunData() const override;
    const engine::Ref<PlayerCharacterController>* LevelPlayer() const override;
    const std::vector<engine::Ref<EnemyTowerController>>* LevelEnemyTowers() const override;
    const std::vector<engine::Ref<SplineComputer>>* LevelSplines() const override;
    void SetLevelPlayer(PlayerCharacterController* player) override;

    // True once the level launched last is laid out whole: chunk, player and first row of paint
    // (the spawn takes a few frames). What it spawned starts in the next frame.
    bool IsLevelLaid() const { return bLevelLaid; }

    // Lays a fresh row of paint on the path the player switched to.
    void OnPlayerSwitchedSpline(PlayerCharacterController* player, SplineComputer* splineFrom,
                                SplineComputer* splineTo);

protected:
    // Level chunks; entry i is played by level i + 1.
    std::vector<engine::Ref<LevelDataSO>> listLevels;
    engine::Ref<LevelDataSO> ldCurrentLevelChunk;
    // The player template (its root object; the spawned copy's PlayerCharacterController is
    // what the hub is told about).
    engine::Ref<engine::GameObject> ccPlayerPrefab;
    engine::Ref<engine::Transform> trCollectiblePaintPrefab;
    engine::Ref<engine::MaterialAsset> matSkybox;
    std::vector<engine::Ref<engine::MaterialAsset>> amatGroundMaterials;
    std::vector<engine::Ref<engine::MaterialAsset>> amatRoadMaterials;

    // Replaces the base's creation step: this hub and run data, none of the base's.
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;

    void AfterGameInitialize() override;
    void OnLaunchNewGame(bool bIsRematch) override;
    void AfterLaunchNewGame(bool bIsRematch) override;
    void BeforeGameStart() override;
    void OnGameStart() override;
    void AfterGameStart() override;
    void OnGameFinish(bool bWin) override;
    void OnLevelComplete(std::int32_t nLevel) override;
    void OnLevelFail(std::int32_t nLevel) override;

    void SpawnLevel();
    void SetRandomLevelTheme();
    void SpawnCollectibles(engine::Transform* trLevelChunk);
    void InitPlayer();

private:
    struct Upgrade;
    bool bLevelLaid = false;

    // A row of paint for a path the player may switch to, cloned while the level loads (each
    // clone with its positioner and materials in place), so that the switch only puts it in the
    // scene. Emptied when the next level launches.
    struct PaintRow {
        PaintRow() = default;
        PaintRow(PaintRow&&) = default;
        PaintRow(const PaintRow&) = delete;
        engine::Ref<SplineComputer> path;
        std::vector<std::unique_ptr<engine::GameObject>> clones;
    };
    // A copy of the manager (a template's) starts with none: clones belong to one level.
    struct PaintRows {
        std::vector<PaintRow> rows;
        PaintRows() = default;
        PaintRows(const PaintRows&) {}
        PaintRows& operator=(const PaintRows&) { return *this; }
    };
    PaintRows aPaintRows;
    // The distances along `spline` (as fractions) where its row has a pickup.
    template <class F>
    static void ForEachRowFraction(SplineComputer* spline, F&& fn);
    void PrepareRows(engine::Transform* trLevelChunk, SplineComputer* laid);
    // Room in the physics world for all the level's objects with physics at once, and in the
    // engine's lists for the prepared rows' components.
    void ReservePhysics();
    // A pickup for `path` from its prepared row, else a fresh copy of the template.
    engine::GameObject* TakePickup(engine::Engine& eng, const engine::GameObject& prefab,
                                   SplineComputer* path);
    static const Upgrade kUpgrades[4];

    engine::Routine InitLevel();
    // Seven rules of one row; bGrow: start at scale 0 and grow (a switch) instead of a fixed
    // random scale (the first row).
    void LayCollectibles(SplineComputer* spline, bool bGrow);
    void CheckPurchase(const Upgrade& upgrade);
    void ApplyPurchase(const Upgrade& upgrade, std::int32_t nLevel, std::int32_t nPrice);

    void OnGameGotFirstInputAfterGameStart();
    void OnButtonPlayerMovementSpeedUpgradeClick();
    void OnButtonPlayerCapacityUpgradeClick();
    void OnButtonPlayerDamagePowerUpgradeClick();
    void OnButtonPlayerMinionPowerUpgradeClick();
    void OnPlayerMovementSpeedUpgrade(std::int32_t nLevel, std::int32_t nPrice);
    void OnPlayerCapacityUpgrade(std::int32_t nLevel, std::int32_t nPrice);
    void OnPlayerDamagePowerUpgrade(std::int32_t nLevel, std::int32_t nPrice);
    void OnPlayerMinionPowerUpgrade(std::int32_t nLevel, std::int32_t nPrice);
};

}  // namespace Corvane::Game::LevelManagement
