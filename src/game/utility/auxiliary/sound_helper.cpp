/*
 * Builds the sounds from lists of tone segments and turns incoming events into requests to the
 * audio engine. RecipeFor describes one sound, RegisterClips hands that description to the mixer
 * under a name, and OnCreate looks the names up again and keeps the ids in clips_, which the
 * playing, pausing and stopping code indexes by GameSound. Registration therefore has to come
 * before the lookup, and the lookup before any sound. Connect ties the event sources to the
 * handlers and Disconnect undoes it, with connected_ keeping the two paired.
 */
#include "game/utility/auxiliary/sound_helper.h"

#include <initializer_list>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/ui/ui_system.h"
#include "framework/game/motor.h"
#include "framework/storage/inventory_manager.h"
#include "game/events/events_manager.h"
#include "game/modules.h"

namespace Corvane::Game::Utility::Auxiliary {

PL_REGISTER_COMPONENT(SoundHelper);

namespace {

using engine::audio::ClipSettings;
using engine::audio::ToneSegment;
using engine::audio::Wave;

// Indexed by the GameSound value, so the order must match the enum. A name too many fails to
// compile, but one too few compiles and leaves an empty name at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(GameSound::Count)> kNames = {
    "pickup", "shot",    "hit", "tower", "coins", "minion", "explode",
    "damage", "upgrade", "win", "fail",  "tap",   "ambient"};

struct Recipe {
    std::vector<ToneSegment> segments;
    ClipSettings settings;
};

// Covers the values the recipes share. Attack and vibrato keep ToneSegment's own defaults unless
// the caller sets them on the result, as Damage and Ambient do.
ToneSegment Tone(float start, float seconds, float from, float to, Wave wave, float gain,
                 float release = 0.04f, float noise = 0.0f) {
    ToneSegment t;
    t.start = start;
    t.seconds = seconds;
    t.freqFrom = from;
    t.freqTo = to;
    t.wave = wave;
    t.gain = gain;
    t.release = release;
    t.noise = noise;
    return t;
}

// Notes one after another, each `step` seconds long, the last one held for `last`.
std::vector<ToneSegment> Notes(std::initializer_list<float> freqs, float step, float last,
                               Wave wave, float gain) {
    std::vector<ToneSegment> out;
    float t = 0.0f;
    std::size_t i = 0;
    for (float f : freqs) {
        // The increment comes before the comparison, so this is true for the last note alone. With
        // step 0.06 and last 0.2, four notes start at 0, 0.06, 0.12 and 0.18; the first three last
        // 0.066 and so overlap the next slightly, and the fourth ends at 0.38 with a release of
        // 0.16.
        const bool final = ++i == freqs.size();
        out.push_back(
            Tone(t, final ? last : step * 1.1f, f, f, wave, gain, final ? last * 0.8f : 0.03f));
        t += step;
    }
    return out;
}

// Cooldowns and voice caps keep bursts (twenty minions at once) from stacking into noise.
Recipe RecipeFor(GameSound sound) {
    switch (sound) {
        case GameSound::Pickup:
            return {{Tone(0, 0.07f, 660, 1320, Wave::Sine, 0.35f),
                     Tone(0.05f, 0.06f, 1320, 1760, Wave::Triangle, 0.2f)},
                    {1.0f, 0.04f, 3, false}};
        case GameSound::Shot:
            return {{Tone(0, 0.09f, 900, 280, Wave::Square, 0.22f, 0.05f, 0.15f)},
                    {1.0f, 0.05f, 3, false}};
        case GameSound::Hit:
            return {{Tone(0, 0.11f, 180, 80, Wave::Sine, 0.45f, 0.08f),
                     Tone(0, 0.04f, 1, 1, Wave::Noise, 0.18f, 0.03f)},
                    {1.0f, 0.04f, 3, false}};
        case GameSound::Tower:
            return {{Tone(0, 0.6f, 1, 1, Wave::Noise, 0.35f, 0.5f),
                     Tone(0, 0.55f, 110, 35, Wave::Sine, 0.5f, 0.4f)},
                    {1.0f, 0.2f, 2, false}};
        case GameSound::Coins:
            // The second note enters at 0.07, just before the first ends at 0.08, and the sound
            // ends at 0.29. That is longer than the 0.12 cooldown, so two coin sounds can overlap,
            // and the cap of 2 matters for a third.
            return {{Tone(0, 0.08f, 988, 988, Wave::Sine, 0.3f, 0.03f),
                     Tone(0.07f, 0.22f, 1319, 1319, Wave::Sine, 0.3f, 0.18f)},
                    {1.0f, 0.12f, 2, false}};
        case GameSound::Minion:
            // A low two-step march, unlike the pickup's high rising chirp.
            return {{Tone(0, 0.05f, 196, 196, Wave::Square, 0.14f, 0.03f),
                     Tone(0.06f, 0.07f, 262, 247, Wave::Square, 0.12f, 0.05f)},
                    {1.0f, 0.06f, 3, false}};
        case GameSound::Explode:
            return {{Tone(0, 0.16f, 1, 1, Wave::Noise, 0.3f, 0.12f),
                     Tone(0, 0.15f, 220, 60, Wave::Sine, 0.35f, 0.1f)},
                    {1.0f, 0.05f, 3, false}};
        case GameSound::Damage: {
            ToneSegment buzz = Tone(0, 0.2f, 220, 110, Wave::Saw, 0.3f, 0.08f);
            buzz.vibratoHz = 30.0f;
            buzz.vibratoDepth = 0.08f;
            return {{buzz}, {1.0f, 0.1f, 2, false}};
        }
        case GameSound::Upgrade:
            return {Notes({523.25f, 659.25f, 783.99f, 1046.5f}, 0.06f, 0.2f, Wave::Square, 0.16f),
                    {1.0f, 0.1f, 1, false}};
        case GameSound::Win:
            // The same four pitches as Upgrade at twice the step: the last note starts at 0.36 and
            // ends at 0.86.
            return {Notes({523.25f, 659.25f, 783.99f, 1046.5f}, 0.12f, 0.5f, Wave::Triangle, 0.35f),
                    {1.0f, 0.5f, 1, false}};
        case GameSound::Fail:
            return {Notes({392.0f, 329.63f, 261.63f, 196.0f}, 0.18f, 0.55f, Wave::Saw, 0.22f),
                    {1.0f, 0.5f, 1, false}};
        case GameSound::Tap:
            return {{Tone(0, 0.035f, 1400, 900, Wave::Sine, 0.3f, 0.02f)}, {1.0f, 0.03f, 2, false}};
        case GameSound::Ambient: {
            // Eight quiet seconds that move between two low chords, each fading in and out, so
            // the loop breathes instead of humming one note; its ends are silent, so it has no
            // seam.
            std::vector<ToneSegment> pad;
            const auto chord = [&pad](float start, std::initializer_list<float> freqs) {
                for (float f : freqs) {
                    // Notes below 120 get twice the gain of the others, which here means the
                    // lowest note of each chord, 110 and 98. The release of 0 passed in is
                    // replaced below.
                    ToneSegment t =
                        Tone(start, 4.5f, f, f, Wave::Sine, f < 120.0f ? 0.022f : 0.011f, 0.0f);
                    t.attack = 1.5f;
                    t.release = 1.5f;
                    t.vibratoHz = 0.2f;
                    t.vibratoDepth = 0.003f;
                    pad.push_back(t);
                }
            };
            chord(0.0f, {110.0f, 164.81f, 277.18f});
            // Starts one second before the first chord ends at 4.5, so they cross-fade, and ends
            // at 3.5 + 4.5 = 8 seconds. Moving either start changes both the overlap and the
            // loop's length.
            chord(3.5f, {98.0f, 146.83f, 246.94f});
            return {pad, {1.0f, 0.0f, 1, true}};
        }
        // Listed instead of a default case, so a compiler that checks enum switches can point out
        // a new sound without a recipe. Count, or a value outside the enum, gets an empty recipe.
        case GameSound::Count:
            break;
    }
    return {};
}

}  // namespace

