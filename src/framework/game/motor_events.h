#pragma once
// The motor's lifecycle events, the one list of them: PL_MOTOR_EVENTS(X) calls
// X(Subject, (parameters), (arguments)) for each Before/On/After triple, in the order the motor's
// declarations, relays and hooks follow. The motor declares Before<Subject>, On<Subject> and
// After<Subject> with their <Name>Delegate types from it; the relays to hooks come from it too.
#include "framework/game/event_triple.h"
#include "framework/game/state.h"

// clang-format off
#define PL_MOTOR_EVENTS(X)                                                                    \
    X(GameInitialize, (), ())                                                                 \
    X(StateChange, (::Corvane::Framework::Game::GameState gsOld,                              \
                    ::Corvane::Framework::Game::GameState gsNew), (gsOld, gsNew))             \
    X(LaunchNewGame, (bool bIsRematch), (bIsRematch))                                         \
    X(GameStart, (), ())                                                                      \
    X(GamePause, (), ())                                                                      \
    X(GameResume, (), ())                                                                     \
    X(GameRevive, (), ())                                                                     \
    X(GameWaitingUserActionAtFinish, (bool bWin), (bWin))                                     \
    X(GameFinish, (bool bWin), (bWin))                                                        \
    X(GameExit, (), ())
// clang-format on
