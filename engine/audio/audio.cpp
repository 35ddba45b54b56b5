#include "engine/audio/audio.h"

#include <cerrno>
#include <cstring>

#include "engine/audio/audio_device.h"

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
    const auto whole = static_cast<int>(pendingFrames_);
    pendingFrames_ -= whole;
    mixer_.Advance(whole);
}

Audio::~Audio() {
    pauseConnection_.Disconnect();
    eng_.RemoveSystem(this);
    device_.reset();  // the audio thread stops before the mixer goes
    if (log_)
        std::fclose(log_);
}

bool Audio::OpenDevice(std::string& error) {
    if (device_)
        return true;
    device_ = AudioDevice::Open(mixer_, error);
    return device_ != nullptr;
}

bool Audio::OpenLog(const std::string& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = "cannot write the sound log '" + path + "': " + std::strerror(errno);
        return false;
    }
    if (log_)
        std::fclose(log_);
    log_ = f;
    return true;
}

bool Audio::Play(ClipId id) {
    if (!enabled_)
        return false;
    if (!mixer_.Play(id, eng_.time().unscaledTime))
        return false;
    if (log_) {
        const std::string_view name = mixer_.Name(id);
        std::fprintf(log_, "%.3f %.*s\n", eng_.time().time, static_cast<int>(name.size()),
                     name.data());
        std::fflush(log_);  // a killed run keeps what it played
    }
    return true;
}

void Audio::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        mixer_.StopAll();
}

}  // namespace engine::audio
