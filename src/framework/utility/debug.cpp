#include "framework/utility/debug.h"

#include <fmt/format.h>

#include <csignal>
#include <fstream>
#include <string>

#include "engine/core/log.h"

namespace Corvane::Framework::Utility {

Debug::Logger Debug::logger_;
bool Debug::developerConsoleVisible_ = false;
Debug::DrawHook Debug::drawHook_;

namespace {

engine::LogLevel LevelOf(Debug::LogType type) {
    switch (type) {
        case Debug::LogType::Log:
            return engine::LogLevel::Info;
        case Debug::LogType::Warning:
            return engine::LogLevel::Warning;
        case Debug::LogType::Error:
        case Debug::LogType::Assert:
        case Debug::LogType::Exception:
            break;
    }
    return engine::LogLevel::Error;
}

bool DebuggerAttached() {
#if defined(__linux__)
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stoi(line.substr(10)) != 0;
    }
#endif
    return false;
}

}  // namespace

void Debug::Write(LogType type, std::string_view message, const engine::Object* context) {
    engine::Log::Write(LevelOf(type), message, context);
}

void Debug::WriteFormatted(LogType type, const engine::Object* context, fmt::string_view format,
                           fmt::format_args args) {
    const engine::LogLevel level = LevelOf(type);
    if (!engine::Log::Enabled(level))
        return;  // nobody reads it: skip the formatting
    // Formatted into kept buffers, one per nesting depth (a listener may log in turn), so a
    // message in play reuses storage instead of building a string.
    constexpr int kDepths = 4;
    static thread_local fmt::memory_buffer buffers[kDepths];
    static thread_local int depth = 0;
    if (depth >= kDepths) {
        const std::string text = fmt::vformat(format, args);
        engine::Log::Write(level, text, context);
        return;
    }
    fmt::memory_buffer& buffer = buffers[depth];
    buffer.clear();
    fmt::vformat_to(fmt::appender(buffer), format, args);
    struct Nest {
        int& d;
        explicit Nest(int& counter) : d(++counter) {}
        ~Nest() { --d; }
    } nest(depth);
    engine::Log::Write(level, std::string_view(buffer.data(), buffer.size()), context);
}

void Debug::TrapIfDebugged() {
    // Raising SIGTRAP with no debugger would end the game.
    if (DebuggerAttached())
        std::raise(SIGTRAP);
}

}  // namespace Corvane::Framework::Utility
