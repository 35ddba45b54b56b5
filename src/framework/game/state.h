#pragma once
// Holder of the lifecycle state. The motor is its only writer; these accessors store and load
// and raise nothing.
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"

namespace Corvane::Framework::Game {

class State : public engine::Component {
    PL_COMPONENT(State, engine::Component, "Corvane.Framework.Game.State")
public:
    enum class GameState : std::int32_t {
        NONE = 0,
        INITIALIZING = 1,
        INITIALIZED = 2,
        LAUNCHING_NEW_GAME = 3,
        LAUNCHED_NEW_GAME = 4,
        PLAYING = 5,
        PAUSED = 6,
        WAITING_USER_ACTION_AT_FINISH = 7,
        FINISHED = 8,
        RESUMING = 9,
        REVIVEING = 10,
    };

    GameState gameState = GameState::NONE;
    bool bGotFirstInputAfterGameStart = false;

    void SetState(GameState gs) { gameState = gs; }
    GameState GetState() const { return gameState; }
    void SetGotFirstInputAfterGameStart(bool b) { bGotFirstInputAfterGameStart = b; }
    bool GotFirstInputAfterGameStart() const { return bGotFirstInputAfterGameStart; }

protected:
    void OnCreate() override;
};

using GameState = State::GameState;

// The enumerator's name ("LAUNCHED_NEW_GAME"); "UNKNOWN" for a value outside the enumeration.
std::string_view ToString(GameState gs);

}  // namespace Corvane::Framework::Game
