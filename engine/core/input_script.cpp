/*
 * Parses a text of timed input events and plays it back into the engine. Parse checks each line in
 * full and stops at the first error, so a player gets either a complete list in time order or
 * none. Feed is called once per frame and sends every event due by the end of that frame, keeping
 * its place in next_. An event aimed at a named object waits until the resolver finds it, and the
 * events behind it wait as well.
 */
#include "engine/core/input_script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/text_escape.h"

namespace engine {
namespace script_text {

// Removing '\r' lets files with CRLF line ends parse. The result is a view into the caller's text
// and is valid only as long as that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Runs of blanks count as one separator, so no word is empty: "1.5  tap @ok" gives three words.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

bool ParseNumber(std::string_view w, double& out) {
    if (w.empty())
        return false;
    const char* b = w.data();
    const char* e = w.data() + w.size();
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (*b == '+')
        ++b;
    auto r = std::from_chars(b, e, out);
    // The whole word must be used up, so "5px" fails. The finite test is needed because from_chars
    // accepts "inf" and "nan".
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

}  // namespace script_text

using namespace script_text;

// On failure out.events is empty and error reads "source:line: reason". An empty text is valid and
// gives no events.
bool InputScript::Parse(std::string_view text, std::string_view source, InputScript& out,
                        std::string& error) {
    out.source = std::string(source);
    out.events.clear();
    int lineNo = 0;
    double last = 0.0;
    std::size_t pos = 0;
    auto fail = [&](const std::string& what) {
        error = Shown(source) + ":" + std::to_string(lineNo) + ": " + what;
        out.events.clear();
        return false;
    };
    // The last line sets pos to one past the size, which ends the loop. A text ending in a newline
    // yields one more, empty line, which is skipped.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // Measured before the comment is cut off, so a long comment counts too.
        if (line.size() > kMaxLineBytes)
            return fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
        // A '#' starts a comment anywhere in the line, so a target name cannot contain one.
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty())
            continue;
        // The trimmed line is not empty, so w[0] exists.
        auto w = Words(line);
        ScriptEvent ev;
        ev.line = lineNo;
        if (!ParseNumber(w[0], ev.time))
            return fail("expected a time in seconds, got '" + Shown(w[0]) + "'");
        if (ev.time < 0)
            return fail("time must not be negative");
        if (ev.time > kMaxTime)
            return fail("time " + Shown(w[0]) + " is beyond the limit of " +
                        std::to_string(static_cast<long long>(kMaxTime)) + " s");
        // Equal times are allowed and keep their file order. Feed stops at the first event that is
        // not yet due, so a later line with an earlier time would be played late.
        if (ev.time < last)
            return fail("time goes backwards (" + Shown(w[0]) + " after an earlier event)");
        if (w.size() < 2)
            return fail("expected an event after the time (down, up, tap, pause, resume)");
        std::string_view verb = w[1];
        // n counts the words after the time and the verb, so a tap with n = 1 needs three words.
        // The error is already recorded when this returns false.
        auto wantArgs = [&](std::size_t n, const char* usage) -> bool {
            if (w.size() != n + 2) {
                fail(std::string("expected '") + usage + "'");
                return false;
            }
            return true;
        };
        // Needs '@' and at least one more character. The name is stored without the '@' and as a
        // copy, since the script outlives the text.
        auto target = [&](std::string_view word) -> bool {
            if (word.size() < 2 || word.front() != '@') {
                fail("expected @<ui-object-name>, got '" + Shown(word) + "'");
                return false;
            }
            ev.target = std::string(word.substr(1));
            return true;
        };
        if (verb == "down") {
            ev.kind = ScriptEventKind::Down;
            // One argument is a target only when it looks like one; "1 down 5" lacks a y.
            if (w.size() == 3 && w[2].front() == '@') {
                if (!target(w[2]))
                    return false;
            } else if (w.size() == 4) {
                double x, y;
                if (!ParseNumber(w[2], x) || !ParseNumber(w[3], y))
                    return fail("expected pixel coordinates '<x> <y>', got '" + Shown(w[2]) + " " +
                                Shown(w[3]) + "'");
                ev.position = Vector2(static_cast<float>(x), static_cast<float>(y));
            } else {
                return fail("expected '<seconds> down <x> <y>' or '<seconds> down @<name>'");
            }
        } else if (verb == "up") {
            if (!wantArgs(0, "<seconds> up"))
                return false;
            ev.kind = ScriptEventKind::Up;
        } else if (verb == "tap") {
            if (!wantArgs(1, "<seconds> tap @<name>"))
                return false;
            ev.kind = ScriptEventKind::Tap;
            if (!target(w[2]))
                return false;
        } else if (verb == "pause") {
            if (!wantArgs(0, "<seconds> pause"))
                return false;
            ev.kind = ScriptEventKind::Pause;
        } else if (verb == "resume") {
            if (!wantArgs(0, "<seconds> resume"))
                return false;
            ev.kind = ScriptEventKind::Resume;
        } else {
            return fail("unknown event '" + Shown(verb) + "' (down, up, tap, pause, resume)");
        }
        last = ev.time;
        out.events.push_back(std::move(ev));
    }
    return true;
}

