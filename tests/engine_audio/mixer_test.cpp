// The mixer and the synthesiser without a device: caps, cooldowns, stealing, looping, pausing,
// master volume and the limiter, read from the samples Mix writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

using namespace engine::audio;

namespace {

// Drives a Mixer and the synthesiser by hand and compares what they write with values worked out
// on paper. Flat clips keep the sums simple: a mixed sample is the sum of sample times clip
// volume, times the master volume, as long as the limiter has nothing to do. Voices move on by the
// frames passed to Mix or Advance, while the time given to Play serves the cooldown, so a test has
// to mix or advance before a voice can end. Output is interleaved, two floats a frame, so frame f
// starts at out[2 * f].
constexpr int kRate = 48000;

std::vector<float> Constant(float value, int frames) {
    return std::vector<float>(static_cast<std::size_t>(frames), value);
}

// Mixes `frames` and returns the largest absolute sample.
float Peak(Mixer& m, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    // Mixing moves the voices on, so a measurement uses up `frames` of whatever is playing.
    m.Mix(out.data(), frames);
    float p = 0.0f;
    for (float s : out)
        p = std::max(p, std::fabs(s));
    return p;
}

TEST(Mixer, CooldownsAndVoiceCapsRefuseStarts) {
    struct Case {
        const char* what;
        float cooldown;
        int maxVoices;
        std::vector<double> times;
        int started;
    };
    // In the cooldown row the starts at 0, 0.1 and 0.2 succeed and those at 0.05 and 0.15 are
    // refused. 0.1f is slightly more than the double 0.1, so a plain comparison in double would
    // refuse the start at 0.1 and count 2.
    const std::vector<Case> cases = {
        {"no limits but the cap", 0.0f, 4, {0, 0, 0, 0, 0, 0}, 4},
        {"cooldown spaces starts", 0.1f, 8, {0, 0.05, 0.1, 0.15, 0.2}, 3},
        {"one voice at once", 0.0f, 1, {0, 0.01, 0.02}, 1},
        {"a cap of zero still plays one", 0.0f, 0, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m(kRate);
        // The options are clip volume, cooldown in seconds, voice cap and looping, in that order.
        // Nothing is mixed here, so no voice ends and the active count must equal the starts.
        const ClipId id =
            m.AddClip("long", Constant(0.1f, kRate * 10), {1.0f, c.cooldown, c.maxVoices, false});
        int started = 0;
        for (double t : c.times)
            started += m.Play(id, t) ? 1 : 0;
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(m.activeVoices(id), c.started);
    }
}

TEST(Mixer, UnknownOrEmptyClipsNeverStart) {
    Mixer m(kRate);
    // An empty clip still gets an id and a name; it is Play that refuses it.
    const ClipId empty = m.AddClip("empty", {}, {});
    EXPECT_FALSE(m.Play(empty, 0.0));
    EXPECT_FALSE(m.Play(kNoClip, 0.0));
    EXPECT_FALSE(m.Play(57, 0.0));
    EXPECT_EQ(m.Find("missing"), kNoClip);
    EXPECT_EQ(m.Find("empty"), empty);
    EXPECT_EQ(m.Name(empty), "empty");
}

TEST(Mixer, AOneShotEndsAfterItsSamplesAndALoopGoesOn) {
    Mixer m(kRate);
    const ClipId shot = m.AddClip("shot", Constant(0.2f, 100), {});
    const ClipId loop = m.AddClip("loop", Constant(0.1f, 64), {1.0f, 0.0f, 1, true});
    ASSERT_TRUE(m.Play(shot, 0.0));
    ASSERT_TRUE(m.Play(loop, 0.0));
    std::vector<float> out(2 * 300);
    m.Mix(out.data(), 300);
    // Frame 50 lies inside the one-shot's 100 samples, so it holds 0.2 + 0.1 at the default master
    // volume of 0.8. Frame 150 is past them, while the 64-sample loop is in its third pass.
    EXPECT_NEAR(out[2 * 50], 0.8f * 0.3f, 1e-6f);   // both, at the master volume
    EXPECT_NEAR(out[2 * 150], 0.8f * 0.1f, 1e-6f);  // the one-shot is over
    EXPECT_NEAR(out[2 * 299 + 1], 0.8f * 0.1f, 1e-6f);
    EXPECT_EQ(m.activeVoices(shot), 0);
    EXPECT_EQ(m.activeVoices(loop), 1);
    // 48000 frames are 750 further passes of the loop, and it must survive them until Stop.
    m.Advance(kRate);
    EXPECT_EQ(m.activeVoices(loop), 1);
    m.Stop(loop);
    EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, AdvanceEndsVoicesLikeMixing) {
    Mixer m(kRate);
    const ClipId id = m.AddClip("blip", Constant(0.2f, 480), {1.0f, 0.0f, 1, false});
    ASSERT_TRUE(m.Play(id, 0.0));
    EXPECT_FALSE(m.Play(id, 0.001));  // its one voice is busy
    // 479 of 480 frames leave the voice one sample to go, so an end that is off by one shows here.
    m.Advance(479);
    EXPECT_EQ(m.activeVoices(id), 1);
    m.Advance(1);
    EXPECT_EQ(m.activeVoices(id), 0);
    EXPECT_TRUE(m.Play(id, 0.01));
}

TEST(Mixer, WithEveryVoiceBusyTheOldestOneShotGivesWayButNoLoop) {
    Mixer m(kRate);
    const ClipId loop = m.AddClip("loop", Constant(0.01f, 1000), {1.0f, 0.0f, 1, true});
    // The clip's own cap is above the pool size, so a refusal could come only from the pool being
    // full. The loop starts first and is the oldest voice: stealing by age alone would take it.
    const ClipId shot =
        m.AddClip("shot", Constant(0.01f, kRate), {1.0f, 0.0f, Mixer::kVoices + 4, false});
    ASSERT_TRUE(m.Play(loop, 0.0));
    for (int i = 0; i < Mixer::kVoices - 1; ++i)
        ASSERT_TRUE(m.Play(shot, 0.0));
    EXPECT_EQ(m.activeVoices(), Mixer::kVoices);
    EXPECT_TRUE(m.Play(shot, 0.0));  // steals a one-shot
    EXPECT_EQ(m.activeVoices(), Mixer::kVoices);
    EXPECT_EQ(m.activeVoices(loop), 1);

    // Only loops left: nothing gives way.
    Mixer loops(kRate);
    // The cap of 99 has to stay above kVoices, or the last Play would be refused by the clip's cap
    // and prove nothing about stealing.
    const ClipId many = loops.AddClip("pad", Constant(0.01f, 100), {1.0f, 0.0f, 99, true});
    for (int i = 0; i < Mixer::kVoices; ++i)
        ASSERT_TRUE(loops.Play(many, 0.0));
    EXPECT_FALSE(loops.Play(many, 0.0));
}

TEST(Mixer, ABurstStaysUnderTheLimitAndLoudSoundsAreNotClipped) {
    Mixer m(kRate);
    // Twenty explosions in one frame, each near full scale: the cap and the limiter keep the
    // sum under full scale.
    const ClipId boom =
        m.AddClip("explode",
                  Synthesize(std::vector<ToneSegment>{{0.0f, 0.3f, 200.0f, 60.0f, Wave::Square,
                                                       0.0f, 0.0f, 0.05f, 1.0f}},
                             kRate),
                  {1.0f, 0.0f, 16, false});
    // At full master volume nothing but the limiter holds the level down: 16 equal voices started
    // together add up in phase.
    m.SetMasterVolume(1.0f);
    for (int i = 0; i < 20; ++i)
        m.Play(boom, 0.0);
    EXPECT_EQ(m.activeVoices(boom), 16);
    EXPECT_LE(Peak(m, kRate / 10), Mixer::kLimit + 1e-5f);
}

TEST(Mixer, MasterVolumeAndPausesScaleOrSilenceTheMix) {
    Mixer m(kRate);
    const ClipId id = m.AddClip("tone", Constant(0.5f, kRate), {0.5f, 0.0f, 1, false});
    ASSERT_TRUE(m.Play(id, 0.0));
    m.SetMasterVolume(1.0f);
    // 0.5 sample times 0.5 clip volume gives 0.25. The first ten frames after a change already
    // have the new level, so volume is not ramped.
    EXPECT_NEAR(Peak(m, 10), 0.25f, 1e-6f);
    m.SetMasterVolume(0.5f);
    EXPECT_NEAR(Peak(m, 10), 0.125f, 1e-6f);
    m.SetMasterVolume(7.0f);
    EXPECT_EQ(m.masterVolume(), 1.0f);
    m.SetMasterVolume(0.0f);
    EXPECT_EQ(Peak(m, 10), 0.0f);
    m.SetMasterVolume(1.0f);

    // Mix and Advance both pass twice the clip's length while paused; if either moved the voice,
    // it would be gone by the count below.
    m.SetPaused(true);
    EXPECT_EQ(Peak(m, kRate * 2), 0.0f);
    m.Advance(kRate * 2);
    m.SetPaused(false);
    EXPECT_EQ(m.activeVoices(id), 1);  // held where it was, not run out
    m.SetClipPaused(id, true);
    EXPECT_EQ(Peak(m, 100), 0.0f);
    m.SetClipPaused(id, false);
    EXPECT_NEAR(Peak(m, 10), 0.25f, 1e-6f);
}

TEST(Mixer, ReplacingAClipStopsItsVoicesAndKeepsItsId) {
    Mixer m(kRate);
    const ClipId id = m.AddClip("tap", Constant(0.1f, 1000), {});
    ASSERT_TRUE(m.Play(id, 0.0));
    // The name is the key: adding "tap" again returns the old id and ends the voice that was
    // playing the longer samples.
    EXPECT_EQ(m.AddClip("tap", Constant(0.2f, 10), {}), id);
    EXPECT_EQ(m.activeVoices(), 0);
    EXPECT_EQ(m.clipCount(), 1u);
}

TEST(Synth, SegmentsMakeARepeatableAudibleTrackOfTheRightLength) {
    const std::vector<ToneSegment> segs = {
        {0.0f, 0.1f, 440.0f, 880.0f, Wave::Sine, 0.0f, 0.005f, 0.02f, 0.5f},
        {0.05f, 0.15f, 1.0f, 1.0f, Wave::Noise, 0.0f, 0.0f, 0.05f, 0.2f},
    };
    const std::vector<float> a = Synthesize(segs, kRate);
    // The second segment ends last, at 0.05 + 0.15 = 0.2 s, which makes 9600 samples.
    EXPECT_EQ(a.size(), static_cast<std::size_t>(std::ceil(0.2f * kRate)));
    // Noise has to come out the same on each run for this to hold.
    EXPECT_EQ(a, Synthesize(segs, kRate));
    float peak = 0.0f;
    for (float s : a)
        peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.2f);
    // The segments overlap from 0.05 to 0.1 s, so their volumes can add up to 0.5 + 0.2.
    EXPECT_LE(peak, 0.7f + 1e-4f);
    EXPECT_NEAR(a.front(), 0.0f, 1e-3f);  // the attack starts from silence
    EXPECT_NEAR(a.back(), 0.0f, 1e-3f);   // and the release ends in it
}

TEST(Synth, WholeCyclesMakeASeamlessLoop) {
    // 2 s of 110 Hz with a 0.5 Hz vibrato: the last sample leads into the first.
    ToneSegment t{0.0f, 2.0f, 110.0f, 110.0f, Wave::Sine, 0.0f, 0.0f, 0.0f, 0.5f};
    t.vibratoHz = 0.5f;
    t.vibratoDepth = 0.002f;
    const std::vector<float> s = Synthesize(std::vector<ToneSegment>{t}, kRate);
    // About 0.0072; the factor 1.5 below leaves room for the vibrato and rounding.
    const float step = 0.5f * 2.0f * 3.14159265f * 110.0f / kRate;  // largest change a sample
    EXPECT_LT(std::fabs(s.front() - s.back()), 1.5f * step);
}

}  // namespace

