#pragma once
// One section of a level chunk: a spline path with the towers, units and collectibles placed
// along it. A section that is not reachable yet stays hidden until the player switches onto its
// path; once its towers are gone it opens its junction, so the player's movement can cross to the
// next path. Its warning sign follows the danger cycle.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/math.h"
#include "engine/render/text_mesh.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/building/minion_building_controller.h"
#include "game/level_mechanics/building/upgrade_building_controller.h"
#include "game/level_mechanics/character/junction_switch.h"
#include "game/level_mechanics/collectible/collectible_controller.h"

namespace engine::splines {
class SplinePath;
}
namespace Corvane::Game::LevelMechanics::Character {
class PlayerCharacterController;
}

namespace Corvane::Game::LevelManagement {

class EventsManager;
class LevelController;

class SplineController : public engine::Component {
    PL_COMPONENT(SplineController, engine::Component,
                 "Corvane.Game.LevelManagement.SplineController")
    PL_FIELDS(SplineController, PL_FIELD(bIsSingleSpline), PL_FIELD(junctionToActivate),
              PL_FIELD(listEnemyTowers), PL_FIELD(listUpgradeUnits), PL_FIELD(listMinionUnits),
              PL_FIELD(textDangerWarning))
public:
    using EnemyTowerController = LevelMechanics::Building::EnemyTowerController;
    using UpgradeBuildingController = LevelMechanics::Building::UpgradeBuildingController;
    using MinionBuildingController = LevelMechanics::Building::MinionBuildingController;
    using CollectibleController = LevelMechanics::Collectible::CollectibleController;
    using PlayerCharacterController = LevelMechanics::Character::PlayerCharacterController;
    using JunctionSwitch = LevelMechanics::Character::JunctionSwitch;
    using SplineComputer = engine::splines::SplinePath;

    static constexpr std::string_view strDangerWait = "WAIT FOR DANGER\nTO PASS";
    static constexpr std::string_view strDangerSafe = "NOW SAFE\nTO PASS";
    static inline const engine::Color colDangerWait{0.78f, 0.09138072f, 0.1174896f, 1.0f};
    static inline const engine::Color colDangerSafe{0.3567643f, 0.723f, 0.0f, 1.0f};

    // The path on this object, taken on creation.
    engine::Ref<SplineComputer> spline;
    // The chunk's only section: never hidden.
    bool bIsSingleSpline = false;
    // Opened when every listed tower has died; may be empty.
    engine::Ref<JunctionSwitch> junctionToActivate;
    std::vector<engine::Ref<EnemyTowerController>> listEnemyTowers;
    std::vector<engine::Ref<UpgradeBuildingController>> listUpgradeUnits;
    std::vector<engine::Ref<MinionBuildingController>> listMinionUnits;
    // Every collectible under this object, inactive ones too, gathered before the first frame.
    std::vector<engine::Ref<CollectibleController>> listCollectibles;
    engine::Ref<engine::TextMesh> textDangerWarning;
    std::int32_t nDestroyedEnemyTowersCount = 0;

    void ToggleCollectibles(bool bShow);
    void OnPlayerSwitchedSpline(PlayerCharacterController* player, SplineComputer* splineFrom,
                                SplineComputer* splineTo);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void OnEnemyTowerDie(EnemyTowerController* tower);
    void AfterDangerStart(LevelController* levelController);
    void AfterDangerPass(LevelController* levelController);

    engine::Connections connections;
};

}  // namespace Corvane::Game::LevelManagement
