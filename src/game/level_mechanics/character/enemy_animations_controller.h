#pragma once
// Chooses an enemy's animation: idle from its setup, the attack when it fires at the player, the
// death when its tower dies. Requests are fired once, after the frame's updates, like the
// player's.
#include <string>
#include <string_view>

#include "engine/animation/animator.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/object.h"
#include "game/level_mechanics/character/animation_events_handler.h"

namespace Corvane::Game::LevelMechanics::Building {
class EnemyTowerController;
}

namespace Corvane::Game::LevelMechanics::Character {

class EnemyCharacterController;
class PlayerCharacterController;

class EnemyAnimationsController : public engine::Component {
    PL_COMPONENT(EnemyAnimationsController, engine::Component,
                 "Corvane.Game.LevelMechanics.Character.EnemyAnimationsController")
    PL_FIELDS(EnemyAnimationsController, PL_FIELD(animationEventsHandler))

public:
    using EnemyTowerController = Building::EnemyTowerController;

    static constexpr std::string_view strKeyWalkingSpeed = "fWalkingSpeed";
    static constexpr std::string_view strAnimKeyIdle1 = "Idle-1";
    static constexpr std::string_view strAnimKeyIdle2 = "Idle-2";
    static constexpr std::string_view strAnimKeyDie1 = "Die-1";
    static constexpr std::string_view strAnimKeyAttack1 = "Attack-1";

    engine::Ref<EnemyCharacterController> enemyCharacterController;
    bool bIsInitialized = false;
    // The first animator on the object or below, taken before the first frame.
    engine::Ref<engine::Animator> animator;
    static constexpr std::string_view strEmpty = "";
    std::string strCurrentAnimKey;
    bool bIsAnimUpdated = true;
    float fWalkingSpeed = 0.0f;
    // Authored, else the first one below the object, taken on creation.
    engine::Ref<EnemyAnimationEventsHandler> animationEventsHandler;

    // Called from the enemy's setup: stores it, initialises and requests "Idle-1".
    void Init(EnemyCharacterController* owner);
    void SetInitialized(bool b);
    bool IsInitialized() const { return bIsInitialized; }
    // Requests a key; lost without an animator; "" never replaces a current key.
    void TriggerAnimation(std::string_view strAnimKey);
    // Positive speeds get 1 added; sets the animator's "fWalkingSpeed".
    void SetWalkingSpeed(float f);

    // Handlers, public so that the owner's tests can drive them directly.
    void OnEnemyFiredShotAtPlayer(EnemyCharacterController* enemy,
                                  PlayerCharacterController* player);
    void OnEnemyTowerDie(EnemyTowerController* tower);
    void OnAttackComplete();
    void OnDieComplete();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void InitCharacterSetup();
    void Subscribe();

    // What Subscribe connected; ended on disable.
    engine::Connections connections;
};

}  // namespace Corvane::Game::LevelMechanics::Character
