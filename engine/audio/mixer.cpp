/*
 * Plays registered clips through a fixed set of voices and sums them into a limited stereo signal.
 * Clips enter through Put, as ready samples or with a maker function; Play claims a voice that
 * refers to its clip by index, and Mix or Advance carries the voices forward until they end. A
 * voice holding kNoClip is free, and a live one refers to a clip of at least one frame. Make,
 * MoveOn and CountVoices take no lock themselves, so their callers hold mutex_.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/dmath.h"

namespace engine::audio {

namespace {
// Calls fn(voice, clip) for every voice that sounds now (live, its clip not held).
template <class Voices, class Clips, class Fn>
void ForSoundingVoices(Voices& voices, const Clips& clips, Fn&& fn) {
    for (auto& v : voices) {
        if (v.clip == kNoClip)
            continue;
        const auto& clip = clips[static_cast<std::size_t>(v.clip)];
        if (!clip.paused)
            fn(v, clip);
    }
}
}  // namespace

// A voice `frames` on without output: a one-shot ends at the clip's length, a loop wraps.
void Mixer::MoveOn(Voice& v, const Clip& clip, int frames) {
    // n is not zero here: Play refuses empty clips, and Put frees a clip's voices before changing
    // its length. A loop of 100 frames at position 90, moved by 250, lands on 340 % 100 = 40.
    const std::size_t n = clip.frames;
    v.position += static_cast<std::size_t>(frames);
    if (v.position >= n) {
        if (clip.settings.loop)
            v.position %= n;
        else
            v.clip = kNoClip;
    }
}

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate) {
    clips_.reserve(32);
}

ClipId Mixer::AddClip(std::string_view name, std::vector<float> samples, ClipSettings settings) {
    Clip clip;
    clip.frames = samples.size();
    clip.samples = std::move(samples);
    clip.settings = settings;
    return Put(name, std::move(clip));
}

ClipId Mixer::AddClip(std::string_view name, std::size_t frames, SampleMaker make,
                      ClipSettings settings) {
    Clip clip;
    clip.frames = frames;
    clip.make = std::move(make);
    clip.settings = settings;
    return Put(name, std::move(clip));
}

// Runs the maker once and then drops it, so a second call returns at once. mutex_ is held
// meanwhile, so a maker must not call back into the same mixer.
void Mixer::Make(Clip& clip) {
    if (!clip.make)
        return;
    clip.samples = clip.make();
    clip.make = nullptr;
    // The length was promised before the samples existed; voices already count on it.
    clip.samples.resize(clip.frames, 0.0f);
}

// A known name keeps its slot, so ids handed out earlier stay valid; its last start time and
// paused flag carry over too. Its voices are freed because their positions belong to the old
// length.
ClipId Mixer::Put(std::string_view name, Clip clip) {
    std::lock_guard lock(mutex_);
    if (makeAtOnce_)
        Make(clip);
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].name != name)
            continue;
        for (Voice& v : voices_)
            if (v.clip == static_cast<ClipId>(i))
                v.clip = kNoClip;
        clips_[i].samples = std::move(clip.samples);
        clips_[i].frames = clip.frames;
        clips_[i].make = std::move(clip.make);
        clips_[i].settings = clip.settings;
        return static_cast<ClipId>(i);
    }
    clip.name = std::string(name);
    clips_.push_back(std::move(clip));
    return static_cast<ClipId>(clips_.size() - 1);
}

void Mixer::MakeSamples() {
    std::lock_guard lock(mutex_);
    // The flag and the loop share one lock, so a clip added from another thread is either in
    // clips_ already or meets the flag in Put.
    makeAtOnce_ = true;
    for (Clip& clip : clips_)
        Make(clip);
}

bool Mixer::samplesMade(ClipId id) const {
    std::lock_guard lock(mutex_);
    if (id < 0 || static_cast<std::size_t>(id) >= clips_.size())
        return false;
    const Clip& clip = clips_[static_cast<std::size_t>(id)];
    return !clip.make && clip.samples.size() == clip.frames;
}

ClipId Mixer::Find(std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name)
            return static_cast<ClipId>(i);
    return kNoClip;
}

std::string_view Mixer::Name(ClipId id) const {
    std::lock_guard lock(mutex_);
    if (id < 0 || static_cast<std::size_t>(id) >= clips_.size())
        return {};
    return clips_[static_cast<std::size_t>(id)].name;
}

// Locking here would deadlock, since both callers already hold the mutex. Voices of a held clip
// count too.
int Mixer::CountVoices(ClipId id) const {
    int n = 0;
    for (const Voice& v : voices_)
        n += v.clip == id ? 1 : 0;
    return n;
}

// All checks come before any change, so a refused start does not renew the cooldown. With a
// cooldown of 0.5 and a last start at 2.0, a call at 2.4 is refused and one at 2.5 passes; the
// initial lastStart of -1e30 lets the first start through.
bool Mixer::Play(ClipId id, double now) {
    std::lock_guard lock(mutex_);
    if (id < 0 || static_cast<std::size_t>(id) >= clips_.size())
        return false;
    Clip& clip = clips_[static_cast<std::size_t>(id)];
    if (clip.frames == 0)
        return false;
    // A hair of tolerance: a cooldown that has just run out (float seconds, frame-time sums)
    // counts as over.
    if (now - clip.lastStart + 1e-6 < static_cast<double>(clip.settings.cooldown))
        return false;
    // A cap of zero or less still allows one voice.
    if (CountVoices(id) >= std::max(1, clip.settings.maxVoices))
        return false;
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (v.clip == kNoClip) {
            slot = &v;
            break;
        }
    if (!slot) {
        // A new event matters more than the tail of an old one; loops are never cut.
        for (Voice& v : voices_) {
            // No voice is free at this point, so v.clip is a valid index. One-shots of a held clip
            // can be taken as well.
            const bool loops = clips_[static_cast<std::size_t>(v.clip)].settings.loop;
            if (!loops && (!slot || v.order < slot->order))
                slot = &v;
        }
        if (!slot)
            return false;
    }
    slot->clip = id;
    slot->position = 0;
    slot->order = ++starts_;
    clip.lastStart = now;
    return true;
}

// lastStart stays as it was, so stopping a clip does not end its cooldown.
void Mixer::Stop(ClipId id) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.clip == id)
            v.clip = kNoClip;
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        v.clip = kNoClip;
}

// The flag sits on the clip, not on its voices, so a voice started while the clip is held waits at
// its first sample and still counts toward the cap.
void Mixer::SetClipPaused(ClipId id, bool paused) {
    std::lock_guard lock(mutex_);
    if (id >= 0 && static_cast<std::size_t>(id) < clips_.size())
        clips_[static_cast<std::size_t>(id)].paused = paused;
}

void Mixer::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

int Mixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_)
        n += v.clip != kNoClip ? 1 : 0;
    return n;
}

int Mixer::activeVoices(ClipId id) const {
    std::lock_guard lock(mutex_);
    return CountVoices(id);
}

void Mixer::Advance(int frames) {
    std::lock_guard lock(mutex_);
    // A negative count would become a huge position in MoveOn's unsigned cast, so it is dropped
    // here.
    if (paused_ || frames <= 0)
        return;
    ForSoundingVoices(voices_, clips_,
                      [frames](Voice& v, const Clip& clip) { MoveOn(v, clip, frames); });
}

void Mixer::Mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    // The buffer must hold two floats per frame. It is cleared before paused_ is tested, so a
    // paused mixer gives silence and not leftover data.
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    if (paused_)
        return;
    const float master = master_;
    ForSoundingVoices(voices_, clips_, [out, frames, master](Voice& v, const Clip& clip) {
        const std::size_t n = clip.frames;
        // Without samples there is nothing to read, but the voice must still end or wrap on time.
        if (clip.samples.size() < n) {
            MoveOn(v, clip, frames);
            return;
        }
        const float gain = clip.settings.gain * master;
        for (int f = 0; f < frames; ++f) {
            // The end is tested before the read: a one-shot that used its last sample at the end
            // of the previous buffer is freed here, and a loop can restart in mid-buffer.
            if (v.position >= n) {
                if (!clip.settings.loop) {
                    v.clip = kNoClip;
                    break;
                }
                v.position = 0;
            }
            const float s = clip.samples[v.position++] * gain;
            out[2 * f] += s;
            out[2 * f + 1] += s;
        }
    });
    // Instant attack, a release of about 80 ms back to unity.
    const float release =
        1.0f - engine::dmath::exp(-1.0f / (0.08f * static_cast<float>(sampleRate_)));
    // limiterGain_ lives on between calls, so a release can span buffers. At 48000 Hz `release` is
    // about 0.00026, the share of the remaining gap to 1 closed per frame.
    for (int f = 0; f < frames; ++f) {
        const float peak = std::max(std::fabs(out[2 * f]), std::fabs(out[2 * f + 1]));
        // A peak of 1.8 asks for 0.9 / 1.8 = 0.5, and that gain already applies to this same
        // frame.
        const float wanted = peak > kLimit ? kLimit / peak : 1.0f;
        if (wanted < limiterGain_)
            limiterGain_ = wanted;
        else
            limiterGain_ = std::min(wanted, limiterGain_ + (1.0f - limiterGain_) * release);
        out[2 * f] = std::clamp(out[2 * f] * limiterGain_, -1.0f, 1.0f);
        out[2 * f + 1] = std::clamp(out[2 * f + 1] * limiterGain_, -1.0f, 1.0f);
    }
}

}  // namespace engine::audio
