#pragma once
// The engine's sound: one Mixer per engine, an optional output device (SDL2 audio, opened by the
// windowed program) and an optional log of every sound started ("<game seconds> <clip name>").
// With sound off nothing starts and nothing is logged. Cooldowns run on real time, so a paused
// game still answers taps.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/mixer.h"
#include "engine/core/connection.h"
#include "engine/core/engine.h"
#include "engine/core/outside_file.h"

namespace engine::audio {

class AudioDevice;

class Audio : public EngineExtension, public EngineSystem {
public:
    static constexpr int kSampleRate = 48000;

    explicit Audio(Engine& eng);
    ~Audio() override;
    static Audio& Of(Engine& eng) { return eng.Extension<Audio>(); }
    static Audio& Current() { return Of(Engine::Current()); }

    Mixer& mixer() { return mixer_; }

    // Opens the default output device; false with the reason (the game stays silent).
    bool OpenDevice(std::string& error);
    bool deviceOpen() const { return device_ != nullptr; }
    // One line per sound started; false with the reason when the file cannot be written.
    bool OpenLog(const std::string& path, std::string& error);

    // Starts a clip; false when sound is off or the mixer refuses it (cooldown, voice cap).
    bool Play(ClipId id);
    void Stop(ClipId id) { mixer_.Stop(id); }
    void SetClipPaused(ClipId id, bool paused) { mixer_.SetClipPaused(id, paused); }

    // Sound off stops every voice and keeps anything from starting.
    void SetEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    // The app went to the background: the device plays silence until it comes back.
    void SetBackground(bool background) { mixer_.SetPaused(background); }

    // Without a device the voices run on the frames' real time.
    void EndOfFrame() override;

private:
    void OnApplicationPause(bool paused) { SetBackground(paused); }

    Engine& eng_;
    Mixer mixer_;
    Connection pauseConnection_;
    std::unique_ptr<AudioDevice> device_;
    OutputFile log_{"the sound log"};
    double pendingFrames_ = 0.0;
    bool enabled_ = true;
};

}  // namespace engine::audio
