/*
 * Drives a mixer from the engine: clips start against unscaled time, and their voices advance
 * either through the output device or, while none is open, through EndOfFrame. Construction
 * subscribes to application pause and registers the object as a system; destruction undoes both
 * before closing the device. Only starts the mixer accepts reach the log.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/audio_device.h"
#include "engine/core/text_escape.h"

namespace engine::audio {

Audio::Audio(Engine& eng)
    : eng_(eng),
      mixer_(kSampleRate),
      pauseConnection_(eng_.applicationPause.Connect(this, &Audio::OnApplicationPause)) {
    eng_.AddSystem(this);
}

void Audio::EndOfFrame() {
    if (device_)
        return;
    pendingFrames_ += static_cast<double>(eng_.time().unscaledDeltaTime) * kSampleRate;
    // Truncation leaves a fraction that is carried to the next frame, so the voices don't drift
    // from real time: 800.5 frames advance 800 now, and another 800.5 then advance 801.
    const auto whole = static_cast<int>(pendingFrames_);
    pendingFrames_ -= whole;
    mixer_.Advance(whole);
}

Audio::~Audio() {
    pauseConnection_.Disconnect();
    eng_.RemoveSystem(this);
    device_.reset();  // the audio thread stops before the mixer goes
}

bool Audio::OpenDevice(std::string& error) {
    if (device_)
        return true;
    device_ = AudioDevice::Open(mixer_, error);
    return device_ != nullptr;
}

bool Audio::OpenLog(const std::string& path, std::string& error) {
    std::string why;
    if (!log_.Open(path, FileUse::Write, why)) {
        error = "cannot write the sound log " + Quote(path) + ": " + why;
        return false;
    }
    return true;
}

bool Audio::Play(ClipId id) {
    if (!enabled_)
        return false;
    if (!mixer_.Play(id, eng_.time().unscaledTime))
        return false;
    if (log_.is_open() && !log_.failed()) {
        const std::string_view name = mixer_.Name(id);
        char line[512];
        const int n = std::snprintf(line, sizeof line, "%.3f %.*s\n", eng_.time().time,
                                    static_cast<int>(name.size()), name.data());
        // snprintf returns the length before truncation, so it is capped at the 511 characters the
        // buffer can hold.
        if (n > 0)
            log_.Write(std::string_view(line, std::min<std::size_t>(n, sizeof line - 1)));
    }
    return true;
}

void Audio::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        mixer_.StopAll();
}

}  // namespace engine::audio
