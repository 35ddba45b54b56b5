#include "engine/audio/audio_device.h"

#include <SDL.h>

#include "engine/audio/mixer.h"
#include "engine/core/driver_allocations.h"

namespace engine::audio {

struct AudioDevice::Impl {
    Mixer* mixer = nullptr;
    SDL_AudioDeviceID id = 0;
    bool ownsSubsystem = false;
};

namespace {
void Callback(void* user, Uint8* stream, int len) {
    auto* impl = static_cast<AudioDevice::Impl*>(user);
    impl->mixer->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->mixer = &mixer;
    [[maybe_unused]] const DriverAllocations driver;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    impl->ownsSubsystem = true;
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 11 ms at 48 kHz
    want.callback = &Callback;
    want.userdata = impl.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the device takes, so the mixer's format holds.
    impl->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (impl->id == 0) {
        error = std::string("cannot open the audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixer.MakeSamples();
    SDL_PauseAudioDevice(impl->id, 0);
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioDevice::~AudioDevice() {
    [[maybe_unused]] const DriverAllocations driver;
    if (impl_->id)
        SDL_CloseAudioDevice(impl_->id);
    if (impl_->ownsSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine::audio
