#pragma once
// The SDL2 output device that pulls from a Mixer on SDL's audio thread. SDL stays in the .cpp.
#include <memory>
#include <string>

namespace engine::audio {

class Mixer;

class AudioDevice {
public:
    // Null, with the reason in `error`, when no device can be opened (no driver, no sound card).
    static std::unique_ptr<AudioDevice> Open(Mixer& mixer, std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    struct Impl;

private:
    explicit AudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::audio
