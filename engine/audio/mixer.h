#pragma once
// The software mixer behind the audio device: clips are mono float tracks made before play; a
// fixed set of voices plays them. Per clip: gain, a cooldown (a new start within it is refused),
// a cap on voices at once and looping. The sum goes through a limiter, so many sounds at once
// get quieter instead of clipping. Starting a sound allocates nothing; the audio thread's Mix
// and the game's calls share one mutex.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

using ClipId = int;
// Makes a clip's samples; called once, when the mix first needs them.
using SampleMaker = std::function<std::vector<float>()>;
inline constexpr ClipId kNoClip = -1;

struct ClipSettings {
    float gain = 1.0f;
    float cooldown = 0.0f;  // seconds in which a second start is refused
    int maxVoices = 4;      // voices of this clip at once
    bool loop = false;
};

class Mixer {
public:
    static constexpr int kVoices = 16;
    static constexpr float kLimit = 0.9f;  // peak the limiter holds the sum under

    explicit Mixer(int sampleRate = 48000);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return sampleRate_; }

    // Registers a clip, or replaces the samples and settings of one with the same name (its
    // voices stop). Not for steady play: it allocates.
    ClipId AddClip(std::string_view name, std::vector<float> samples, ClipSettings settings);
    // A clip of `frames` samples that `make` gives when an output first needs them
    // (MakeSamples). Until then it starts, ends, loops and caps as it would with them, so a run
    // without a device never holds the samples.
    ClipId AddClip(std::string_view name, std::size_t frames, SampleMaker make,
                   ClipSettings settings);
    // Makes every clip's samples not yet made, and from now on a new clip's at once; the device
    // calls it before it first mixes. Not for steady play: it allocates.
    void MakeSamples();
    bool samplesMade(ClipId id) const;
    ClipId Find(std::string_view name) const;
    std::string_view Name(ClipId id) const;
    std::size_t clipCount() const { return clips_.size(); }

    // Starts a voice of the clip at time `now` (seconds, any steady clock); false when the clip is
    // unknown or empty, inside its cooldown or at its voice cap. With every voice busy the oldest
    // one-shot voice gives way.
    bool Play(ClipId id, double now);
    void Stop(ClipId id);
    void StopAll();
    // Holds the clip's voices where they are (true) or lets them go on.
    void SetClipPaused(ClipId id, bool paused);
    // Silence without losing place: the whole mix (the app is in the background).
    void SetPaused(bool paused);
    void SetMasterVolume(float volume);  // clamped to 0..1
    float masterVolume() const;
    int activeVoices() const;
    int activeVoices(ClipId id) const;

    // Fills `frames` interleaved stereo frames; a clip whose samples are not made plays silence.
    void Mix(float* out, int frames);
    // Moves the voices on by `frames` without output, as Mix would (no device: voices still
    // end on time, so caps and cooldowns behave as they do with one).
    void Advance(int frames);

private:
    struct Clip {
        std::string name;
        std::vector<float> samples;
        std::size_t frames = 0;  // the clip's length, whether its samples are made or not
        SampleMaker make;        // empty once the samples are made
        ClipSettings settings;
        double lastStart = -1e30;
        bool paused = false;
    };
    struct Voice {
        ClipId clip = kNoClip;
        std::size_t position = 0;
        std::uint64_t order = 0;  // start order, to find the oldest
    };
    int CountVoices(ClipId id) const;
    ClipId Put(std::string_view name, Clip clip);
    static void Make(Clip& clip);
    static void MoveOn(Voice& v, const Clip& clip, int frames);

    const int sampleRate_;
    mutable std::mutex mutex_;
    std::vector<Clip> clips_;
    std::array<Voice, kVoices> voices_{};
    std::uint64_t starts_ = 0;
    float master_ = 0.8f;
    float limiterGain_ = 1.0f;
    bool paused_ = false;
    bool makeAtOnce_ = false;
};

}  // namespace engine::audio