// Count and anything above it give an empty view. The other views point at string literals, so
// they stay valid for the whole run.
std::string_view SoundName(GameSound sound) {
    const auto i = static_cast<std::size_t>(sound);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

void SoundHelper::RegisterClips() {
    engine::audio::Mixer& mixer = engine::audio::Audio::Current().mixer();
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (mixer.Find(kNames[i]) != engine::audio::kNoClip)
            continue;
        // Made only when a device mixes: a headless run needs the lengths, not the samples.
        Recipe r = RecipeFor(static_cast<GameSound>(i));
        const int rate = mixer.sampleRate();
        // Measured before the segments are moved into the closure below, which would leave nothing
        // to measure. The closure keeps the same rate, so the samples made later agree with this
        // length.
        const std::size_t frames = engine::audio::SynthesizedLength(r.segments, rate);
        mixer.AddClip(
            kNames[i], frames,
            [segments = std::move(r.segments), rate] {
                return engine::audio::Synthesize(segments, rate);
            },
            r.settings);
    }
}

// Goes straight to PlayOwn, so bRunOver_ does not silence sounds requested this way.
void SoundHelper::Play(GameSound sound) {
    if (SoundHelper* helper = Instance())
        helper->PlayOwn(sound);
}

void SoundHelper::PlayOwn(GameSound sound) {
    const auto i = static_cast<std::size_t>(sound);
    if (i < clips_.size())
        engine::audio::Audio::Current().Play(clips_[i]);
}

