/*
 * Turns the command line into an Options value or an error text, and works out the data folder
 * from a finished one. ParseOptions goes through the words once, matching each against a table of
 * switches and a table of options with values, whose readers check a value and write it straight
 * into the caller's Options. Rules between options wait until all words are read, because flags
 * may come in any order. After a failure the Options may be partly filled, so the caller must not
 * go on with them.
 */
#include "app/options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/text_escape.h"

namespace app {
namespace {

// The number must fill the whole text: "12x" stops at the x and is refused, and so are a leading
// space or plus sign and a value too big for T. As "12x" still writes 12 to out, a caller must not
// use out after a false answer.
template <class T>
bool ParseInt(const std::string& s, T& out) {
    if (s.empty())
        return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The same whole-text rule, with fractions and exponents allowed: "1.5e1" gives 15. The finite
// test is needed because from_chars also accepts "inf" and "nan".
bool ParseSeconds(const std::string& s, double& out) {
    if (s.empty())
        return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out) && out >= 0;
}

// What the option table hands each reader: the flag as typed and its value.
struct Reading {
    // References into the caller's words, valid during the one call to the reader.
    const std::string& flag;
    const std::string& value;
    // The readers get a const Reading, but a reference member still lets them write to what it
    // refers to.
    Options& o;
    // Set by --seed and later read by Clash, as the seed's value alone cannot tell a typed seed
    // from the default.
    bool& seedGiven;
    std::string& error;