bool script_text::ReadAll(const std::string& path, std::string_view what, std::string& out,
                          std::string& error) {
    // A directory opens as a stream that reads nothing, which would pass for an empty file.
    std::error_code ec;
    // With an error code the test does not throw. If it fails, the path counts as no directory and
    // ReadFileCapped reports the real reason.
    if (std::filesystem::is_directory(path, ec)) {
        error = Shown(path) + ": cannot read the " + std::string(what) + ": it is a directory";
        return false;
    }
    std::string why;
    if (!ReadFileCapped(path, kMaxInputScriptBytes, out, why)) {
        error = Shown(path) + ": cannot read the " + std::string(what) + ": " + why;
        return false;
    }
    return true;
}

// The path also serves as the source name in parse errors.
bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    std::string text;
    if (!script_text::ReadAll(path, "input script", text, error))
        return false;
    return Parse(text, path, out, error);
}

// Both callbacks may be empty. Without a resolver an event with a target can never be placed and
// ends in the timeout; without a pause handler, pause and resume are passed over.
InputScriptPlayer::InputScriptPlayer(InputScript script, Resolver resolver, PauseHandler pause)
    : script_(std::move(script)), resolver_(std::move(resolver)), pause_(std::move(pause)) {}

// Gives the event the last Feed stopped at for want of its target, or null. The pointer leads into
// this player's own script.
const ScriptEvent* InputScriptPlayer::blocked() const {
    return blocked_ && next_ < script_.events.size() ? &script_.events[next_] : nullptr;
}

// Only queues touches; they take effect at the next InputState::Sample. Pause and resume, by
// contrast, call their handler at once.
void InputScriptPlayer::Feed(Engine& eng) {
    // The coming frame covers game time up to now + its delta.
    // Script times run on the session clock, which goes on while the game is paused.
    const engine::TimeState& t = eng.time();
    // A scale of zero counts as 1, so the window still spans a full step while the game stands
    // still. At session time 2.0 with a step of 0.02 and a scale of 2, events up to 2.04 are due.
    const float scale = t.effectiveScale() > 0.0f ? t.effectiveScale() : 1.0f;
    const double frameEnd = t.sessionTime() + eng.config().fixedFrameTime * scale;
    const float h = static_cast<float>(eng.screenHeight());
    // Found anew on each call, whereas a timeout is final and no further event is fed after it.
    blocked_ = false;
    if (timedOut_)
        return;
    while (next_ < script_.events.size()) {
        const ScriptEvent& ev = script_.events[next_];
        // The small tolerance keeps rounding in the sum from pushing an event that falls exactly
        // on the frame's end into the next frame.
        if (ev.time > frameEnd + 1e-9)
            return;
        // Touches count y from the bottom: on a screen 720 high, a script y of 20 becomes 700. A
        // resolver's position is used unchanged, so it must already count from the bottom.
        Vector2 pos(ev.position.x, h - ev.position.y);  // scripts use top-left pixels
        if (!ev.target.empty()) {
            std::optional<Vector2> p = resolver_ ? resolver_(ev.target) : std::nullopt;
            if (!p) {
                blocked_ = true;
                const double now = eng.time().unscaledTime;
                // A negative waitStart_ means no wait is running. The first failed lookup notes
                // the time, later ones compare against it, and a success resets it, so each target
                // gets the full wait.
                if (waitStart_ < 0.0)
                    waitStart_ = now;
                else if (now - waitStart_ > kMaxTargetWait)
                    timedOut_ = true;
                return;  // wait for the UI
            }
            pos = *p;
            waitStart_ = -1.0;
        }
        switch (ev.kind) {
            case ScriptEventKind::Down:
                if (fingerDown_)
                    eng.input().Up(0);
                eng.input().Down(0, pos);
                fingerDown_ = true;
                break;
            case ScriptEventKind::Up:
                // An up with no finger down queues nothing.
                if (fingerDown_)
                    eng.input().Up(0);
                fingerDown_ = false;
                break;
            // Both events are queued in one call. For a new touch Sample holds the up back, so the
            // game sees the tap begin in one frame and end in the next.
            case ScriptEventKind::Tap:
                if (fingerDown_)
                    eng.input().Up(0);
                eng.input().Down(0, pos);
                eng.input().Up(0, pos);
                fingerDown_ = false;
                break;
            case ScriptEventKind::Pause:
                if (pause_)
                    pause_(true);
                break;
            case ScriptEventKind::Resume:
                if (pause_)
                    pause_(false);
                break;
        }
        // Reached only once the event has been handled, so a blocked event is tried again on the
        // next call.
        ++next_;
    }
}

}  // namespace engine
