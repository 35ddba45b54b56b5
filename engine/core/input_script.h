#pragma once
// Input scripts: one event a line, "<seconds> down <x> <y>", "<seconds> down @<name>",
// "<seconds> up", "<seconds> tap @<name>", "<seconds> pause", "<seconds> resume"; '#' starts a
// comment. Seconds are game time from the start; coordinates are window pixels, origin top-left.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Engine;

// The line reading input scripts and session recordings share.
namespace script_text {
// Without surrounding blanks (spaces, tabs, carriage returns).
std::string_view Trim(std::string_view s);
// Split at spaces and tabs.
std::vector<std::string_view> Words(std::string_view s);
// A finite number, with an optional leading '+'.
bool ParseNumber(std::string_view w, double& out);
// The whole file; false with "path: cannot read the <what>: reason" in `error`.
bool ReadAll(const std::string& path, std::string_view what, std::string& out, std::string& error);
}  // namespace script_text

enum class ScriptEventKind { Down, Up, Tap, Pause, Resume };

struct ScriptEvent {
    double time = 0.0;
    ScriptEventKind kind = ScriptEventKind::Down;
    Vector2 position{0.0f};
    std::string target;  // UI object name for "@name" forms, else empty
    int line = 0;
};

struct InputScript {
    // Bounds far above any real script: a time beyond kMaxTime seconds could never come, and a
    // longer line is no script.
    static constexpr double kMaxTime = 1'000'000.0;
    static constexpr std::size_t kMaxLineBytes = 4096;

    std::string source;
    std::vector<ScriptEvent> events;

    // Parses `text`; on a bad line returns false with "source:line: what" in `error`.
    static bool Parse(std::string_view text, std::string_view source, InputScript& out,
                      std::string& error);
    static bool Load(const std::string& path, InputScript& out, std::string& error);
};

// Feeds a script into an engine's input at the frames its times fall in. A "@name" event waits
// until the resolver finds the element (the UI may not be up yet); later events queue behind it.
// An element that cannot be touched within kMaxTargetWait seconds (unscaled time) never will be:
// the player stops and timedOut() names the event.
class InputScriptPlayer {
public:
    // Screen position (pixels, origin bottom-left) of a named UI element, if it can be touched now.
    using Resolver = std::function<std::optional<Vector2>(std::string_view name)>;
    using PauseHandler = std::function<void(bool paused)>;

    InputScriptPlayer(InputScript script, Resolver resolver, PauseHandler pause);
    // Call once per frame before Engine::Step; `now` is the game time the frame will start at.
    void Feed(Engine& engine);
    bool finished() const { return next_ >= script_.events.size(); }
    // The event that is waiting for its UI element, if any.
    const ScriptEvent* blocked() const;
    // The event whose element never became touchable, once the wait is over.
    const ScriptEvent* timedOut() const { return timedOut_ ? &script_.events[next_] : nullptr; }
    static constexpr double kMaxTargetWait = 60.0;

private:
    InputScript script_;
    Resolver resolver_;
    PauseHandler pause_;
    std::size_t next_ = 0;
    bool fingerDown_ = false;
    bool blocked_ = false;
    bool timedOut_ = false;
    double waitStart_ = -1.0;
};

}  // namespace engine