void SoundHelper::OnCreate() {
    RegisterClips();
    const engine::audio::Mixer& mixer = engine::audio::Audio::Current().mixer();
    // Looked up for clips just added and for those already in the mixer alike, so a later helper
    // gets its ids too. Playing is then an array access, not a search by name.
    for (std::size_t i = 0; i < kNames.size(); ++i)
        clips_[i] = mixer.Find(kNames[i]);
}

void SoundHelper::OnStart() {
    Connect();
}

void SoundHelper::OnDisable() {
    // Disconnected first, so no event can start the loop again after it is stopped. The mixer
    // belongs to the engine, not to this component, so the loop has to be stopped explicitly.
    Disconnect();
    StopAmbient();
}

void SoundHelper::Connect() {
    // A second pass would connect every handler twice. Hub and motor are looked up independently,
    // so button taps work without either, but coin sounds need the motor as well as the inventory.
    if (connected_)
        return;
    connected_ = true;
    connections_.Connect(engine::ui::UiSystem::Current().buttonClicked, this,
                         &SoundHelper::OnButtonClicked);
    if (LevelManagement::EventsManager* hub = Modules::Hub()) {
        hub_ = hub;
        connections_.Connect(hub->OnCollectibleGrabbed, this, &SoundHelper::OnCollectibleGrabbed);
        connections_.Connect(hub->OnPlayerFiredShot, this, &SoundHelper::OnPlayerFiredShot);
        connections_.Connect(hub->OnPlayerShootsTower, this, &SoundHelper::OnPlayerShootsTower);
        connections_.Connect(hub->OnEnemyTowerDie, this, &SoundHelper::OnEnemyTowerDie);
        connections_.Connect(hub->OnMinionHitsTower, this, &SoundHelper::OnMinionHitsTower);
        connections_.Connect(hub->OnPlayerGotDamageAtPoint, this,
                             &SoundHelper::OnPlayerGotDamageAtPoint);
        // The four upgrades share one handler, which ignores their arguments and plays even after
        // the run is over.
        connections_.Connect(hub->OnPlayerMovementSpeedUpgrade, this, &SoundHelper::OnUpgrade);
        connections_.Connect(hub->OnPlayerCapacityUpgrade, this, &SoundHelper::OnUpgrade);
        connections_.Connect(hub->OnPlayerDamagePowerUpgrade, this, &SoundHelper::OnUpgrade);
        connections_.Connect(hub->OnPlayerMinionPowerUpgrade, this, &SoundHelper::OnUpgrade);
        connections_.Connect(hub->OnLevelComplete, this, &SoundHelper::OnLevelComplete);
        connections_.Connect(hub->OnLevelFail, this, &SoundHelper::OnLevelFail);
    }
    if (Framework::Game::Motor* motor = Modules::Motor()) {
        motor_ = motor;
        connections_.Connect(motor->AfterGameStart, this, &SoundHelper::AfterGameStart);
        connections_.Connect(motor->AfterGamePause, this, &SoundHelper::AfterGamePause);
        connections_.Connect(motor->AfterGameResume, this, &SoundHelper::AfterGameResume);
        connections_.Connect(motor->OnGameFinish, this, &SoundHelper::OnGameFinish);
        connections_.Connect(motor->OnGameExit, this, &SoundHelper::StopAmbient);
        if (auto* inventory = Modules::InventoryManager<Framework::Storage::InventoryManager>()) {
            inventory_ = inventory;
            // Read before connecting, so the first change is compared with the real balance.
            // Starting from 0, spending from 50 down to 40 would count as a gain.
            nLastCoins_ = inventory->GetCoinsCount();
            connections_.Connect(inventory->AfterStorageCoinsCountChange, this,
                                 &SoundHelper::AfterStorageCoinsCountChange);
        }
    }
}

