/*
 * Brings clip events and calls by name to the same two methods, which pass them on to subscribers.
 * Both routes use the same string constants, so a renamed operation changes in both at once.
 */
#include "game/level_mechanics/character/animation_events_handler.h"

namespace Corvane {

PL_REGISTER_COMPONENT(AnimationEventsHandler);
PL_REGISTER_COMPONENT(PlayerAnimationEventsHandler);
PL_REGISTER_COMPONENT(EnemyAnimationEventsHandler);
PL_REGISTER_COMPONENT(MinionAnimationEventsHandler);

void AnimationEventsHandler::OnCreate() {
    // The lambdas capture this, so they must not be called after the component is gone.
    RegisterInvokable(strAttackComplete, [this] { AttackComplete(); });
    RegisterInvokable(strDieComplete, [this] { DieComplete(); });
}

void AnimationEventsHandler::AttackComplete() {
    if (!OnAttackComplete.Empty())
        OnAttackComplete.Raise();
}

void AnimationEventsHandler::DieComplete() {
    if (!OnDieComplete.Empty())
        OnDieComplete.Raise();
}

void AnimationEventsHandler::OnAnimationEvent(std::string_view function) {
    if (function == strAttackComplete)
        AttackComplete();
    else if (function == strDieComplete)
        DieComplete();
}

}  // namespace Corvane
