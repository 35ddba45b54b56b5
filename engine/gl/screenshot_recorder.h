#pragma once
// Writes the rendered frame as a PNG every so many seconds of game time, named by the engine's
// frame number (DIR/frame_000060.png). The first frame rendered is always taken.
#include <cstdint>
#include <string>

namespace engine {

class GlBackend;

class ScreenshotRecorder {
public:
    ScreenshotRecorder(std::string directory, double everySeconds = 1.0);

    // Makes the folder; false with the reason in `error`.
    bool Open(std::string& error);
    // True when a frame ending at this game time is to be captured.
    bool Due(double gameTime) const { return !failed_ && gameTime + 1e-9 >= next_; }
    // Call after a frame was rendered (before presenting it). Writes a PNG when `gameTime` has
    // reached the next shot and the backend drew this frame (else the shot waits for the next
    // drawn one); a failed write is logged once and recording stops.
    bool AfterFrame(GlBackend& backend, std::uint64_t frame, double gameTime);

    std::string PathFor(std::uint64_t frame) const;
    const std::string& directory() const { return directory_; }
    double everySeconds() const { return every_; }
    int written() const { return written_; }
    bool failed() const { return failed_; }

private:
    std::string directory_;
    double every_;
    double next_ = 0.0;
    int written_ = 0;
    bool failed_ = false;
};

}  // namespace engine
