#pragma once
// The motor's lifecycle events, the one list of them: PL_MOTOR_EVENTS(X) calls
// X(Subject, (parameters), (arguments)) for each Before/On/After triple, in the order the motor's
// declarations, relays and hooks follow. The motor declares Before<Subject>, On<Subject> and
// After<Subject> with their <Name>Delegate types from it; the relays to hooks come from it too.
// Above each row: who raises it and when. The arguments are plain values.
#include "framework/game/event_triple.h"
#include "framework/game/state.h"

// clang-format off
#define PL_MOTOR_EVENTS(X)                                                                    \
    /* GameInitialize: raised by the motor: Before in its creation step (before any scene object has started), On and After in its start step, which launches the first game. */ \
    X(GameInitialize, (), ())                                                                 \
    /* StateChange: raised by the motor on every state write, around the write (Before sees the old state current). */ \
    X(StateChange, (::Corvane::Framework::Game::GameState gsOld,                              \
                    ::Corvane::Framework::Game::GameState gsNew), (gsOld, gsNew))             \
    /* LaunchNewGame: raised by the motor's LaunchNewGame: the level manager in AfterGameInitialize, the finish view's retry and next (rematch true) and an exit that launches anew. */ \
    X(LaunchNewGame, (bool bIsRematch), (bIsRematch))                                         \
    /* GameStart: raised by the motor's StartGame: the main view's play button, or at once after a launch from the finish view. */ \
    X(GameStart, (), ())                                                                      \
    /* GamePause: raised by the motor's PauseGame: the play view's pause button and the pause view. */ \
    X(GamePause, (), ())                                                                      \
    /* GameResume: raised by the motor's ResumeGame: the pause view's resume button. */ \
    X(GameResume, (), ())                                                                     \
    /* GameRevive: raised by the motor's ReviveGame; nothing in the game calls it. */ \
    X(GameRevive, (), ())                                                                     \
    /* GameWaitingUserActionAtFinish: raised by the motor's WaitUserActionAtGameFinish; nothing in the game calls it. */ \
    X(GameWaitingUserActionAtFinish, (bool bWin), (bWin))                                     \
    /* GameFinish: raised by the motor's FinishGame: the level manager when the level is completed (true) or failed (false). */ \
    X(GameFinish, (bool bWin), (bWin))                                                        \
    /* GameExit: raised by the motor's ExitGame: the pause view's and the play view's exit. */ \
    X(GameExit, (), ())
// clang-format on
