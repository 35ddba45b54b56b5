#pragma once
// Sound effects made in code: a clip is a few tone segments (oscillator, pitch glide, noise,
// attack and release) laid on one mono track. Clips are made once, when a scene registers them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::audio {

enum class Wave : std::uint8_t { Sine, Square, Triangle, Saw, Noise };

struct ToneSegment {
    float start = 0.0f;    // seconds from the clip's start
    float seconds = 0.1f;  // length
    float freqFrom = 440.0f;
    float freqTo = 440.0f;  // the pitch glides exponentially from freqFrom
    Wave wave = Wave::Sine;
    float noise = 0.0f;     // share of white noise mixed into the tone, 0..1
    float attack = 0.005f;  // seconds of linear fade-in
    float release = 0.05f;  // seconds of fade-out at the end (exponential-ish decay shape)
    float gain = 0.5f;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // share of the frequency
};

// The samples Synthesize makes: the latest segment end at `sampleRate`.
std::size_t SynthesizedLength(std::span<const ToneSegment> segments, int sampleRate);

// The segments summed into one mono track at `sampleRate`, as long as the latest segment end.
// Noise comes from a fixed seed, so the same segments give the same samples.
std::vector<float> Synthesize(std::span<const ToneSegment> segments, int sampleRate);

}  // namespace engine::audio
