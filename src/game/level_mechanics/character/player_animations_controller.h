#pragma once
// Chooses the player's animation: input and game events request a key (a trigger of the
// animator), and after the frame's updates the last key requested is fired once. Keys depend on
// whether the player stands in a danger zone, whether a danger phase runs, the paint carried and
// whether the player moves.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/animation/animator.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/object.h"
#include "game/level_mechanics/character/animation_events_handler.h"

namespace Corvane::Game::LevelManagement {
class LevelController;
}
namespace Corvane::Game::LevelMechanics::Zone {
class DangerZoneTriggerController;
}

namespace Corvane::Game::LevelMechanics::Character {

class PlayerCharacterController;

class PlayerAnimationsController : public engine::Component {
    PL_COMPONENT(PlayerAnimationsController, engine::Component,
                 "Corvane.Game.LevelMechanics.Character.PlayerAnimationsController")
    PL_FIELDS(PlayerAnimationsController, PL_FIELD(animationEventsHandler))

public:
    using LevelController = LevelManagement::LevelController;
    using DangerZoneTriggerController = Zone::DangerZoneTriggerController;

    static constexpr std::string_view strKeyWalkingSpeed = "fWalkingSpeed";
    static constexpr std::string_view strAnimKeyIdle1 = "Idle-1";
    static constexpr std::string_view strAnimKeyIdleSneaky1 = "Idle-Sneaky-1";
    static constexpr std::string_view strAnimKeyWalk1 = "Walk-1";
    static constexpr std::string_view strAnimKeyWalkSneaky1 = "Walk-Sneaky-1";
    static constexpr std::string_view strAnimKeyRun1 = "Run-1";
    static constexpr std::string_view strAnimKeyRunFunny1 = "Run-Funny-1";
    static constexpr std::string_view strAnimKeyDie1 = "Die-1";
    static constexpr std::string_view strAnimKeyAttackLeft1 = "Attack-Left-1";
    static constexpr std::string_view strAnimKeyAttackRight1 = "Attack-Right-1";
    static constexpr std::string_view strAnimKeyAttackRunLeft1 = "Attack-Run-Left-1";
    static constexpr std::string_view strAnimKeyAttackRunRight1 = "Attack-Run-Right-1";
    static constexpr std::string_view strAnimKeyAttackRunSneakyLeft1 = "Attack-Run-Sneaky-Left-1";
    static constexpr std::string_view strAnimKeyAttackRunSneakyRight1 = "Attack-Run-Sneaky-Right-1";

    engine::Ref<PlayerCharacterController> playerCharacterController;
    bool bIsInitialized = false;
    // The first animator on the object or below, taken before the first frame.
    engine::Ref<engine::Animator> animator;
    static constexpr std::string_view strEmpty = "";
    std::string strCurrentAnimKey;
    bool bIsAnimUpdated = true;
    float fWalkingSpeed = 0.0f;
    // Authored, else the first one below the object, taken on creation.
    engine::Ref<PlayerAnimationEventsHandler> animationEventsHandler;
    bool bIsDanger = false;
    bool bIsPlayerInDangerZone = false;

    // Called from the owner's initialisation: stores it, initialises and requests "Idle-1".
    void Init(PlayerCharacterController* owner);
    void SetInitialized(bool b);
    bool IsInitialized() const { return bIsInitialized; }
    // Requests a key; lost without an animator; "" never replaces a current key.
    void TriggerAnimation(std::string_view strAnimKey);
    // Positive speeds get 1 added; sets the animator's "fWalkingSpeed".
    void SetWalkingSpeed(float f);

    // Handlers, public so that the owner's tests can drive them directly.
    void OnTapDown();
    void OnTapUp();
    void OnPlayerEntersDangerZone(DangerZoneTriggerController* dangerZone);
    void OnPlayerExitsDangerZone(DangerZoneTriggerController* dangerZone);
    void AfterDangerStart(LevelController* levelController);
    void AfterDangerPass(LevelController* levelController);
    void OnGameFinish(bool bWin);
    void AfterLevelComplete(std::int32_t nLevel);
    void AfterLevelFail(std::int32_t nLevel);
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
    // "Walk-Sneaky-1" at a draw of 0.5 or more, else "Run-Funny-1".
    static std::string_view SneakyOrFunny();
    static bool IsGamePlaying();
    std::int32_t PaintStack() const;
    bool IsMoving() const;

    // What Subscribe connected; ended on disable.
    engine::Connections connections;
};

}  // namespace Corvane::Game::LevelMechanics::Character
