/*
 * Turns haptic requests into pulses and passes them all through Record, which drops them while
 * disabled, stamps the frame, stores them in a ring and plays them if an output is set.
 */
#include "engine/device/haptics.h"

#include <algorithm>

namespace engine {

void Haptics::PlayEmphasis(float amplitude, float frequency) {
    HapticPulse p;
    p.kind = HapticPulse::Kind::Emphasis;
    p.amplitude = std::clamp(amplitude, 0.0f, 1.0f);
    p.frequency = std::clamp(frequency, 0.0f, 1.0f);
    Record(p);
}

void Haptics::Vibrate() {
    HapticPulse p;
    p.kind = HapticPulse::Kind::Vibrate;
    p.amplitude = 1.0f;
    p.frequency = 1.0f;
    Record(p);
}

void Haptics::Record(const HapticPulse& pulse) {
    if (!enabled_)
        return;
    HapticPulse p = pulse;
    p.frame = eng_.frameCount();
    // The ring holds 64 pulses: with count_ at 64 the next one overwrites slot 0, the oldest.
    recent_[count_ % kRecent] = p;
    ++count_;
    if (output_)
        output_->Play(p);
}

}  // namespace engine
