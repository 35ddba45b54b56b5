#pragma once
// The lifecycle and level events that the base level manager and the base view relay to hooks
// of the same names, in the hooks' slot order. X-macros: PL_MOTOR_RELAYS(X) calls X(name) for
// each of the motor's 30 relayed events, PL_LEVEL_RELAYS(X) for the level hub's 27.

// clang-format off
#define PL_MOTOR_RELAYS(X)                                                    \
    X(BeforeGameInitialize) X(OnGameInitialize) X(AfterGameInitialize)        \
    X(BeforeStateChange) X(OnStateChange) X(AfterStateChange)                 \
    X(BeforeLaunchNewGame) X(OnLaunchNewGame) X(AfterLaunchNewGame)           \
    X(BeforeGameStart) X(OnGameStart) X(AfterGameStart)                       \
    X(BeforeGamePause) X(OnGamePause) X(AfterGamePause)                       \
    X(BeforeGameResume) X(OnGameResume) X(AfterGameResume)                    \
    X(BeforeGameRevive) X(OnGameRevive) X(AfterGameRevive)                    \
    X(BeforeGameWaitingUserActionAtFinish) X(OnGameWaitingUserActionAtFinish) \
    X(AfterGameWaitingUserActionAtFinish)                                     \
    X(BeforeGameFinish) X(OnGameFinish) X(AfterGameFinish)                    \
    X(BeforeGameExit) X(OnGameExit) X(AfterGameExit)
#define PL_LEVEL_RELAYS(X)                                                   \
    X(BeforeLevelChange) X(OnLevelChange) X(AfterLevelChange)                \
    X(BeforeLevelStart) X(OnLevelStart) X(AfterLevelStart)                   \
    X(BeforeLevelComplete) X(OnLevelComplete) X(AfterLevelComplete)          \
    X(BeforeLevelFail) X(OnLevelFail) X(AfterLevelFail)                      \
    X(BeforeLevelDraw) X(OnLevelDraw) X(AfterLevelDraw)                      \
    X(BeforeStageComplete) X(OnStageComplete) X(AfterStageComplete)          \
    X(BeforeStageChange) X(OnStageChange) X(AfterStageChange)                \
    X(BeforeLevelProgressValueChange) X(OnLevelProgressValueChange)          \
    X(AfterLevelProgressValueChange)                                         \
    X(BeforeScoreValueChange) X(OnScoreValueChange) X(AfterScoreValueChange)
// clang-format on
