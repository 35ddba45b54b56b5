/*
 * Saves rendered frames as numbered PNG files on a game-time schedule. Open prepares and probes
 * the folder, so it belongs before the first AfterFrame call. AfterFrame then asks Due, checks
 * that the backend drew this very frame, moves the schedule on and saves. A failed save sets a
 * flag that makes Due answer false from then on.
 */
#include "engine/gl/screenshot_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/text_escape.h"
#include "engine/gl/gl_backend.h"

namespace engine {

// A zero, negative or NaN interval becomes one second, because AfterFrame divides by it.
ScreenshotRecorder::ScreenshotRecorder(std::string directory, double everySeconds)
    : directory_(std::move(directory)), every_(everySeconds > 0.0 ? everySeconds : 1.0) {}

bool ScreenshotRecorder::Open(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec || !std::filesystem::is_directory(directory_, ec)) {
        error = "cannot create the screenshot folder " + Quote(directory_) +
                (ec ? ": " + ec.message() : std::string());
        return false;
    }
    // A folder that exists but cannot be written (read-only mount, no permission) is found now,
    // not at the first frame.
    const std::string probe =
        (std::filesystem::path(directory_) / ".paintline-write-probe").string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write into the screenshot folder " + Quote(directory_) + ": " +
                std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string ScreenshotRecorder::PathFor(std::uint64_t frame) const {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
    return (std::filesystem::path(directory_) / name).string();
}

// With a one second interval, a frame at 2.5 sets the next shot to 3, so intervals skipped by a
// long frame are not made up. The small epsilon matches the one in Due: a frame accepted a hair
// before 2 must move on to 3, or the following frame would be taken as well.
bool ScreenshotRecorder::AfterFrame(GlBackend& backend, std::uint64_t frame, double gameTime) {
    if (!Due(gameTime) || !backend.lastFrame().drawn || backend.lastFrame().frame != frame)
        return false;
    // The next shot falls on the next multiple of the interval, however long this frame was.
    next_ = (std::floor(gameTime / every_ + 1e-9) + 1.0) * every_;
    std::string error;
    if (!backend.SaveScreenshot(PathFor(frame), error)) {
        Log::Error(error + "; no more screenshots are taken");
        failed_ = true;
        return false;
    }
    ++written_;
    return true;
}

}  // namespace engine
