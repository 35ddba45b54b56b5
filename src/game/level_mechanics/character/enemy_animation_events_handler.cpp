/*
 * Turns an enemy's attack and die animation events into signals for subscribers. An event arrives
 * by name, through a registered invokable or OnAnimationEvent, and both routes end in the same two
 * methods; names other than these two are ignored.
 */
#include "game/level_mechanics/character/enemy_animation_events_handler.h"

namespace Corvane {

PL_REGISTER_COMPONENT(EnemyAnimationEventsHandler);

void EnemyAnimationEventsHandler::OnCreate() {
    RegisterInvokable(strAttackComplete, [this] { AttackComplete(); });
    RegisterInvokable(strDieComplete, [this] { DieComplete(); });
}

void EnemyAnimationEventsHandler::AttackComplete() {
    if (!OnAttackComplete.Empty())
        OnAttackComplete.Raise();
}

void EnemyAnimationEventsHandler::DieComplete() {
    if (!OnDieComplete.Empty())
        OnDieComplete.Raise();
}

void EnemyAnimationEventsHandler::OnAnimationEvent(std::string_view function) {
    if (function == strAttackComplete)
        AttackComplete();
    else if (function == strDieComplete)
        DieComplete();
}

}  // namespace Corvane
