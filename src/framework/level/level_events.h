#pragma once
// The level hub's events, the one list of them: PL_LEVEL_EVENTS(X) calls
// X(Subject, RaiseOperation, HandlerRoom, Trace, TraceText, (parameters), (arguments)) for each
// Before/On/After triple, in the order of the hub's declarations, relays and hooks. The raise
// operation writes Trace(TraceText)(arguments) and raises the three events in order.
// Trace is TraceText (the text alone), TraceValue (text and the integer) or TraceProgress.
// Above each row: who raises it and when. The arguments are plain numbers.
#include <cstdint>

#include "framework/game/event_triple.h"

#define PL_LEVEL_TRACE_PREFIX "<color='purple'>LevelManagement.EventsManager "

// clang-format off
#define PL_LEVEL_EVENTS(X)                                                                      \
    /* LevelChange: raised by the level controller's ChangeLevel; nothing in the game calls it. */ \
    X(LevelChange, ChangeLevel, kHandlerRoom, TraceValue,                                       \
      PL_LEVEL_TRACE_PREFIX "OnLevelChange: </color>", (std::int32_t nLevel), (nLevel))         \
    /* LevelStart: raised by the level manager at the run's first input after the game starts, with the run's level. */ \
    X(LevelStart, StartLevel, kHandlerRoom, TraceText,                                          \
      PL_LEVEL_TRACE_PREFIX "OnLevelStart</color>", (std::int32_t nLevel), (nLevel))            \
    /* LevelComplete: raised by the level controller when the last tower of the run's level dies (once per run). */ \
    X(LevelComplete, CompleteLevel, kPooledHandlerRoom, TraceText,                              \
      PL_LEVEL_TRACE_PREFIX "OnLevelComplete</color>", (std::int32_t nLevel), (nLevel))         \
    /* LevelFail: raised by the player character when a hit finds its paint stack empty (once per run). */ \
    X(LevelFail, FailLevel, kPooledHandlerRoom, TraceText,                                      \
      PL_LEVEL_TRACE_PREFIX "OnLevelFail</color>", (std::int32_t nLevel), (nLevel))             \
    /* LevelDraw: raised by the level controller's DrawLevel; nothing in the game calls it. */ \
    X(LevelDraw, DrawLevel, kHandlerRoom, TraceText,                                            \
      PL_LEVEL_TRACE_PREFIX "OnLevelDraw</color>", (std::int32_t nLevel), (nLevel))             \
    /* StageComplete: raised by the level controller's CompleteStage; nothing in the game calls it. */ \
    X(StageComplete, CompleteStage, kHandlerRoom, TraceValue,                                   \
      PL_LEVEL_TRACE_PREFIX "OnStageComplete: </color>", (std::int32_t nStage), (nStage))       \
    /* StageChange: raised by the level controller's ChangeStage; nothing in the game calls it. */ \
    X(StageChange, ChangeStage, kHandlerRoom, TraceValue,                                       \
      PL_LEVEL_TRACE_PREFIX "OnStageChange: </color>", (std::int32_t nStage), (nStage))         \
    /* LevelProgressValueChange: raised by the level controller when a tower's damage or death changes the destroyed share (late update), and at spawn. */ \
    X(LevelProgressValueChange, ChangeLevelProgressValue, kHandlerRoom, TraceProgress,          \
      PL_LEVEL_TRACE_PREFIX "LevelProgressValueChange</color>",                                 \
      (float fMin, float fMax, float fVal), (fMin, fMax, fVal))                                 \
    /* ScoreValueChange: raised by the level controller in the late update after a payout; the level manager at the end of a run (the score, or 0 on a failure). */ \
    X(ScoreValueChange, ChangeScoreValue, kHandlerRoom, TraceValue,                             \
      PL_LEVEL_TRACE_PREFIX "ChangeScoreValue: </color>", (std::int32_t nScore), (nScore))
// clang-format on
