#pragma once
// The level hub's events, the one list of them: PL_LEVEL_EVENTS(X) calls
// X(Subject, RaiseOperation, HandlerRoom, Trace, TraceText, (parameters), (arguments)) for each
// Before/On/After triple, in the order of the hub's declarations, relays and hooks. The raise
// operation writes Trace(TraceText)(arguments) and raises the three events in order.
// Trace is TraceText (the text alone), TraceValue (text and the integer) or TraceProgress.
#include <cstdint>

#include "framework/game/event_triple.h"

#define PL_LEVEL_TRACE_PREFIX "<color='purple'>LevelManagement.EventsManager "

// clang-format off
#define PL_LEVEL_EVENTS(X)                                                                      \
    X(LevelChange, ChangeLevel, kHandlerRoom, TraceValue,                                       \
      PL_LEVEL_TRACE_PREFIX "OnLevelChange: </color>", (std::int32_t nLevel), (nLevel))         \
    X(LevelStart, StartLevel, kHandlerRoom, TraceText,                                          \
      PL_LEVEL_TRACE_PREFIX "OnLevelStart</color>", (std::int32_t nLevel), (nLevel))            \
    X(LevelComplete, CompleteLevel, kPooledHandlerRoom, TraceText,                              \
      PL_LEVEL_TRACE_PREFIX "OnLevelComplete</color>", (std::int32_t nLevel), (nLevel))         \
    X(LevelFail, FailLevel, kPooledHandlerRoom, TraceText,                                      \
      PL_LEVEL_TRACE_PREFIX "OnLevelFail</color>", (std::int32_t nLevel), (nLevel))             \
    X(LevelDraw, DrawLevel, kHandlerRoom, TraceText,                                            \
      PL_LEVEL_TRACE_PREFIX "OnLevelDraw</color>", (std::int32_t nLevel), (nLevel))             \
    X(StageComplete, CompleteStage, kHandlerRoom, TraceValue,                                   \
      PL_LEVEL_TRACE_PREFIX "OnStageComplete: </color>", (std::int32_t nStage), (nStage))       \
    X(StageChange, ChangeStage, kHandlerRoom, TraceValue,                                       \
      PL_LEVEL_TRACE_PREFIX "OnStageChange: </color>", (std::int32_t nStage), (nStage))         \
    X(LevelProgressValueChange, ChangeLevelProgressValue, kHandlerRoom, TraceProgress,          \
      PL_LEVEL_TRACE_PREFIX "LevelProgressValueChange</color>",                                 \
      (float fMin, float fMax, float fVal), (fMin, fMax, fVal))                                 \
    X(ScoreValueChange, ChangeScoreValue, kHandlerRoom, TraceValue,                             \
      PL_LEVEL_TRACE_PREFIX "ChangeScoreValue: </color>", (std::int32_t nScore), (nScore))
// clang-format on
