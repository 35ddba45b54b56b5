#pragma once
// Sits on a character's animated model (the animator's object) and turns the clips' own events
// into events the character's animation component listens to. The clips name the operations
// "AttackComplete" and "DieComplete"; the animator delivers them here at once, and Invoke or
// CallOperation reach the same operations by name.
//
// One class serves every character kind; the three registered names content files use are
// subclasses that add nothing.
#include <string_view>

#include "engine/animation/animation_event_receiver.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace Corvane {

class AnimationEventsHandler : public engine::Component, public engine::AnimationEventReceiver {
    PL_COMPONENT(AnimationEventsHandler, engine::Component, "Corvane.AnimationEventsHandler")
public:
    static constexpr std::string_view strAttackComplete = "AttackComplete";
    static constexpr std::string_view strDieComplete = "DieComplete";

    using OnAttackCompleteDelegate = void();
    using OnDieCompleteDelegate = void();
    engine::Event<OnAttackCompleteDelegate> OnAttackComplete;
    engine::Event<OnDieCompleteDelegate> OnDieComplete;

    // Each raises its event when it has subscribers.
    void AttackComplete();
    void DieComplete();

    // Clip events of the animator on this object; other names are not ours and are ignored.
    void OnAnimationEvent(std::string_view function) override;

protected:
    void OnCreate() override;
};

class PlayerAnimationEventsHandler : public AnimationEventsHandler {
    PL_COMPONENT(PlayerAnimationEventsHandler, AnimationEventsHandler,
                 "Corvane.PlayerAnimationEventsHandler")
};

class EnemyAnimationEventsHandler : public AnimationEventsHandler {
    PL_COMPONENT(EnemyAnimationEventsHandler, AnimationEventsHandler,
                 "Corvane.EnemyAnimationEventsHandler")
};

class MinionAnimationEventsHandler : public AnimationEventsHandler {
    PL_COMPONENT(MinionAnimationEventsHandler, AnimationEventsHandler,
                 "Corvane.MinionAnimationEventsHandler")
};

}  // namespace Corvane
