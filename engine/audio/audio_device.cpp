/*
 * Opens an SDL output stream whose callback pulls stereo float samples from the mixer. Open fills
 * an Impl step by step and hands it to an AudioDevice once playback has been started; the
 * destructor closes the device before releasing the audio subsystem. The mixer is borrowed and
 * must outlive the device.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>

#include "engine/audio/mixer.h"
#include "engine/core/driver_allocations.h"
#include "engine/platform/sdl_api.h"

namespace engine::audio {

struct AudioDevice::Impl {
    const platform::SdlApi* sdl = nullptr;
    Mixer* mixer = nullptr;
    SDL_AudioDeviceID id = 0;
    bool ownsSubsystem = false;
};

namespace {
void Callback(void* user, Uint8* stream, int len) {
    auto* impl = static_cast<AudioDevice::Impl*>(user);
    // SDL gives the length in bytes and a stereo float frame takes 8, so 4096 bytes ask for 512
    // frames.
    impl->mixer->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->mixer = &mixer;
    [[maybe_unused]] const DriverAllocations driver;
    impl->sdl = platform::LoadSdl(error);
    if (!impl->sdl)
        return nullptr;
    const platform::SdlApi& sdl = *impl->sdl;
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start SDL audio: ") + sdl.GetError();
        return nullptr;
    }
    impl->ownsSubsystem = true;
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 11 ms at 48 kHz
    want.callback = &Callback;
    // SDL keeps this raw pointer; moving the unique_ptr into the AudioDevice leaves the Impl at
    // the same address.
    want.userdata = impl.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the device takes, so the mixer's format holds.
    impl->id = sdl.OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (impl->id == 0) {
        error = std::string("cannot open the audio device: ") + sdl.GetError();
        sdl.QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused, so the callback cannot run until MakeSamples has returned and the
    // next call unpauses it.
    mixer.MakeSamples();
    sdl.PauseAudioDevice(impl->id, 0);
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioDevice::~AudioDevice() {
    [[maybe_unused]] const DriverAllocations driver;
    const platform::SdlApi& sdl = *impl_->sdl;
    // Closing waits for a running callback to finish, so the Impl is not freed while in use.
    if (impl_->id)
        sdl.CloseAudioDevice(impl_->id);
    if (impl_->ownsSubsystem)
        sdl.QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine::audio
