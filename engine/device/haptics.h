#pragma once
// Device haptics: an emphasis (amplitude and frequency, 0 to 1) or the plain vibration, played as
// a rumble on an attached game controller when the window layer installs one; otherwise felt by
// nobody. Recent pulses are kept for tests and the autoplay bot.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/engine.h"

namespace engine {

struct HapticPulse {
    enum class Kind : std::uint8_t { Emphasis, Vibrate };
    Kind kind = Kind::Emphasis;
    float amplitude = 0.0f;
    float frequency = 0.0f;
    std::uint64_t frame = 0;
};

class HapticsOutput {
public:
    virtual ~HapticsOutput() = default;
    virtual void Play(const HapticPulse& pulse) = 0;
};

class Haptics : public EngineExtension {
public:
    static constexpr std::size_t kRecent = 64;

    explicit Haptics(Engine& eng) : eng_(eng) {}
    static Haptics& Current() { return Engine::Current().Extension<Haptics>(); }

    void Initialize() { initialized_ = true; }
    bool initialized() const { return initialized_; }
    void SetOutput(HapticsOutput* output) { output_ = output; }
    // The player's haptics setting: while off, pulses are neither played nor recorded.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    // Amplitude and frequency are clamped to 0..1.
    void PlayEmphasis(float amplitude, float frequency);
    void Vibrate();

    // Pulses played so far, and the i-th most recent one (0 = newest; i < min(count, kRecent)).
    std::uint64_t count() const { return count_; }
    const HapticPulse& Recent(std::size_t i) const { return recent_[(count_ - 1 - i) % kRecent]; }

private:
    void Record(const HapticPulse& pulse);

    Engine& eng_;
    HapticsOutput* output_ = nullptr;
    bool initialized_ = false;
    bool enabled_ = true;
    std::array<HapticPulse, kRecent> recent_{};
    std::uint64_t count_ = 0;
};

}  // namespace engine
