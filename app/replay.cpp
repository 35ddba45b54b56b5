/*
 * Turns a played session into a line-based text recording, reads such text back into a Replay, and
 * feeds a Replay to an engine frame by frame. SessionRecorder is opened first, then gets Frame
 * before and AfterStep after each engine step, and End at the close. ReplayReader takes the text
 * through a first line, a header and a body, storing events in one flat list that each frame
 * indexes. ReplayPlayer hands a frame's events to the engine and returns the time step to run.
 * Numbers are written so that they read back exactly, because both runs must step through
 * identical times.
 */
#include "app/replay.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/input_script.h"
#include "engine/core/log.h"
#include "engine/core/outside_file.h"
#include "engine/core/text_escape.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::Shown;
using engine::script_text::ParseNumber;
using engine::script_text::Trim;
using engine::script_text::Words;

constexpr std::string_view kMagic = "paintline-replay";
// A frame's lines are written at once; a frame with more touches than fit goes out in parts.
constexpr std::size_t kBufferSize = 8192;
// Pause changes kept between two frames. Further ones are dropped, so pauses_ stays within the
// capacity the constructor reserves.
constexpr std::size_t kMaxPauses = 64;

// "..." with \" and \\, and control bytes as \xHH.
void AppendQuoted(std::string& out, std::string_view s) {
    // Quotes and backslashes are escaped first and control bytes afterwards by Shown. In the other
    // order the backslash of a \xHH would be doubled and TakeQuoted would read it back as plain
    // text. The string a"b comes out as "a\"b".
    std::string escaped;
    for (char c : s) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    out += '"';
    out += Shown(escaped, std::string_view::npos);  // written whole: the reader must get it back
    out += '"';
}

// Without its comment: '#' to the end of the line, unless inside a quoted string.
std::string_view StripComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // An escaped character inside quotes is skipped, so \" does not end the string and a '#'
        // after it is still text: in "a\"#b" # note, the cut falls at the second '#'.
        if (quoted && c == '\\')
            ++i;
        else if (c == '"')
            quoted = !quoted;
        else if (c == '#' && !quoted)
            return line.substr(0, i);
    }
    return line;
}

// Reads a quoted string at the front of `s` (after blanks) and drops it from `s`.
bool TakeQuoted(std::string_view& s, std::string& out) {
    // On success `s` starts right after the closing quote, so the caller can go on with the rest
    // of the line. On failure `out` may hold part of the string.
    s = Trim(s);
    if (s.empty() || s.front() != '"')
        return false;
    out.clear();
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size())
            return false;
        switch (s[i]) {
            case '"':
            case '\\':
                out += s[i];
                break;
            case 'x': {
                unsigned value = 0;
                const char* from = s.data() + i + 1;
                // Both hex digits must lie inside the view, and from_chars must use both: \x0a
                // gives byte 10, while \x0g stops after one digit and is refused.
                if (i + 2 >= s.size() || std::from_chars(from, from + 2, value, 16).ptr != from + 2)
                    return false;
                out += static_cast<char>(value);
                // Steps over the two digits; the loop's own ++i then moves past the last one.
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    // The text ran out before a closing quote.
    return false;
}

// Accepts a word only when the number fills it: "12" passes, while "12x", " 12", "+12" and values
// out of range for T fail. After a failure `out` may already be changed, as "12x" stores 12.
template <class T>
bool ParseWhole(std::string_view w, T& out) {
    if (w.empty())
        return false;
    auto r = std::from_chars(w.data(), w.data() + w.size(), out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

bool ParseScreen(std::string_view w, std::string_view h, int& width, int& height) {
    return ParseWhole(w, width) && ParseWhole(h, height) && width > 0 && height > 0 &&
           width <= 16384 && height <= 16384;
}

}  // namespace

std::string_view ProgramVersion() {
    // ReplayReader wants exactly one word after 'version', so this text must hold no blanks, and
    // no '#' either, which would start a comment.
    return PAINTLINE_VERSION;
}

// Hashes the name and bytes of each regular file below `dir` into 16 hex digits. A folder that
// cannot be walked or a file that cannot be opened gives an empty string, not a partial hash.
std::string ContentHash(const std::string& dir) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    if (ec)
        return {};
    // Directory iteration has no fixed order and the hash depends on order, so without the sort
    // the same content could give different hashes.
    std::sort(files.begin(), files.end());
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(p[i]);
            h *= 0x100000001b3ull;
        }
    };
    std::vector<char> chunk(1 << 16);
    for (const fs::path& f : files) {
        // Names are taken relative to `dir` with forward slashes, so the hash does not change when
        // the folder is moved.
        const std::string name = f.lexically_relative(dir).generic_string();
        mix(name.c_str(), name.size() + 1);  // with its NUL, so names and bytes cannot run together
        std::ifstream in(f, std::ios::binary);
        if (!in)
            return {};
        while (in) {
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            // The last read usually comes up short and puts the stream in a failed state, but
            // gcount still tells how many bytes arrived, so the tail of the file is mixed in
            // before the loop ends.
            mix(chunk.data(), static_cast<std::size_t>(in.gcount()));
        }
    }
    // Sixteen digits, zero padded, plus the terminating NUL.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// --- reading ---------------------------------------------------------------------------------