TEST(Mixer, AClipMadeLaterEndsOnTimeUnmadeAndSoundsLikeItsSamplesOnceMade) {
    Mixer m(kRate);
    int made = 0;
    const auto maker = [&made] {
        ++made;
        return Constant(0.25f, 90);  // shorter than promised: the rest is silence
    };
    // The promised length, not the maker's result, decides when a voice ends. A length of 0 makes
    // the clip unplayable, though its maker still runs in MakeSamples.
    const ClipId lazy = m.AddClip("lazy", 100, maker, {1.0f, 0.0f, 1, false});
    const ClipId none = m.AddClip("none", 0, maker, {});
    EXPECT_FALSE(m.Play(none, 0.0));
    ASSERT_TRUE(m.Play(lazy, 0.0));
    m.Advance(99);
    EXPECT_EQ(m.activeVoices(lazy), 1);
    EXPECT_EQ(Peak(m, 1), 0.0f);  // not made: silent, but it still runs out on time
    EXPECT_EQ(m.activeVoices(lazy), 0);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(m.samplesMade(lazy));

    m.MakeSamples();
    m.MakeSamples();
    EXPECT_EQ(made, 2);  // each clip once
    EXPECT_TRUE(m.samplesMade(lazy));
    ASSERT_TRUE(m.Play(lazy, 1.0));
    std::vector<float> out(2 * 120);
    m.Mix(out.data(), 120);
    EXPECT_NEAR(out[2 * 10], 0.8f * 0.25f, 1e-6f);
    // Frame 95 lies between the 90 samples made and the 100 promised.
    EXPECT_EQ(out[2 * 95], 0.0f);
    EXPECT_EQ(m.activeVoices(lazy), 0);  // ended at its length of 100

    // Once the mix has started, a new clip is made as it comes.
    const ClipId later = m.AddClip("later", 100, maker, {});
    EXPECT_TRUE(m.samplesMade(later));
    EXPECT_EQ(made, 3);
}

// A clip added with a length and a maker ends at that length, so a wrong forecast would cut the
// sound or trail silence. The cases include no segments, segments out of order and a negative
// duration.
TEST(Synth, TheLengthGivenAheadIsTheLengthMade) {
    const std::vector<std::vector<ToneSegment>> cases = {
        {},
        {ToneSegment{.start = 0.0f, .seconds = 0.1f}},
        {ToneSegment{.start = 0.05f, .seconds = 0.013f},
         ToneSegment{.start = 0.0f, .seconds = 0.2f, .wave = Wave::Noise}},
        {ToneSegment{.start = 0.3f, .seconds = -1.0f}},
    };
    for (const auto& segments : cases)
        for (int rate : {22050, 44100, 48000})
            EXPECT_EQ(SynthesizedLength(segments, rate), Synthesize(segments, rate).size());
}
