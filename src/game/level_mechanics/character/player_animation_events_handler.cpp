/*
 * Gives the player's clip events and named invocations one route to the completion events, which
 * are raised only when they have subscribers. The player's animations controller subscribes in its
 * OnStart, so it misses anything raised before then.
 */
#include "game/level_mechanics/character/player_animation_events_handler.h"

namespace Corvane {

PL_REGISTER_COMPONENT(PlayerAnimationEventsHandler);

void PlayerAnimationEventsHandler::OnCreate() {
    RegisterInvokable(strAttackComplete, [this] { AttackComplete(); });
    RegisterInvokable(strDieComplete, [this] { DieComplete(); });
}

void PlayerAnimationEventsHandler::AttackComplete() {
    if (!OnAttackComplete.Empty())
        OnAttackComplete.Raise();
}

void PlayerAnimationEventsHandler::DieComplete() {
    if (!OnDieComplete.Empty())
        OnDieComplete.Raise();
}

void PlayerAnimationEventsHandler::OnAnimationEvent(std::string_view function) {
    if (function == strAttackComplete)
        AttackComplete();
    else if (function == strDieComplete)
        DieComplete();
}

}  // namespace Corvane