namespace {

// Replay::Parse in named steps: one per part of a recording (its first line, the header, the
// body), and the event kinds of the body.
class ReplayReader {
public:
    ReplayReader(std::string_view source, Replay& out, std::string& error)
        : out_(out), error_(error) {
        // Clears whatever an earlier parse left, so reusing a Replay cannot mix two recordings.
        out_ = Replay{};
        // Shown once here: every message naming the recording echoes it.
        out_.source = engine::Shown(source);
    }

    // Feeds the text line by line to the current part. A body without an 'end' line is still
    // accepted, and `complete` is set only by that line, so callers can tell a finished session
    // from one cut short.
    bool Read(std::string_view text) {
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t nl = text.find('\n', pos);
            const bool unfinished = nl == std::string_view::npos;
            std::string_view line =
                text.substr(pos, unfinished ? std::string_view::npos : nl - pos);
            pos = unfinished ? text.size() : nl + 1;
            // Blank and comment lines are counted too, so the numbers in messages match the file
            // as an editor shows it.
            ++lineNo_;
            line = Trim(StripComment(line));
            if (line.empty())
                continue;
            // A recording is written whole lines at a time; an unfinished last line was being
            // written when the session was cut short, and may be cut anywhere (in a number, say).
            if (unfinished && part_ == Part::Body && line != "end") {
                out_.cutLine = true;
                break;
            }
            if (!Line(line))
                return false;
        }
        if (part_ == Part::Magic) {
            lineNo_ = std::max(lineNo_, 1);
            return Fail("not a session recording: it is empty");
        }
        if (part_ == Part::Header)
            return Fail("the header has no 'begin' line");
        return true;
    }

private:
    // Parts only move forward: the first line leads to Header, 'begin' to Body and 'end' to End,
    // where any further line is an error.
    enum class Part { Magic, Header, Body, End };

    // Returns false in each case, so a parsing step can report and leave in one statement.
    // Messages take the form source:line: reason.
    bool Fail(const std::string& what) {
        error_ = out_.source + ":" + std::to_string(lineNo_) + ": " + what;
        return false;
    }

    bool Line(std::string_view line) {
        switch (part_) {
            case Part::Magic:
                return Magic(line);
            case Part::Header:
                // Preferences are split off before the line is cut into words, because a quoted
                // key or value may contain blanks. A bare 'pref' with nothing after it goes to
                // Header and is refused there as unknown.
                return line.substr(0, 5) == "pref " || line.substr(0, 5) == "pref\t"
                           ? Pref(Trim(line.substr(5)))
                           : Header(line);
            case Part::Body:
                return Body(line);
            case Part::End:
                break;
        }
        return Fail("nothing may follow the 'end' line");
    }

    bool Magic(std::string_view line) {
        auto w = Words(line);
        // Read drops empty lines before they get here, which is why w[0] is used without a size
        // check; Header and Body rely on the same.
        if (w[0] != kMagic)
            return Fail("not a session recording: expected 'paintline-replay " +
                        std::to_string(Replay::kFormat) + "', got '" + Shown(line) + "'");
        int format = 0;
        // A malformed number, or one below 1, is a broken first line; a well-formed but different
        // format gets its own message below, before any header line is interpreted.
        if (w.size() != 2 || !ParseWhole(w[1], format) || format < 1)
            return Fail("expected 'paintline-replay <format>'");
        if (format != Replay::kFormat)
            return Fail("recording format " + std::to_string(format) +
                        " is not known here (this program reads format " +
                        std::to_string(Replay::kFormat) + ")");
        part_ = Part::Header;
        return true;
    }

