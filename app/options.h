#pragma once
// The command line of paintline.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::uint64_t seed = 1;
    std::string dataDir;  // resolved by ResolveDataDir when empty
    std::optional<std::uint64_t> frames;
    std::optional<double> seconds;
    std::string inputScript;
    std::string recordFile;  // --record: the session is written there as it is played
    std::string replayFile;  // --replay: a recorded session played back headless
    bool autoplay = false;
    std::optional<int> levels;
    // --level N: start play at level N instead of the stored progress's next level.
    std::optional<int> level;
    // The shipping build shows players warnings and errors only.
#if defined(PAINTLINE_DEV_LOG) && PAINTLINE_DEV_LOG
    std::string logLevel = "info";
#else
    std::string logLevel = "warning";
#endif
    std::string logFile;
    std::string soundLog;  // one line per sound started
    std::string contentDir;
    std::string screenshotDir;
    std::optional<double> screenshotEvery;
    int width = 540;
    int height = 960;
    bool sizeGiven = false;
    bool fullscreen = false;
    bool help = false;
    // --check-content [DIR]: check the content folder (DIR, else --content, else the built-in
    // one) without playing.
    bool checkContent = false;
    std::string checkContentDir;
};

// Bounds of --seconds and --frames: far beyond any run, small enough that frame arithmetic stays
// exact (a million seconds is 11.6 days of game time).
inline constexpr double kMaxSeconds = 1'000'000.0;
inline constexpr std::uint64_t kMaxFrames = 60'000'000;
// Bound of --level: the highest level the store keeps.
inline constexpr int kMaxStartLevel = 1'000'000;

// Fills `out` from argv; on a bad command line returns false with the reason in `error`.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string Usage();
// The usage line and every flag with its meaning (--help).
std::string Help();
// --data-dir, else $PAINTLINE_DATA_DIR, else $XDG_DATA_HOME/paintline, else
// ~/.local/share/paintline.
std::string ResolveDataDir(const Options& options);

}  // namespace app
