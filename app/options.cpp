#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/text_escape.h"

namespace app {
namespace {

template <class T>
bool ParseInt(const std::string& s, T& out) {
    if (s.empty())
        return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseSeconds(const std::string& s, double& out) {
    if (s.empty())
        return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out) && out >= 0;
}

}  // namespace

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

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    auto value = [&](std::size_t& i, const std::string& flag, std::string& out) {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    bool seedGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
            // The folder is optional: the next word, unless it is another flag.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                o.checkContentDir = args[++i];
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--seed") {
            if (!value(i, a, v))
                return false;
            if (!ParseInt(v, o.seed)) {
                error = "--seed expects a non-negative whole number, got '" + v + "'";
                return false;
            }
            seedGiven = true;
        } else if (a == "--frames") {
            if (!value(i, a, v))
                return false;
            std::uint64_t n = 0;
            if (!ParseInt(v, n) || n > kMaxFrames) {
                error = "--frames expects a whole number from 0 to " + std::to_string(kMaxFrames) +
                        ", got " + engine::Quote(v);
                return false;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(i, a, v))
                return false;
            double s = 0;
            if (!ParseSeconds(v, s) || s > kMaxSeconds) {
                error = "--seconds expects a number of seconds from 0 to " +
                        std::to_string(static_cast<long long>(kMaxSeconds)) + ", got " +
                        engine::Quote(v);
                return false;
            }
            o.seconds = s;
        } else if (a == "--levels") {
            if (!value(i, a, v))
                return false;
            int n = 0;
            if (!ParseInt(v, n) || n < 1) {
                error = "--levels expects a whole number of at least 1, got '" + v + "'";
                return false;
            }
            o.levels = n;
        } else if (a == "--level") {
            if (!value(i, a, v))
                return false;
            int n = 0;
            if (!ParseInt(v, n) || n < 1 || n > kMaxStartLevel) {
                error = "--level expects a level number from 1 to " +
                        std::to_string(kMaxStartLevel) + ", got " + engine::Quote(v);
                return false;
            }
            o.level = n;
        } else if (a == "--screenshot-every") {
            if (!value(i, a, v))
                return false;
            double s = 0;
            if (!ParseSeconds(v, s) || s <= 0) {
                error = "--screenshot-every expects a positive number of seconds, got '" + v + "'";
                return false;
            }
            o.screenshotEvery = s;
        } else if (a == "--width" || a == "--height") {
            if (!value(i, a, v))
                return false;
            int n = 0;
            if (!ParseInt(v, n) || n < 64 || n > 16384) {
                error = a + " expects a size in pixels from 64 to 16384, got '" + v + "'";
                return false;
            }
            (a == "--width" ? o.width : o.height) = n;
            o.sizeGiven = true;
        } else if (a == "--log-level") {
            if (!value(i, a, v))
                return false;
            if (v != "trace" && v != "info" && v != "warning" && v != "error" && v != "off") {
                error = "--log-level expects trace, info, warning, error or off, got '" + v + "'";
                return false;
            }
            o.logLevel = v;
        } else if (a == "--data-dir") {
            if (!value(i, a, o.dataDir))
                return false;
        } else if (a == "--input-script") {
            if (!value(i, a, o.inputScript))
                return false;
        } else if (a == "--record") {
            if (!value(i, a, o.recordFile))
                return false;
        } else if (a == "--replay") {
            if (!value(i, a, o.replayFile))
                return false;
        } else if (a == "--log-file") {
            if (!value(i, a, o.logFile))
                return false;
        } else if (a == "--sound-log") {
            if (!value(i, a, o.soundLog))
                return false;
        } else if (a == "--content") {
            if (!value(i, a, o.contentDir))
                return false;
        } else if (a == "--screenshot") {
            if (!value(i, a, o.screenshotDir))
                return false;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    if (o.frames && o.seconds) {
        error = "--frames and --seconds cannot be used together";
        return false;
    }
    if (o.autoplay && !o.inputScript.empty()) {
        // Both would drive the same finger.
        error = "--autoplay and --input-script cannot be used together";
        return false;
    }
    if (o.levels && !o.autoplay) {
        error = "--levels goes with --autoplay";
        return false;
    }
    if (o.level && (!o.recordFile.empty() || !o.replayFile.empty())) {
        // A recording starts from the stored progress; a level chosen by hand would not replay.
        error = "--level cannot be recorded or replayed: drop --level";
        return false;
    }
    if (!o.replayFile.empty()) {
        // A replay is fed and timed by its recording alone.
        const char* clash =
            !o.headless              ? "--replay plays a recording back headless: add --headless"
            : !o.recordFile.empty()  ? "--record and --replay cannot be used together"
            : o.autoplay             ? "--replay plays the recorded touches; drop --autoplay"
            : !o.inputScript.empty() ? "--replay plays the recorded touches; drop --input-script"
            : seedGiven              ? "--replay uses the recorded seed; drop --seed"
                                     : nullptr;
        if (clash) {
            error = clash;
            return false;
        }
    }
    if (o.screenshotEvery && o.screenshotDir.empty()) {
        error = "--screenshot-every goes with --screenshot DIR";
        return false;
    }
    return true;
}

std::string ResolveDataDir(const Options& o) {
    if (!o.dataDir.empty())
        return o.dataDir;
    if (const char* d = std::getenv("PAINTLINE_DATA_DIR"); d && *d)
        return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/paintline";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/paintline";
    return ".paintline";
}

}  // namespace app