    // pref <int|float|string> "<key>" <value>
    bool Pref(std::string_view rest) {
        auto kindEnd = rest.find_first_of(" \t");
        const std::string_view kind = rest.substr(0, kindEnd);
        // With no blank after the kind, as in 'pref int', the rest becomes empty and TakeQuoted
        // refuses it.
        rest = kindEnd == std::string_view::npos ? std::string_view{} : rest.substr(kindEnd);
        ReplayPref p;
        if (!TakeQuoted(rest, p.key))
            return Fail("expected 'pref <int|float|string> \"<key>\" <value>'");
        rest = Trim(rest);
        if (kind == "int") {
            p.kind = engine::PrefKind::Int;
            if (!ParseWhole(rest, p.intValue))
                return Fail("expected a whole number for int preference '" + Shown(p.key) +
                            "', got '" + Shown(rest) + "'");
        } else if (kind == "float") {
            p.kind = engine::PrefKind::Float;
            // "nan" and "inf" are valid stored floats; from_chars reads them.
            if (!ParseWhole(rest, p.floatValue))
                return Fail("expected a number for float preference '" + Shown(p.key) + "', got '" +
                            Shown(rest) + "'");
        } else if (kind == "string") {
            p.kind = engine::PrefKind::String;
            // The value must be the last thing on the line; only blanks may follow its closing
            // quote.
            if (!TakeQuoted(rest, p.stringValue) || !Trim(rest).empty())
                return Fail("expected a quoted string for preference '" + Shown(p.key) + "'");
        } else {
            return Fail("unknown preference kind '" + Shown(kind) + "' (int, float, string)");
        }
        out_.prefs.push_back(std::move(p));
        return true;
    }

    // The header lines may come in any order, and a repeated one overwrites the earlier value.
    // Each sets its flag, since the stored value alone cannot show that a line was there: a seed
    // of 0 is valid.
    bool Header(std::string_view line) {
        auto w = Words(line);
        const std::string_view key = w[0];
        if (key == "version" && w.size() == 2) {
            out_.version = std::string(w[1]);
            haveVersion_ = true;
        } else if (key == "seed" && w.size() == 2) {
            if (!ParseWhole(w[1], out_.seed))
                return Fail("expected a non-negative whole number for the seed, got '" +
                            Shown(w[1]) + "'");
            haveSeed_ = true;
        } else if (key == "content" && w.size() == 2) {
            out_.contentHash = std::string(w[1]);
            haveContent_ = true;
        } else if (key == "screen" && w.size() == 3) {
            if (!ParseScreen(w[1], w[2], out_.width, out_.height))
                return Fail("expected a screen size in pixels from 1 to 16384, got '" +
                            Shown(w[1]) + " " + Shown(w[2]) + "'");
            haveScreen_ = true;
        } else if (key == "begin" && w.size() == 1) {
            // Names the first missing line in this fixed order. Preferences are not required, as a
            // session may be recorded without them.
            const char* missing = !haveVersion_   ? "version"
                                  : !haveSeed_    ? "seed"
                                  : !haveContent_ ? "content"
                                  : !haveScreen_  ? "screen"
                                                  : nullptr;
            if (missing)
                return Fail(std::string("the header has no '") + missing + "' line");
            part_ = Part::Body;
        } else if (key == "version" || key == "seed" || key == "content" || key == "screen" ||
                   key == "begin") {
            return Fail("expected '" + std::string(key) +
                        (key == "screen"  ? " <width> <height>'"
                         : key == "begin" ? "'"
                                          : " <value>'"));
        } else {
            return Fail("unknown header line '" + Shown(key) +
                        "' (version, seed, content, screen, pref, begin)");
        }
        return true;
    }

