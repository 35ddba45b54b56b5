/*
 * Renders tone segments into one mono float track. The length is fixed first; then each segment in
 * turn drives the oscillator with a running phase, is shaped by its fades and gain, and is added
 * to the track. The noise state carries over from segment to segment, so their order affects the
 * noise.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/dmath.h"

namespace engine::audio {

namespace {

// Only the fractional part of `phase` counts, so callers may let it grow. Noise ignores it and
// advances noiseState instead, which must not start at zero because xorshift would stay there.
float Oscillator(Wave wave, double phase, std::uint32_t& noiseState) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(engine::dmath::sin(2.0 * std::numbers::pi * p));
        case Wave::Square:
            return p < 0.5 ? 0.7f : -0.7f;  // squares sound louder than sines of the same peak
        case Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Saw:
            return static_cast<float>(2.0 * p - 1.0) * 0.8f;
        case Wave::Noise:
            break;
    }
    // xorshift32: cheap and fixed, so a clip is the same on every run.
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    return static_cast<float>(noiseState) / 2147483648.0f - 1.0f;
}

}  // namespace

// A segment starting at 0.25 s and lasting 0.5 s ends at 0.75 s, which is 36000 samples at 48000
// Hz. Negative lengths count as zero, and a fraction of a sample rounds up.
std::size_t SynthesizedLength(std::span<const ToneSegment> segments, int sampleRate) {
    float end = 0.0f;
    for (const ToneSegment& s : segments)
        end = std::max(end, s.start + std::max(0.0f, s.seconds));
    return static_cast<std::size_t>(std::ceil(end * static_cast<float>(sampleRate)));
}

std::vector<float> Synthesize(std::span<const ToneSegment> segments, int sampleRate) {
    const std::size_t total = SynthesizedLength(segments, sampleRate);
    std::vector<float> out(total, 0.0f);
    std::uint32_t noiseState = 0x9E3779B9u;
    const double rate = static_cast<double>(sampleRate);
    for (const ToneSegment& s : segments) {
        if (s.seconds <= 0.0f)
            continue;
        const auto first = static_cast<std::size_t>(s.start * static_cast<float>(sampleRate));
        const auto count = static_cast<std::size_t>(s.seconds * static_cast<float>(sampleRate));
        // A ratio needs two positive frequencies; otherwise the pitch stays at freqFrom.
        const double ratio = s.freqFrom > 0.0f && s.freqTo > 0.0f
                                 ? static_cast<double>(s.freqTo) / static_cast<double>(s.freqFrom)
                                 : 1.0;
        double phase = 0.0;
        for (std::size_t i = 0; i < count && first + i < total; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double u = static_cast<double>(i) / static_cast<double>(count);
            // Equal steps of u multiply the pitch equally: from 440 to 880, halfway gives 440 *
            // sqrt(2), about 622 Hz.
            double freq = static_cast<double>(s.freqFrom) * engine::dmath::pow(ratio, u);
            if (s.vibratoHz > 0.0f)
                freq *= 1.0 + static_cast<double>(s.vibratoDepth) *
                                  engine::dmath::sin(2.0 * std::numbers::pi * s.vibratoHz * t);
            // Summing the phase step by step keeps the wave continuous while glide and vibrato
            // change the frequency.
            phase += freq / rate;
            float v = Oscillator(s.wave, phase, noiseState);
            if (s.noise > 0.0f && s.wave != Wave::Noise)
                v = v * (1.0f - s.noise) + s.noise * Oscillator(Wave::Noise, 0.0, noiseState);
            const float tf = static_cast<float>(t);
            float env = 1.0f;
            if (s.attack > 0.0f && tf < s.attack)
                env = tf / s.attack;
            const float left = s.seconds - tf;
            if (s.release > 0.0f && left < s.release) {
                // Squaring makes the fade drop quickly at first: halfway through the release the
                // level is 0.25.
                const float r = std::max(0.0f, left / s.release);
                env *= r * r;
            }
            // Overlapping segments add up without a clamp, so the track can exceed 1.
            out[first + i] += v * env * s.gain;
        }
    }
    return out;
}

}  // namespace engine::audio
