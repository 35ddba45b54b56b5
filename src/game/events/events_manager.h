#pragma once
// The gameplay event hub: the level events of the framework hub plus the gameplay events, so one
// component carries all of them. Components of a level tell each other here what happened; the
// hub keeps only the handler lists and raises, with arguments passed through unchanged (null
// ones too: the danger-zone events always carry none). A raise runs the handlers subscribed when
// it began, in subscription order, and allocates nothing.
//
// It sits in a folder of its own below level management and level mechanics, which both talk
// through it; every class it names is only declared here.
#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "framework/game/event_triple.h"
#include "framework/level/events_manager.h"
#include "game/events/gameplay_events.h"

namespace engine {
class CharacterController;
}  // namespace engine
namespace engine::splines {
class SplinePath;
}  // namespace engine::splines
namespace Corvane::Game::LevelMechanics::Building {
class EnemyTowerController;
class MinionBuildingController;
class UpgradeBuildingController;
}  // namespace Corvane::Game::LevelMechanics::Building
namespace Corvane::Game::LevelMechanics::Character {
class PlayerCharacterController;
class EnemyCharacterController;
class MinionCharacterController;
}  // namespace Corvane::Game::LevelMechanics::Character
namespace Corvane::Game::LevelMechanics::Collectible {
class CollectibleController;
}
namespace Corvane::Game::LevelMechanics::Zone {
class DangerZoneTriggerController;
}

namespace Corvane::Game::LevelManagement {

class LevelDataSO;
class LevelController;

class EventsManager : public Framework::Level::EventsManager {
    PL_COMPONENT(EventsManager, Framework::Level::EventsManager,
                 "Corvane.Game.LevelManagement.EventsManager")
public:
    using EnemyTowerController = LevelMechanics::Building::EnemyTowerController;
    using MinionBuildingController = LevelMechanics::Building::MinionBuildingController;
    using UpgradeBuildingController = LevelMechanics::Building::UpgradeBuildingController;
    using PlayerCharacterController = LevelMechanics::Character::PlayerCharacterController;
    using EnemyCharacterController = LevelMechanics::Character::EnemyCharacterController;
    using MinionCharacterController = LevelMechanics::Character::MinionCharacterController;
    using CollectibleController = LevelMechanics::Collectible::CollectibleController;
    using DangerZoneTriggerController = LevelMechanics::Zone::DangerZoneTriggerController;
    // A path of the spline toolkit.
    using SplineComputer = engine::splines::SplinePath;

#define PL_GAMEPLAY_DECLARE(Name, Op, Room, Params, Args) PL_DECLARE_EVENT(Name, Params)
#define PL_GAMEPLAY_DECLARE_PAIR(First, Second, Op, Room, Params, Args) \
    PL_DECLARE_EVENT(First, Params)                                     \
    PL_DECLARE_EVENT(Second, Params)
    PL_GAMEPLAY_EVENTS(PL_GAMEPLAY_DECLARE, PL_GAMEPLAY_DECLARE_PAIR)
#undef PL_GAMEPLAY_DECLARE
#undef PL_GAMEPLAY_DECLARE_PAIR

    EventsManager();
    EventsManager(const EventsManager& other);

    // Each raises the event of its row; CharacterTargetPositionSet raises
    // OnCharacterTargetPositionSet and then AfterCharacterTargetPositionSet.
#define PL_GAMEPLAY_RAISE(Name, Op, Room, Params, Args) void Op Params;
#define PL_GAMEPLAY_RAISE_PAIR(First, Second, Op, Room, Params, Args) void Op Params;
    PL_GAMEPLAY_EVENTS(PL_GAMEPLAY_RAISE, PL_GAMEPLAY_RAISE_PAIR)
#undef PL_GAMEPLAY_RAISE
#undef PL_GAMEPLAY_RAISE_PAIR

private:
    void ReserveGameplayHandlers();
};

}  // namespace Corvane::Game::LevelManagement