    bool Body(std::string_view line) {
        auto w = Words(line);
        if (w[0] == "end") {
            if (w.size() != 1)
                return Fail("expected 'end'");
            out_.complete = true;
            part_ = Part::End;
            return true;
        }
        if (w[0] == "frame")
            return Frame(w);
        // Each event belongs to the latest 'frame' line, so an event before the first one has
        // nowhere to go.
        if (out_.frames.empty())
            return Fail("expected 'frame 1 <seconds>' before the first event");
        ReplayEvent ev;
        ev.line = lineNo_;
        if (!ParseNumber(w[0], ev.time))
            return Fail("expected a time in seconds, 'frame' or 'end', got '" + Shown(w[0]) + "'");
        // Equal times are fine, since the recorder stamps a whole frame with one time. As
        // lastTime_ starts at 0, a negative first time is refused too.
        if (ev.time < lastTime_)
            return Fail("time goes backwards (" + Shown(w[0]) + " after an earlier event)");
        if (w.size() < 2)
            return Fail(
                "expected an event after the time (down, move, up, cancel, pause, "
                "resume, screen)");
        if (!Event(w, ev))
            return false;
        lastTime_ = ev.time;
        // Events are appended only to the newest frame, so each frame owns one unbroken range. If
        // frame 1 has two events and frame 2 has one, their firstEvent values are 0 and 2 and
        // their counts 2 and 1.
        out_.events.push_back(ev);
        ++out_.frames.back().eventCount;
        return true;
    }

    template <class WordList>
    bool Frame(const WordList& w) {
        std::uint64_t n = 0;
        ReplayFrame f;
        f.line = lineNo_;
        if (w.size() != 3 || !ParseWhole(w[1], n) || !ParseNumber(w[2], f.seconds))
            return Fail("expected 'frame <number> <seconds>'");
        // Numbers must run 1, 2, 3 without gaps, so a lost or doubled frame line is caught instead
        // of shifting the rest of the session.
        if (n != out_.frames.size() + 1)
            return Fail("expected frame " + std::to_string(out_.frames.size() + 1) +
                        ", got frame " + Shown(w[1]));
        if (f.seconds < 0.0)
            return Fail("a frame's time step must not be negative");
        // The frame's events, if any, come next in the list; until then its range is empty.
        f.firstEvent = out_.events.size();
        out_.frames.push_back(f);
        return true;
    }

    // "<seconds> <verb> ..." after its time.
    template <class WordList>
    bool Event(const WordList& w, ReplayEvent& ev) {
        const std::string_view verb = w[1];
        // Body has checked that there are at least two words, so this cannot wrap below zero.
        const std::size_t argc = w.size() - 2;
        if (verb == "down" || verb == "move" || verb == "up" || verb == "cancel")
            return Touch(w, verb, argc, ev);
        if (verb == "pause" || verb == "resume") {
            if (argc != 0)
                return Fail("expected '<seconds> " + std::string(verb) + "'");
            ev.kind = verb == "pause" ? ReplayEventKind::Pause : ReplayEventKind::Resume;
            return true;
        }
        if (verb == "screen") {
            int width = 0, height = 0;
            if (argc != 2 || !ParseScreen(w[2], w[3], width, height))
                return Fail(
                    "expected '<seconds> screen <width> <height>' with sizes from 1 to "
                    "16384");
            ev.kind = ReplayEventKind::Screen;
            // A screen event reuses the coordinate fields for its size; ReplayPlayer::Feed casts
            // them back to int.
            ev.x = width;
            ev.y = height;
            return true;
        }
        return Fail("unknown event '" + Shown(verb) +
                    "' (down, move, up, cancel, pause, resume, screen)");
    }

    // Touches: "<verb> [<x> <y>] [finger <n>]"; finger 0 (the mouse) is the default.
    template <class WordList>
    bool Touch(const WordList& w, std::string_view verb, std::size_t argc, ReplayEvent& ev) {
        ev.kind = ReplayEventKind::Touch;
        ev.touch = verb == "down"   ? engine::RawTouchKind::Down
                   : verb == "move" ? engine::RawTouchKind::Move
                   : verb == "up"   ? engine::RawTouchKind::Up
                                    : engine::RawTouchKind::Cancel;
        // The optional finger is taken off the end first, leaving only the position to check. '1.5
        // down 100 200 finger 2' has four words after the verb, then two; '1.5 up finger 2' is
        // left with none. The argc test keeps the lookup off the time and the verb.
        if (argc >= 2 && w[w.size() - 2] == "finger") {
            if (!ParseWhole(w.back(), ev.finger) || ev.finger < 0 || ev.finger > 63)
                return Fail("expected a finger number from 0 to 63, got '" + Shown(w.back()) + "'");
            argc -= 2;
        }
        // Down and move are meaningless without a place, while up and cancel may leave it out.
        const bool needsPosition =
            ev.touch == engine::RawTouchKind::Down || ev.touch == engine::RawTouchKind::Move;
        if (argc == 2) {
            if (!ParseNumber(w[2], ev.x) || !ParseNumber(w[3], ev.y))
                return Fail("expected pixel coordinates '<x> <y>', got '" + Shown(w[2]) + " " +
                            Shown(w[3]) + "'");
            ev.hasPosition = true;
        } else if (argc != 0 || needsPosition) {
            return Fail("expected '<seconds> " + std::string(verb) +
                        (needsPosition ? " <x> <y>" : " [<x> <y>]") + " [finger <n>]'");
        }
        return true;
    }

