#pragma once
// Helpers for the event tables (motor_events.h, level_events.h and the gameplay hub's list):
// one row gives the name, parameters and arguments, these expand it.
#include "engine/core/event.h"

// Declares one Before/On/After triple: the three <Name>Delegate types and the three events.
#define PL_DECLARE_EVENT_TRIPLE(Subject, Params, Args)          \
    using Before##Subject##Delegate = void Params;              \
    using On##Subject##Delegate = void Params;                  \
    using After##Subject##Delegate = void Params;               \
    ::engine::Event<Before##Subject##Delegate> Before##Subject; \
    ::engine::Event<On##Subject##Delegate> On##Subject;         \
    ::engine::Event<After##Subject##Delegate> After##Subject;

// Declares one event and its <Name>Delegate type.
#define PL_DECLARE_EVENT(Name, Params)  \
    using Name##Delegate = void Params; \
    ::engine::Event<Name##Delegate> Name;

namespace Corvane::Framework::Game {
// Empty hook bodies name their parameters (the table has them); this marks them used.
template <class... T>
constexpr void IgnoreArgs(const T&...) {}
}  // namespace Corvane::Framework::Game
