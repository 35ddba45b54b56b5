#pragma once
// Chooses the minion's animation: it runs from every activation out of the pool and from each
// setup. Requests are fired once, after the frame's updates, like the player's.
#include <string>
#include <string_view>

#include "engine/animation/animator.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/level_mechanics/character/animation_events_handler.h"

namespace Corvane::Game::LevelMechanics::Character {

class MinionCharacterController;

class MinionAnimationsController : public engine::Component {
    PL_COMPONENT(MinionAnimationsController, engine::Component,
                 "Corvane.Game.LevelMechanics.Character.MinionAnimationsController")
    PL_FIELDS(MinionAnimationsController, PL_FIELD(animationEventsHandler))

public:
    static constexpr std::string_view strKeyWalkingSpeed = "fWalkingSpeed";
    static constexpr std::string_view strAnimKeyIdle1 = "Idle-1";
    static constexpr std::string_view strAnimKeyJump1 = "Jump-1";
    static constexpr std::string_view strAnimKeyRun1 = "Run-1";

    engine::Ref<MinionCharacterController> minionCharacterController;
    // The first animator on the object or below, taken before the first frame.
    engine::Ref<engine::Animator> animator;
    bool bIsInitialized = false;
    static constexpr std::string_view strEmpty = "";
    std::string strCurrentAnimKey;
    bool bIsAnimUpdated = true;
    float fWalkingSpeed = 0.0f;
    // Authored, else the first one below the object, taken on creation. Nothing listens to it.
    engine::Ref<MinionAnimationEventsHandler> animationEventsHandler;

    // Called from the owner's setup: stores it, initialises and requests "Run-1".
    void Init(MinionCharacterController* owner);
    void SetInitialized(bool b);
    bool IsInitialized() const { return bIsInitialized; }
    // Requests a key; lost without an animator; "" never replaces a current key.
    void TriggerAnimation(std::string_view strAnimKey);
    // Positive speeds get 1 added; sets the animator's "fWalkingSpeed".
    void SetWalkingSpeed(float f);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    void InitCharacterSetup();
};

}  // namespace Corvane::Game::LevelMechanics::Character