    // Both refer to the caller's objects, which must outlive the reader; Parse uses it within a
    // single expression.
    Replay& out_;
    std::string& error_;
    Part part_ = Part::Magic;
    int lineNo_ = 0;
    bool haveVersion_ = false, haveSeed_ = false, haveContent_ = false, haveScreen_ = false;
    double lastTime_ = 0.0;
};

}  // namespace

// On false `out` holds whatever was read up to the bad line, so only `error` should be used.
bool Replay::Parse(std::string_view text, std::string_view source, Replay& out,
                   std::string& error) {
    return ReplayReader(source, out, error).Read(text);
}

bool Replay::Load(const std::string& path, Replay& out, std::string& error) {
    std::string text;
    if (!engine::script_text::ReadAll(path, "recording", text, error))
        return false;
    // The path doubles as the source name at the front of each message.
    return Parse(text, path, out, error);
}

bool RestorePrefs(const Replay& replay, engine::Prefs& prefs) {
    bool ok = true;
    for (const ReplayPref& p : replay.prefs) {
        switch (p.kind) {
            case engine::PrefKind::Int:
                // The setter comes before `&& ok` so that it runs even after an earlier failure;
                // swapped, the first failure would skip all the remaining preferences.
                ok = prefs.SetInt(p.key, p.intValue) && ok;
                break;
            case engine::PrefKind::Float:
                ok = prefs.SetFloat(p.key, p.floatValue) && ok;
                break;
            case engine::PrefKind::String:
                ok = prefs.SetString(p.key, p.stringValue) && ok;
                break;
        }
    }
    return ok;
}

// --- writing ---------------------------------------------------------------------------------

SessionRecorder::SessionRecorder(engine::Engine& eng) : eng_(eng) {
    // Append keeps the buffer within kBufferSize for the short pieces Frame writes, so recording a
    // frame does not reallocate it.
    buffer_.reserve(kBufferSize + 256);
    pauses_.reserve(kMaxPauses);
}

SessionRecorder::~SessionRecorder() {
    // Pause signals are cut off before the members they touch go away. No 'end' line is written
    // here: without a call to End the recording reads back as incomplete.
    connections_.DisconnectAll();
    if (file_)
        std::fclose(file_);
}

