#pragma once
// Sits on the minion's animated model (the animator's object) and turns the clips' own events into
// events the minion's animation component listens to. The clips name the operations
// "AttackComplete" and "DieComplete"; the animator delivers them here at once, and Invoke or
// CallOperation reach the same operations by name.
#include <string_view>

#include "engine/animation/animation_event_receiver.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace Corvane {

class MinionAnimationEventsHandler : public engine::Component,
                                     public engine::AnimationEventReceiver {
    PL_COMPONENT(MinionAnimationEventsHandler, engine::Component,
                 "Corvane.MinionAnimationEventsHandler")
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

}  // namespace Corvane
