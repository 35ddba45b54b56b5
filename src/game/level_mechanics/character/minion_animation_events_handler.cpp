/*
 * Routes two completion signals, which arrive as clip events or as invokables registered by name
 * on creation, into the same two methods. Names are compared exactly, so a clip event spelled
 * "attackcomplete" matches neither branch and raises nothing.
 */
#include "game/level_mechanics/character/minion_animation_events_handler.h"

namespace Corvane {

PL_REGISTER_COMPONENT(MinionAnimationEventsHandler);

void MinionAnimationEventsHandler::OnCreate() {
    RegisterInvokable(strAttackComplete, [this] { AttackComplete(); });
    RegisterInvokable(strDieComplete, [this] { DieComplete(); });
}

void MinionAnimationEventsHandler::AttackComplete() {
    if (!OnAttackComplete.Empty())
        OnAttackComplete.Raise();
}

void MinionAnimationEventsHandler::DieComplete() {
    if (!OnDieComplete.Empty())
        OnDieComplete.Raise();
}

void MinionAnimationEventsHandler::OnAnimationEvent(std::string_view function) {
    if (function == strAttackComplete)
        AttackComplete();
    else if (function == strDieComplete)
        DieComplete();
}

}  // namespace Corvane
