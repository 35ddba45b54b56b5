/*
 * Enters the state holder into the motor's module registry when the component is created, and
 * turns state values into text. Until that registration the motor's GetState reads NONE; with no
 * motor at creation time, nothing is registered here.
 */
#include "framework/game/state.h"

#include "framework/game/motor.h"

namespace Corvane::Framework::Game {

PL_REGISTER_COMPONENT(State);

void State::OnCreate() {
    if (Motor* motor = Motor::Instance())
        motor->RegisterModule(this);
}

std::string_view ToString(GameState gs) {
    // There is no default label, so compilers that check enum switches can warn when a new
    // enumerator lacks a case.
    switch (gs) {
        case GameState::NONE:
            return "NONE";
        case GameState::INITIALIZING:
            return "INITIALIZING";
        case GameState::INITIALIZED:
            return "INITIALIZED";
        case GameState::LAUNCHING_NEW_GAME:
            return "LAUNCHING_NEW_GAME";
        case GameState::LAUNCHED_NEW_GAME:
            return "LAUNCHED_NEW_GAME";
        case GameState::PLAYING:
            return "PLAYING";
        case GameState::PAUSED:
            return "PAUSED";
        case GameState::WAITING_USER_ACTION_AT_FINISH:
            return "WAITING_USER_ACTION_AT_FINISH";
        case GameState::FINISHED:
            return "FINISHED";
        case GameState::RESUMING:
            return "RESUMING";
        case GameState::REVIVEING:
            return "REVIVEING";
    }
    return "UNKNOWN";
}

}  // namespace Corvane::Framework::Game