// Writes the whole header and starts listening for pauses. After a failure file_ is null, which
// turns Frame, Flush and End into no-ops.
bool SessionRecorder::Open(const std::string& path, std::uint64_t seed, const engine::Prefs* prefs,
                           std::string& error) {
    path_ = path;
    std::string why;
    file_ = engine::OpenOutsideStream(path, engine::FileUse::Write, why);
    if (!file_) {
        error = "cannot write the recording " + engine::Quote(path) + ": " + why;
        return false;
    }
    // The size the header states; Frame writes a 'screen' event only when the engine's size
    // differs from it.
    width_ = eng_.screenWidth();
    height_ = eng_.screenHeight();
    std::string head =
        "# paintline session; play it back with: paintline --headless --replay FILE\n";
    head += std::string(kMagic) + " " + std::to_string(Replay::kFormat) + "\n";
    head += "version " + std::string(ProgramVersion()) + "\n";
    head += "seed " + std::to_string(seed) + "\n";
    const std::string hash = ContentHash(eng_.contentDir());
    // The reader needs one word here, so a folder that could not be hashed gets a placeholder
    // instead of an empty value.
    head += "content " + (hash.empty() ? std::string("unreadable") : hash) + "\n";
    head += "screen " + std::to_string(width_) + " " + std::to_string(height_) + "\n";
    if (prefs) {
        // Stores the preferences as they stand now, the state RestorePrefs puts back before a
        // replay.
        for (const engine::PrefKey& k : prefs->Keys()) {
            head += "pref ";
            switch (k.kind) {
                case engine::PrefKind::Int:
                    head += "int ";
                    AppendQuoted(head, k.key);
                    head += " " + std::to_string(prefs->GetInt(k.key));
                    break;
                case engine::PrefKind::Float: {
                    head += "float ";
                    AppendQuoted(head, k.key);
                    char num[32];
                    // Shortest text that reads back as the same value, as in AppendNumber.
                    auto r = std::to_chars(num, num + sizeof num, prefs->GetFloat(k.key));
                    head += ' ';
                    head.append(num, r.ptr);
                    break;
                }
                case engine::PrefKind::String:
                    head += "string ";
                    AppendQuoted(head, k.key);
                    head += ' ';
                    AppendQuoted(head, prefs->GetString(k.key));
                    break;
            }
            head += '\n';
        }
    }
    head += "begin\n";
    // Flushed at once, so a full disk shows up as a failed Open instead of later in the session.
    if (std::fputs(head.c_str(), file_) == EOF || std::fflush(file_) != 0) {
        error = "cannot write the recording " + engine::Quote(path) + ": " + std::strerror(errno);
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    // Connected only once the header is out, so a failed Open leaves no handler behind.
    connections_.Connect(eng_.applicationPause, this, &SessionRecorder::OnPause);
    stepping_ = true;  // until AfterStep: the scene load is the game's own doing, like a step
    return true;
}

void SessionRecorder::OnPause(bool paused) {
    // A pause the game raises itself inside a frame is raised again by the replayed frame.
    if (stepping_ || pauses_.size() >= kMaxPauses)
        return;
    pauses_.push_back(paused);
}

void SessionRecorder::Append(std::string_view s) {
    // Flushes before the limit would be passed: with 8190 bytes waiting, a 5-byte piece first
    // sends those out and then starts the buffer anew. A piece larger than the limit is still
    // appended whole.
    if (buffer_.size() + s.size() > kBufferSize)
        Flush();
    buffer_.append(s);
}

void SessionRecorder::AppendNumber(double v) {
    // The shortest text that reads back as the same double: replays step exactly the same time.
    char num[40];
    // A double needs at most 24 characters, as in -2.2250738585072014e-308, so the conversion
    // cannot run out of room.
    auto r = std::to_chars(num, num + sizeof num, v);
    Append(std::string_view(num, static_cast<std::size_t>(r.ptr - num)));
}

void SessionRecorder::AppendInt(long long v) {
    char num[24];
    auto r = std::to_chars(num, num + sizeof num, v);
    Append(std::string_view(num, static_cast<std::size_t>(r.ptr - num)));
}

void SessionRecorder::Flush() {
    // Without a file or after a failed write the text is thrown away, so the buffer cannot grow
    // and the warning appears once.
    if (!file_ || failed_ || buffer_.empty()) {
        buffer_.clear();
        return;
    }
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size() ||
        std::fflush(file_) != 0) {
        engine::Log::Warning("cannot write the recording " + engine::Quote(path_) + ": " +
                             std::strerror(errno) + "; the rest of the session is not recorded");
        failed_ = true;
    }
    buffer_.clear();
}