    // Returns false so that a reader can report and refuse in one return statement. For --width
    // with the value 10, the text starts "--width expects a size in pixels from 64 to 16384, got"
    // and ends with the quoted value.
    bool Fail(std::string_view expects) const {
        error = flag + " expects " + std::string(expects) + ", got " + engine::Quote(value);
        return false;
    }
};

using ReadFn = bool (*)(const Reading&);

// Options whose value is taken as it stands (a path); what it names is checked where it is opened.
template <std::string Options::*Field>
bool Store(const Reading& r) {
    // The member is a template argument, so each option gets a plain function that fits ReadFn. An
    // empty value is accepted and then looks like an option not given, since the checks below test
    // for empty text.
    r.o.*Field = r.value;
    return true;
}

// A plain function pointer is enough because the readers in the table capture nothing; what they
// need comes in the Reading.
struct ValueOption {
    std::string_view flag;
    ReadFn read;
};

// Shared by both sizes; the flag as typed decides which one is stored. 64 and 16384 themselves are
// allowed.
bool ReadSize(const Reading& r) {
    int n = 0;
    // The parse comes first, so the range is not tested on a value that failed to parse.
    if (!ParseInt(r.value, n) || n < 64 || n > 16384)
        return r.Fail("a size in pixels from 64 to 16384");
    (r.flag == "--width" ? r.o.width : r.o.height) = n;
    // Set by either flag, so it does not tell which of the two was given.
    r.o.sizeGiven = true;
    return true;
}

// The options that take a value, one row each; the reader checks and stores it.
constexpr std::array kValueOptions{
    ValueOption{"--seed",
                [](const Reading& r) {
                    // Set before the value is checked, which does no harm: a bad seed ends the
                    // parsing.
                    r.seedGiven = true;
                    return ParseInt(r.value, r.o.seed) || r.Fail("a non-negative whole number");
                }},
    ValueOption{"--frames",
                [](const Reading& r) {
                    // Read into a local first, so a refused number does not reach the options.
                    std::uint64_t n = 0;
                    if (!ParseInt(r.value, n) || n > kMaxFrames)
                        return r.Fail("a whole number from 0 to " + std::to_string(kMaxFrames));
                    r.o.frames = n;
                    return true;
                }},
    ValueOption{"--seconds",
                [](const Reading& r) {
                    double s = 0;
                    // Negative and endless times are refused by ParseSeconds, which leaves just
                    // the upper limit to test here.
                    if (!ParseSeconds(r.value, s) || s > kMaxSeconds)
                        return r.Fail("a number of seconds from 0 to " +
                                      std::to_string(static_cast<long long>(kMaxSeconds)));
                    r.o.seconds = s;
                    return true;
                }},
    ValueOption{"--levels",
                [](const Reading& r) {
                    int n = 0;
                    if (!ParseInt(r.value, n) || n < 1)
                        return r.Fail("a whole number of at least 1");
                    r.o.levels = n;
                    return true;
                }},
    ValueOption{"--level",
                [](const Reading& r) {
                    int n = 0;
                    if (!ParseInt(r.value, n) || n < 1 || n > kMaxStartLevel)
                        return r.Fail("a level number from 1 to " + std::to_string(kMaxStartLevel));
                    r.o.level = n;
                    return true;
                }},
    ValueOption{"--screenshot-every",
                [](const Reading& r) {
                    double s = 0;
                    // ParseSeconds lets 0 through, but an interval between screenshots has to be
                    // longer than that.
                    if (!ParseSeconds(r.value, s) || s <= 0)
                        return r.Fail("a positive number of seconds");
                    r.o.screenshotEvery = s;
                    return true;
                }},
    ValueOption{"--width", &ReadSize},
    ValueOption{"--height", &ReadSize},
    ValueOption{"--log-level",
                [](const Reading& r) {
                    const std::string& v = r.value;
                    // Compared letter by letter, so "Info" is refused.
                    if (v != "trace" && v != "info" && v != "warning" && v != "error" && v != "off")
                        return r.Fail("trace, info, warning, error or off");
                    r.o.logLevel = v;
                    return true;
                }},
    ValueOption{"--data-dir", &Store<&Options::dataDir>},
    ValueOption{"--input-script", &Store<&Options::inputScript>},
    ValueOption{"--record", &Store<&Options::recordFile>},
    ValueOption{"--replay", &Store<&Options::replayFile>},
    ValueOption{"--log-file", &Store<&Options::logFile>},
    ValueOption{"--sound-log", &Store<&Options::soundLog>},
    ValueOption{"--content", &Store<&Options::contentDir>},
    ValueOption{"--screenshot", &Store<&Options::screenshotDir>},
};

// Names the bool to set through a pointer to member, so a new switch needs a row and no code.
struct SwitchOption {
    std::string_view flag;
    bool Options::*field;
};

// Two rows may set the same field, as --help and -h do. A switch can be repeated without effect,
// and there is no way to turn one off again.
constexpr std::array kSwitches{
    SwitchOption{"--headless", &Options::headless},
    SwitchOption{"--autoplay", &Options::autoplay},
    SwitchOption{"--fullscreen", &Options::fullscreen},
    SwitchOption{"--help", &Options::help},
    SwitchOption{"-h", &Options::help},
};

// Options that make no sense together, checked once the whole line is read.
const char* Clash(const Options& o, bool seedGiven) {
    // The tests run in a fixed order and the first clash found is the one reported. The texts are
    // literals, so the pointer stays valid; null means the options fit together.
    if (o.frames && o.seconds)
        return "--frames and --seconds cannot be used together";
    if (o.autoplay && !o.inputScript.empty())  // both would drive the same finger
        return "--autoplay and --input-script cannot be used together";
    if (o.levels && !o.autoplay)
        return "--levels goes with --autoplay";
    // With --replay and --autoplay but no --headless, the missing --headless is named first, and
    // --autoplay only on the next try.
    if (!o.replayFile.empty()) {
        // A replay is fed and timed by its recording alone.
        if (!o.headless)
            return "--replay plays a recording back headless: add --headless";
        if (!o.recordFile.empty())
            return "--record and --replay cannot be used together";
        if (o.autoplay)
            return "--replay plays the recorded touches; drop --autoplay";
        if (!o.inputScript.empty())
            return "--replay plays the recorded touches; drop --input-script";
        if (seedGiven)
            return "--replay uses the recorded seed; drop --seed";
    }
    if (o.screenshotEvery && o.screenshotDir.empty())
        return "--screenshot-every goes with --screenshot DIR";
    // A recording starts from the stored progress; a level chosen by hand would not replay.
    if (o.level && (!o.recordFile.empty() || !o.replayFile.empty()))
        return "--level cannot be recorded or replayed: drop --level";
    return nullptr;
}

}  // namespace

// Printed by main after an error, and used as the top of the help text.
std::string Usage() {
    return "usage: paintline [--headless] [--seed N] [--data-dir DIR] [--frames N | --seconds S]\n"
           "                 [--input-script FILE] [--autoplay [--levels N]] [--level N]\n"
           "                 [--log-level LEVEL]\n"
           "                 [--log-file FILE] [--content DIR] [--screenshot DIR "
           "[--screenshot-every S]]\n"
           "                 [--width W --height H] [--fullscreen] [--sound-log FILE]\n"
           "                 [--record FILE] [--headless --replay FILE]\n"
           "       paintline --check-content [DIR]\n"
           "  LEVEL is one of trace, info, warning, error, off\n";
}

// The defaults quoted here are plain text, not taken from the code, so changing a default means
// changing this text too. The order given for --data-dir is the one ResolveDataDir follows.
std::string Help() {
    return Usage() +
           "\n"
           "  --headless             no window; frames step a fixed 1/60 s, so a run with a seed\n"
           "                         repeats exactly\n"
           "  --seed N               seed of the engine's random generator (default 1)\n"
           "  --data-dir DIR         where progress (prefs.db) and analytics live; else\n"
           "                         $PAINTLINE_DATA_DIR, else $XDG_DATA_HOME/paintline, else\n"
           "                         ~/.local/share/paintline\n"
           "  --frames N             stop after N frames of game time\n"
           "  --seconds S            stop after S seconds of game time (headless default: 10 s,\n"
           "                         or 1 s after the input script's last event)\n"
           "  --input-script FILE    feed touches from a script\n"
           "  --autoplay             the bot plays through touches only (not with --input-script)\n"
           "  --levels N             with --autoplay: stop once N levels are won\n"
           "  --level N              start play at level N; stored progress changes only when a\n"
           "                         level is won (not with --record or --replay)\n"
           "  --log-level LEVEL      trace, info, warning, error or off\n"
           "  --log-file FILE        also write the log to FILE, colour tags stripped\n"
           "  --content DIR          another content folder (default: the one built in)\n"
           "  --screenshot DIR       write PNG frames to DIR (also headless)\n"
           "  --screenshot-every S   seconds of game time between screenshots (default 1)\n"
           "  --width W --height H   window size in pixels (default 540x960, portrait)\n"
           "  --fullscreen           fill the screen\n"
           "  --check-content [DIR]  check every content file and level layout without playing;\n"
           "                         exit 0 when all is well, 2 otherwise\n"
           "  --sound-log FILE       one line per sound started: <game seconds> <name>\n"
           "  --record FILE          write the session to FILE as it is played\n"
           "  --replay FILE          with --headless: play a recorded session back\n"
           "  --help, -h             this text\n";
}

// Returns true with the options filled, or false with the error set at the first bad word. When an
// option with a value is given twice, the later value replaces the earlier one.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    bool seedGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--check-content") {
            // For "--check-content levels --headless" the folder is levels. For "--check-content
            // --headless" it stays empty, and main then checks the folder from --content.
            o.checkContent = true;
            // The folder is optional: the next word, unless it is another flag.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                o.checkContentDir = args[++i];
            continue;
        }
        bool known = false;
        for (const SwitchOption& s : kSwitches) {
            if (a == s.flag) {
                o.*s.field = true;
                known = true;
                break;
            }
        }
        // A switch takes no value, so the value table need not be searched.
        if (known)
            continue;
        for (const ValueOption& opt : kValueOptions) {
            if (a != opt.flag)
                continue;
            // The flag is the last word, and reading the next one would run past the end of the
            // list.
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Moves i on to the value, so the loop goes on behind it. The flag is still right in
            // the Reading, because a refers to the word itself and not to the index. The value is
            // taken as it stands, even if it looks like a flag.
            if (!opt.read(Reading{a, args[++i], o, seedGiven, error}))
                return false;
            known = true;
            break;
        }
        if (!known) {
            error = "unknown option " + engine::Quote(a);
            return false;
        }
    }
    // Reached when each word was accepted by itself; what is left is whether they go together.
    if (const char* clash = Clash(o, seedGiven)) {
        error = clash;
        return false;
    }
    return true;
}

// The first source that is set wins: the option, then the program's own variable, then the two
// general ones.
std::string ResolveDataDir(const Options& o) {
    if (!o.dataDir.empty())
        return o.dataDir;
    // A variable that is set but empty counts as not set, here and below. This one names the
    // folder itself, while the next two name a parent to which the program's own folder is added.
    if (const char* d = std::getenv("PAINTLINE_DATA_DIR"); d && *d)
        return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/paintline";
    // With HOME at /home/u, the result is /home/u/.local/share/paintline.
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/paintline";
    // Relative, so it depends on the folder the program is started from.
    return ".paintline";
}

}  // namespace app
