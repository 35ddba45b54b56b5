#pragma once
// The game's debug log. Development builds (PAINTLINE_DEV_LOG=1) forward every message to the
// engine log. Release builds compile plain messages (the developer's chatter) to nothing but keep
// warnings, errors, assertions and exceptions: those are faults a player can hit, and the shipping
// console shows them. Callers still evaluate their arguments, so keep expensive texts out of hot
// paths either way.
#include <fmt/core.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/core/math.h"

#ifndef PAINTLINE_DEV_LOG
#error "PAINTLINE_DEV_LOG must be set by the build (1 development, 0 release)"
#endif

namespace engine {
// Only pointers to it are passed here, so the full type is not needed.
class Object;
}

namespace Corvane::Framework::Utility {

class Debug {
public:
    // The order of the enumerators is not their severity: by raw value Error is 0 and Log is 3.
    // Compare through Logger::Severity instead.
    enum class LogType : std::uint8_t { Error, Assert, Warning, Log, Exception };
    // Accepted by one LogFormat overload, where it has no effect on the output.
    enum class LogOption : std::uint8_t { None, NoStacktrace };

    // Switch and severity filter applied to every message of the wrapper.
    class Logger {
    public:
        // When false, every message type is dropped, whatever the filter says.
        bool logEnabled = true;
        // The least severe type still written: Log lets everything through, Warning drops plain
        // messages, Error keeps errors, assertions and exceptions only.
        LogType filterLogType = LogType::Log;

        // With the filter at Warning (rank 1), a Log message of rank 0 is dropped while Warning
        // (1) and Error (2) pass.
        bool IsLogTypeAllowed(LogType type) const {
            return logEnabled && Severity(type) >= Severity(filterLogType);
        }

    private:
        // Error, Assert and Exception share rank 2, so a filter set to any of the three behaves
        // the same and cannot tell them apart.
        static int Severity(LogType type) {
            switch (type) {
                case LogType::Log:
                    return 0;
                case LogType::Warning:
                    return 1;
                case LogType::Error:
                case LogType::Assert:
                case LogType::Exception:
                    break;
            }
            return 2;
        }
    };

    // Receives DrawLine/DrawRay segments; nothing is drawn unless a tool installs one.
    using DrawHook =
        std::function<void(const engine::Vector3& start, const engine::Vector3& end,
                           const engine::Color& color, float duration, bool depthTest)>;

    // --- plain messages ---------------------------------------------------------------------
    static void Log(std::string_view message, const engine::Object* context = nullptr) {
        // Text taken here is never treated as a format, so braces in it are written as they stand.
        Emit(LogType::Log, message, context);
    }
    static void LogWarning(std::string_view message, const engine::Object* context = nullptr) {
        Emit(LogType::Warning, message, context);
    }
    static void LogError(std::string_view message, const engine::Object* context = nullptr) {
        Emit(LogType::Error, message, context);
    }
    static void LogAssertion(std::string_view message, const engine::Object* context = nullptr) {
        Emit(LogType::Assert, message, context);
    }
    static void LogException(const std::exception& exception,
                             const engine::Object* context = nullptr) {
        // Only the what() text is passed on; the exception's type shows up only if that text names
        // it.
        Emit(LogType::Exception, exception.what(), context);
    }