// Called before the engine steps by `seconds`, while the touches for that step are still queued.
// Writes the frame line, then a size change, pauses and touches, all stamped with the game time
// before the step.
void SessionRecorder::Frame(double seconds) {
    if (!file_)
        return;
    const double now = eng_.time().time;
    Append("frame ");
    // Counted up before it is written, since the reader requires consecutive numbers.
    AppendInt(static_cast<long long>(++frames_));
    Append(" ");
    AppendNumber(seconds);
    Append("\n");
    auto stamp = [&](std::string_view verb) {
        AppendNumber(now);
        Append(" ");
        Append(verb);
    };
    // Must come before the touches: their y is flipped with height_, and the player flips it back
    // with the height this event has just set.
    if (eng_.screenWidth() != width_ || eng_.screenHeight() != height_) {
        width_ = eng_.screenWidth();
        height_ = eng_.screenHeight();
        stamp("screen ");
        AppendInt(width_);
        Append(" ");
        AppendInt(height_);
        Append("\n");
    }
    for (bool paused : pauses_) {
        stamp(paused ? "pause" : "resume");
        Append("\n");
    }
    pauses_.clear();
    // Only what was queued since the last frame: the input carries deferred touches itself.
    const std::vector<engine::RawTouchEvent>& queued = eng_.input().queued();
    const double h = static_cast<double>(height_);
    // Touches left in the queue after the last step were already written with an earlier frame.
    // With 2 left over and 3 new ones, entries 2 to 4 are written. The min covers a queue that has
    // shrunk since.
    for (std::size_t i = std::min(carried_, queued.size()); i < queued.size(); ++i) {
        const engine::RawTouchEvent& e = queued[i];
        bool position = true;
        switch (e.kind) {
            case engine::RawTouchKind::Down:
                stamp("down");
                break;
            case engine::RawTouchKind::Move:
                stamp("move");
                break;
            case engine::RawTouchKind::Up:
                stamp("up");
                // An up at the origin is an up without a position.
                position = e.position.x != 0.0f || e.position.y != 0.0f;
                break;
            case engine::RawTouchKind::Cancel:
                stamp("cancel");
                // A cancel is written without its position, so the player queues it at the origin.
                position = false;
                break;
        }
        if (position) {
            // Top-left pixels as input scripts have them; the difference is exact in a double.
            Append(" ");
            AppendNumber(static_cast<double>(e.position.x));
            Append(" ");
            // Engine y counts from the bottom: on a 960 pixel screen, y 200 is written as 760, and
            // the player turns it back with 960 - 760.
            AppendNumber(h - static_cast<double>(e.position.y));
        }
        if (e.fingerId != 0) {
            Append(" finger ");
            AppendInt(e.fingerId);
        }
        Append("\n");
    }
    Flush();
    // From here until AfterStep, OnPause ignores pauses, as they come from the step itself.
    stepping_ = true;
}

// Needed after each step: otherwise pauses from outside would go on being ignored, and touches the
// step left queued would be recorded twice.
void SessionRecorder::AfterStep() {
    stepping_ = false;
    carried_ = eng_.input().queued().size();
}

// Call it after the last frame, since the reader refuses anything behind 'end'. The file stays
// open until the destructor.
void SessionRecorder::End() {
    if (!file_)
        return;
    Append("end\n");
    Flush();
}

// --- playing ---------------------------------------------------------------------------------

ReplayPlayer::ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

// Call once per frame, before stepping the engine by the returned seconds. Once the recording is
// used up it queues nothing and returns the configured fixed frame time.
double ReplayPlayer::Feed(engine::Engine& eng) {
    if (finished())
        return eng.config().fixedFrameTime;
    const ReplayFrame& f = replay_.frames[next_++];
    const double now = eng.time().time;
    for (std::size_t i = f.firstEvent; i < f.firstEvent + f.eventCount; ++i) {
        const ReplayEvent& ev = replay_.events[i];
        // An exact comparison is intended, as recorded times read back bit for bit. Only the first
        // difference is reported; the replay then carries on with the recorded events.
        if (ev.time != now && !warnedTime_) {
            // Game time follows only from the steps and the game's time scale: a difference
            // means the game took another turn than in the recorded session.
            warnedTime_ = true;
            char msg[160];
            std::snprintf(msg, sizeof msg,
                          ":%d: the replay is at game time %.6f where the recording was at "
                          "%.6f; from here on it no longer follows the recorded session",
                          ev.line, now, ev.time);
            engine::Log::Warning(replay_.source + msg);
        }
        switch (ev.kind) {
            case ReplayEventKind::Screen:
                // Applied at once, so touches later in the same frame are flipped with the new
                // height.
                eng.SetScreenSize(static_cast<int>(ev.x), static_cast<int>(ev.y));
                break;
            case ReplayEventKind::Pause:
            case ReplayEventKind::Resume:
                eng.SetApplicationPaused(ev.kind == ReplayEventKind::Pause);
                break;
            case ReplayEventKind::Touch: {
                // The inverse of the recorder's arithmetic, exact for the same screen height.
                const double h = static_cast<double>(eng.screenHeight());
                const engine::Vector2 pos =
                    ev.hasPosition
                        ? engine::Vector2(static_cast<float>(ev.x), static_cast<float>(h - ev.y))
                        : engine::Vector2(0.0f);
                eng.input().Queue({ev.touch, ev.finger, pos});
                break;
            }
        }
    }
    // The recorded step, not a measured one; stepping by anything else would make the next frame's
    // times differ.
    return f.seconds;
}

}  // namespace app