void SoundHelper::Disconnect() {
    if (!connected_)
        return;
    // Cleared so that Connect can run again; it then takes a fresh coin count, which is why
    // nLastCoins_ is not reset here.
    connected_ = false;
    connections_.DisconnectAll();
    hub_ = nullptr;
    motor_ = nullptr;
    inventory_ = nullptr;
}

void SoundHelper::AfterStorageCoinsCountChange() {
    Framework::Storage::InventoryManager* inventory = inventory_.get();
    if (!inventory)
        return;
    const std::int32_t n = inventory->GetCoinsCount();
    if (n > nLastCoins_)
        PlayInRun(GameSound::Coins);  // spending has the upgrade's sound
    // Updated on losses and on silenced gains too. Going 10, 15, 5, 8 during a run sounds at 15
    // and at 8; without the update at 5, the rise to 8 would be missed.
    nLastCoins_ = n;
}

void SoundHelper::AfterGameStart() {
    bRunOver_ = false;
    // Ends a loop left from an earlier game and lifts its pause, so the new one starts from the
    // beginning and is audible.
    StopAmbient();
    PlayOwn(GameSound::Ambient);
}

void SoundHelper::AfterGamePause() {
    // Addresses the ambient clip alone, so a button tapped while the game is paused can still
    // sound.
    engine::audio::Audio::Current().SetClipPaused(
        clips_[static_cast<std::size_t>(GameSound::Ambient)], true);
}

void SoundHelper::AfterGameResume() {
    engine::audio::Audio::Current().SetClipPaused(
        clips_[static_cast<std::size_t>(GameSound::Ambient)], false);
}

void SoundHelper::StopAmbient() {
    engine::audio::Audio& audio = engine::audio::Audio::Current();
    const engine::audio::ClipId ambient = clips_[static_cast<std::size_t>(GameSound::Ambient)];
    audio.Stop(ambient);
    // The pause is set on the clip id, so it is lifted here in case the game ended while paused.
    // Doing this after the stop keeps the old loop from being resumed for a moment.
    audio.SetClipPaused(ambient, false);
}

}  // namespace Corvane::Game::Utility::Auxiliary