    // Any other printable value (numbers, for instance) is written as fmt's "{}" shows it.
    template <class T>
    requires(
        !std::is_convertible_v<const T&, std::string_view> &&
        fmt::is_formattable<T>::value) static void Log(const T& message,
                                                       const engine::Object* context = nullptr) {
        // The constraint shuts out whatever converts to a string_view. Without it this template
        // would match a string literal more closely than the plain overload and take its calls.
        Formatted(LogType::Log, context, "{}", message);
    }
    template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view> &&
             fmt::is_formattable<T>::value) static void LogWarning(const T& message,
                                                                   const engine::Object* context =
                                                                       nullptr) {
        Formatted(LogType::Warning, context, "{}", message);
    }
    template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view> &&
             fmt::is_formattable<T>::value) static void LogError(const T& message,
                                                                 const engine::Object* context =
                                                                     nullptr) {
        Formatted(LogType::Error, context, "{}", message);
    }
    template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view> &&
             fmt::is_formattable<T>::value) static void LogAssertion(const T& message,
                                                                     const engine::Object* context =
                                                                         nullptr) {
        Formatted(LogType::Assert, context, "{}", message);
    }

    // --- formatted messages ({} placeholders) -----------------------------------------------
    template <class... Args>
    static void LogFormat(fmt::format_string<Args...> format, Args&&... args) {
        // The format_string parameter has already checked the placeholders against the argument
        // types at compile time, so a plain view is enough from here on. The arguments go on as
        // lvalues, without forwarding, because make_format_args refers to them and does not take
        // them over.
        Formatted(LogType::Log, nullptr, fmt::string_view(format), args...);
    }
    // The context comes first here, while the plain messages take it last, because everything
    // after the format belongs to the placeholders.
    template <class... Args>
    static void LogFormat(const engine::Object* context, fmt::format_string<Args...> format,
                          Args&&... args) {
        Formatted(LogType::Log, context, fmt::string_view(format), args...);
    }
    template <class... Args>
    static void LogFormat(LogType logType, [[maybe_unused]] LogOption logOptions,
                          const engine::Object* context, fmt::format_string<Args...> format,
                          Args&&... args) {
        // The one formatted entry where the caller picks the type, and so the only one that can
        // write a formatted Exception message.
        Formatted(logType, context, fmt::string_view(format), args...);
    }
    template <class... Args>
    static void LogWarningFormat(fmt::format_string<Args...> format, Args&&... args) {
        Formatted(LogType::Warning, nullptr, fmt::string_view(format), args...);
    }
    template <class... Args>
    static void LogWarningFormat(const engine::Object* context, fmt::format_string<Args...> format,
                                 Args&&... args) {
        Formatted(LogType::Warning, context, fmt::string_view(format), args...);
    }
    template <class... Args>
    static void LogErrorFormat(fmt::format_string<Args...> format, Args&&... args) {
        Formatted(LogType::Error, nullptr, fmt::string_view(format), args...);
    }
    template <class... Args>
    static void LogErrorFormat(const engine::Object* context, fmt::format_string<Args...> format,
                               Args&&... args) {
        Formatted(LogType::Error, context, fmt::string_view(format), args...);
    }
    template <class... Args>
    static void LogAssertionFormat(fmt::format_string<Args...> format, Args&&... args) {
        Formatted(LogType::Assert, nullptr, fmt::string_view(format), args...);
    }
    template <class... Args>
    static void LogAssertionFormat(const engine::Object* context,
                                   fmt::format_string<Args...> format, Args&&... args) {
        Formatted(LogType::Assert, context, fmt::string_view(format), args...);
    }

    // --- assertions: a false condition writes an assertion message --------------------------
    static void Assert(bool condition) { Assert(condition, kAssertionFailed, nullptr); }
    static void Assert(bool condition, std::string_view message) {
        Assert(condition, message, nullptr);
    }
    static void Assert(bool condition, const engine::Object* context) {
        Assert(condition, kAssertionFailed, context);
    }
    // The three shorter plain forms end up here. A false condition only writes its message:
    // nothing is thrown or stopped, so the code after an assertion still runs and has to cope with
    // the failed condition.
    static void Assert(bool condition, std::string_view message, const engine::Object* context) {
        if (!condition)
            Emit(LogType::Assert, message, context);
    }
    // At least one argument, and not an object, so that Assert(c, "text", go) stays the
    // message-and-context form.
    template <class A0, class... Args>
    requires(!std::is_convertible_v<A0, const engine::Object*>) static void Assert(
        bool condition, fmt::format_string<A0, Args...> format, A0&& a0, Args&&... args) {
        // Assert(n > 0, "n is {}", n) with n = -1 writes "n is -1".
        if (!condition)
            Formatted(LogType::Assert, nullptr, fmt::string_view(format), a0, args...);
    }
    // Unlike the formatted Assert above, this one also takes a format without any arguments.
    template <class... Args>
    static void AssertFormat(bool condition, fmt::format_string<Args...> format, Args&&... args) {
        if (!condition)
            Formatted(LogType::Assert, nullptr, fmt::string_view(format), args...);
    }
    template <class... Args>
    static void AssertFormat(bool condition, const engine::Object* context,
                             fmt::format_string<Args...> format, Args&&... args) {
        if (!condition)
            Formatted(LogType::Assert, context, fmt::string_view(format), args...);
    }

    // --- drawing aids -----------------------------------------------------------------------
    static void DrawLine(const engine::Vector3& start, const engine::Vector3& end,
                         const engine::Color& color = engine::Color(1.0f), float duration = 0.0f,
                         bool depthTest = true) {
#if PAINTLINE_DEV_LOG
        // Calling an empty std::function throws, so the hook is tested first.
        if (drawHook_)
            drawHook_(start, end, color, duration, depthTest);
#else
        (void)start, (void)end, (void)color, (void)duration, (void)depthTest;
#endif
    }
    static void DrawRay(const engine::Vector3& start, const engine::Vector3& dir,
                        const engine::Color& color = engine::Color(1.0f), float duration = 0.0f,
                        bool depthTest = true) {
        // The direction is an offset, not a unit vector: start (1, 0, 0) with dir (0, 2, 0) draws
        // to (1, 2, 0), so its length is the length of the line.
        DrawLine(start, start + dir, color, duration, depthTest);
    }
    // Replaces the hook installed before; passing an empty function turns drawing off again.
    static void SetDrawHook(DrawHook hook) {
        drawHook_ = std::move(hook);
    }

    // --- control ----------------------------------------------------------------------------
    // Both stop in an attached debugger; without one they do nothing (the game has no editor to
    // pause).
    static void Break() {
        DebugBreak();
    }
    // In release builds the body is empty, so an attached debugger is not stopped there either.
    static void DebugBreak() {
#if PAINTLINE_DEV_LOG
        TrapIfDebugged();
#endif
    }
    // The game shows no developer console, so there is nothing on screen to clear.
    static void ClearDeveloperConsole() {}

    // --- properties -------------------------------------------------------------------------
    static Logger& logger() {
        // Handed out by reference, so a caller changes the switch or the filter in place and the
        // next message follows it. Setting filterLogType to Warning, for example, silences Log and
        // LogFormat's plain messages at once.
        return logger_;
    }
    // The wrapper writes through the engine log, so the engine's logger is the same switch.
    static Logger& engineLogger() {
        return logger_;
    }
    static bool developerConsoleVisible() {
        return developerConsoleVisible_;
    }
    static void SetDeveloperConsoleVisible(bool visible) {
        developerConsoleVisible_ = visible;
    }
    // Being constexpr, it can guard a block with "if constexpr", which also spares a release build
    // the work of preparing arguments for a message.
    static constexpr bool isDebugBuild() {
        return PAINTLINE_DEV_LOG != 0;
    }

private:
    static constexpr std::string_view kAssertionFailed = "Assertion failed";

    // Whether a build writes this type at all; constant at every call site, so a release build's
    // plain messages fold away.
    static constexpr bool Compiled(LogType type) {
        return PAINTLINE_DEV_LOG != 0 || type != LogType::Log;
    }
    static void Emit(LogType type, std::string_view message, const engine::Object* context) {
        if (Compiled(type) && logger_.IsLogTypeAllowed(type))
            Write(type, message, context);
    }
    template <class... Args>
    static void Formatted(LogType type, const engine::Object* context, fmt::string_view format,
                          Args&... args) {
        if (Compiled(type) && logger_.IsLogTypeAllowed(type))
            WriteFormatted(type, context, format, fmt::make_format_args(args...));
    }

    // Defined outside the header together with the two functions below, so code that includes this
    // header does not pull in the engine log.
    static void Write(LogType type, std::string_view message, const engine::Object* context);
    // Applies a second filter after the logger's own: when the engine log has the level switched
    // off, it returns before formatting anything.
    static void WriteFormatted(LogType type, const engine::Object* context, fmt::string_view format,
                               fmt::format_args args);
    static void TrapIfDebugged();

    // Starts switched on with the filter at Log, so every message type passes until a caller
    // changes it.
    static Logger logger_;
    static bool developerConsoleVisible_;
    // Empty until SetDrawHook is called; DrawLine then does nothing.
    static DrawHook drawHook_;
};

}  // namespace Corvane::Framework::Utility

namespace Corvane {
// Code anywhere under Corvane that names Debug reaches the wrapper.
using Framework::Utility::Debug;
}  // namespace Corvane
