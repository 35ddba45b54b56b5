// The pause screen and the settings screen of the shipped game scene, driven by touches and
// window focus: a pause freezes play exactly and RESUME continues it where it stood; HOME leaves
// for the main screen; the settings switches apply at once and outlive the scene.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "engine/device/haptics.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/view.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/utility/auxiliary/haptics_helper.h"
#include "game/utility/auxiliary/sound_helper.h"
#include "playthrough/playthrough_fixture.h"

namespace {

using engine::PlayerPrefs;
using GameState = Corvane::Framework::Game::GameState;
using Corvane::Game::Utility::Auxiliary::HapticsHelper;
using Corvane::Game::Utility::Auxiliary::SoundHelper;

bool Touchable(const char* name) {
    return engine::ui::FindTouchTarget(name).has_value();
}

// What a run of level 1 ends with.
struct Outcome {
    bool finished = false;
    bool won = false;
    std::int64_t coins = 0;
    float playDuration = 0.0f;
    double gameTime = 0.0;
    std::uint64_t frames = 0;
    int countdownFrames = 0;
};

// Where everything of play stands: the player, every active pooled object, the danger cycle.
struct Snapshot {
    std::vector<engine::Vector3> positions;
    bool danger = false;
    int paint = 0;
    bool operator==(const Snapshot&) const = default;
};

class PauseAndSettings : public playthrough::Playthrough {
protected:
    // In the current engine (a test may run a second one).
    static engine::GameObject* FindNow(std::string_view path) {
        return test_support::FindPath(engine::Engine::Current(), path);
    }
    engine::ui::View* ViewOf(const char* path) const {
        engine::GameObject* go = FindNow(path);
        return go ? go->GetComponent<engine::ui::View>() : nullptr;
    }
    bool Visible(const char* path) const {
        engine::ui::View* v = ViewOf(path);
        return v && v->IsVisible();
    }
    static bool Active(const char* path) {
        engine::GameObject* go = FindNow(path);
        return go && go->activeInHierarchy();
    }
    std::string Label(const char* path) const {
        engine::GameObject* go = FindNow(path);
        const auto* t = go ? go->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "<none>";
    }

    static void AddPositions(const engine::GameObject& go, std::vector<engine::Vector3>& out) {
        if (!go.activeInHierarchy())
            return;
        out.push_back(go.transform()->position());
        for (const auto& child : go.children())
            AddPositions(*child, out);
    }

    Snapshot Take() const {
        Snapshot s;
        const auto* controller = Controller();
        s.danger = controller && controller->bIsDanger;
        if (const auto* player = controller ? controller->GetPlayer() : nullptr) {
            s.positions.push_back(player->transform()->position());
            s.paint = player->nPaintStack;
        }
        // Every active object of the level: chunk, enemies, pickups, bullets, minions, effects.
        if (engine::GameObject* level = FindNow("Level"))
            AddPositions(*level, s.positions);
        return s;
    }

    // Plays level 1 in `e` with a careful pilot of its own. With `pauseAfter`, the window loses
    // focus in the first frame from then on in which no finger is down, play stands for
    // `pausedFrames` frames, focus comes back, and RESUME is tapped.
    Outcome PlayLevelOne(engine::Engine& e, std::optional<int> pauseAfter, int pausedFrames) {
        engine::LoadError error;
        EXPECT_TRUE(engine::LoadScene(e, "scenes/game.json", &error)) << error.ToString();
        auto steps = [&e](int n) {
            for (int i = 0; i < n; ++i)
                e.Step();
        };
        steps(40);
        playthrough::TouchPilot p(e);
        EXPECT_TRUE(p.Tap("ButtonPlay"));
        Outcome o;
        const std::uint64_t start = e.frameCount();
        bool paused = false;
        int countdownFrames = 0;
        for (int i = 0; i < 60 * 120 && !p.LevelFinished(); ++i) {
            if (pauseAfter && !paused && i >= *pauseAfter && engine::Input::touchCount() == 0) {
                paused = true;
                const Snapshot before = Take();
                const double gameTime = e.time().time;
                e.SetApplicationPaused(true);
                EXPECT_EQ(Motor::Instance()->GetState(), GameState::PAUSED);
                steps(pausedFrames);
                e.SetApplicationPaused(false);
                steps(3);
                EXPECT_EQ(Motor::Instance()->GetState(), GameState::PAUSED)
                    << "focus came back and resumed the game by itself";
                EXPECT_TRUE(Visible("Canvas/ViewPause"));
                EXPECT_EQ(e.time().time, gameTime);
                EXPECT_EQ(Take(), before) << "something of play moved while paused";
                EXPECT_TRUE(p.Tap("ButtonResume"));
                // The countdown: the pause screen goes, the level stays frozen until it ends.
                EXPECT_FALSE(Visible("Canvas/ViewPause"));
                EXPECT_TRUE(Active("Canvas/ViewPlay/ResumeCountdown"));
                while (Motor::Instance()->GetState() == GameState::PAUSED &&
                       countdownFrames < 60 * 10) {
                    EXPECT_EQ(e.time().time, gameTime);
                    EXPECT_EQ(Take(), before) << "something of play moved during the countdown";
                    steps(1);
                    ++countdownFrames;
                }
                EXPECT_EQ(Motor::Instance()->GetState(), GameState::PLAYING);
                EXPECT_FALSE(Active("Canvas/ViewPlay/ResumeCountdown"));
                // Three seconds of real time, give or take the frame that crosses the end.
                EXPECT_NEAR(countdownFrames, 3 * 60, 1);
                EXPECT_EQ(e.time().time, gameTime);
            }
            p.Step();
        }
        EXPECT_EQ(paused, pauseAfter.has_value());
        o.finished = p.LevelFinished();
        o.won = Motor::Instance()->GetState() == GameState::FINISHED &&
                PlayerPrefs::GetInt("Stats_MaxFinishedLevel", 0) == 1;
        o.coins = PlayerPrefs::GetInt("CoinsCount", -1);
        o.playDuration = PlayerPrefs::GetFloat("Stats_TotalPlayDuration", 0.0f);
        o.gameTime = e.time().time;
        o.frames = e.frameCount() - start;
        o.countdownFrames = countdownFrames;
        return o;
    }
};

TEST_F(PauseAndSettings, APausedRunEndsLikeAnUnpausedOneShiftedByThePause) {
    const Outcome plain = PlayLevelOne(*eng, std::nullopt, 0);
    ASSERT_TRUE(plain.won) << "the pilot lost level 1";
    eng->ClearScene();
    // Again in a fresh engine and store, paused mid-level for 25 s: longer than a danger cycle.
    Outcome paused;
    {
        auto store = engine::Prefs::InMemory();
        PlayerPrefs::SetStore(store.get());
        engine::Engine second;
        paused = PlayLevelOne(second, 600, 25 * 60);
        second.ClearScene();
        PlayerPrefs::SetStore(prefs.get());
    }
    EXPECT_TRUE(paused.won);
    EXPECT_EQ(paused.coins, plain.coins);
    EXPECT_EQ(paused.playDuration, plain.playDuration);
    EXPECT_EQ(paused.gameTime, plain.gameTime);
    // The paused frames, the three after focus came back, the two of the RESUME tap and the
    // countdown's.
    EXPECT_EQ(paused.frames, plain.frames + 25 * 60 + 3 + 2 + paused.countdownFrames);
}

TEST_F(PauseAndSettings, TheResumeCountdownCountsDownAndFocusLossBringsThePauseScreenBack) {
    Load();
    ASSERT_TRUE(pilot.Tap("ButtonPlay"));
    Frames(30);
    ASSERT_TRUE(pilot.Tap("ButtonPause"));
    Frames(30);
    ASSERT_TRUE(pilot.Tap("ButtonResume"));
    const char* number = "Canvas/ViewPlay/ResumeCountdown/Text";
    // Read half-way through each second.
    Frames(30);
    EXPECT_EQ(Label(number), "3");
    Frames(60);
    EXPECT_EQ(Label(number), "2");
    Frames(60);
    EXPECT_EQ(Label(number), "1");
    // The app goes to the background on "1": no resume, the pause screen is back.
    eng->SetApplicationPaused(true);
    Frames(120);
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::PAUSED);
    EXPECT_FALSE(Active("Canvas/ViewPlay/ResumeCountdown"));
    EXPECT_TRUE(Visible("Canvas/ViewPause"));
    eng->SetApplicationPaused(false);
    Frames(30);
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::PAUSED);
    // A second RESUME counts from 3 again; PAUSE during the count brings the pause screen back.
    ASSERT_TRUE(pilot.Tap("ButtonResume"));
    EXPECT_EQ(Label(number), "3");
    ASSERT_TRUE(pilot.Tap("ButtonPause"));
    Frames(30);
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::PAUSED);
    EXPECT_FALSE(Active("Canvas/ViewPlay/ResumeCountdown"));
    EXPECT_TRUE(Visible("Canvas/ViewPause"));
    ASSERT_TRUE(pilot.Tap("ButtonResume"));
    EXPECT_EQ(Label(number), "3");
    Frames(60 * 3 + 2);
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::PLAYING);
}

TEST_F(PauseAndSettings, ThePauseButtonShowsThePauseScreenAndHomeLeavesForTheMainScreen) {
    Load();
    ASSERT_TRUE(pilot.Tap("ButtonPlay"));
    Frames(30);
    ASSERT_TRUE(pilot.Tap("ButtonPause"));
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::PAUSED);
    Frames(30);  // the screen fades in on real time
    EXPECT_EQ(ViewOf("Canvas/ViewPause")->state(), engine::ui::ViewState::Visible);
    EXPECT_TRUE(Touchable("ButtonResume"));
    EXPECT_TRUE(Touchable("ButtonHome"));
    EXPECT_FALSE(Touchable("ButtonPause")) << "the play screen takes touches under the pause";
    EXPECT_TRUE(Visible("Canvas/ViewPlay")) << "the play screen stays under the dim";

    ASSERT_TRUE(pilot.Tap("ButtonResume"));
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::PAUSED) << "RESUME skipped the countdown";
    Frames(60 * 3 + 2);
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::PLAYING);
    Frames(30);
    EXPECT_FALSE(Visible("Canvas/ViewPause"));
    EXPECT_TRUE(Touchable("ButtonPause"));

    // Pause again, then leave: the level is thrown away and the main screen comes back.
    ASSERT_TRUE(pilot.Tap("ButtonPause"));
    ASSERT_TRUE(pilot.Tap("ButtonHome"));
    Frames(30);
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::LAUNCHED_NEW_GAME);
    EXPECT_FALSE(eng->gamePaused());
    EXPECT_FALSE(Visible("Canvas/ViewPause"));
    EXPECT_TRUE(Visible("Canvas/ViewMain"));
    EXPECT_EQ(Run()->GetCurrentLevel(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_MaxFinishedLevel", -1), 0);
    const double t = eng->time().time;
    Frames(10);
    EXPECT_GT(eng->time().time, t);

    // Focus loss outside play pauses nothing.
    eng->SetApplicationPaused(true);
    Frames(5);
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::LAUNCHED_NEW_GAME);
    EXPECT_FALSE(Visible("Canvas/ViewPause"));
    eng->SetApplicationPaused(false);
    ASSERT_TRUE(pilot.Tap("ButtonPlay"));
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::PLAYING);
}

TEST_F(PauseAndSettings, TheSettingsSwitchesApplyAtOnceAndOutliveTheScene) {
    Load();
    engine::audio::Audio& audio = engine::audio::Audio::Of(*eng);
    engine::Haptics& haptics = eng->Extension<engine::Haptics>();
    ASSERT_TRUE(Touchable("ButtonSettings"));
    ASSERT_TRUE(pilot.Tap("ButtonSettings"));
    Frames(30);
    ASSERT_TRUE(Visible("Canvas/ViewSettings"));
    EXPECT_FALSE(Touchable("ButtonPlay")) << "the main screen takes touches under the settings";
    EXPECT_EQ(Label("Canvas/ViewSettings/ButtonSFX/Label"), "SOUND: ON");
    EXPECT_EQ(Label("Canvas/ViewSettings/ButtonHaptics/Label"), "HAPTICS: ON");
    EXPECT_TRUE(audio.enabled());
    EXPECT_TRUE(haptics.enabled());

    ASSERT_TRUE(pilot.Tap("ButtonSFX"));
    EXPECT_EQ(PlayerPrefs::GetInt("Settings_Sound", -1), 0);
    EXPECT_EQ(Label("Canvas/ViewSettings/ButtonSFX/Label"), "SOUND: OFF");
    EXPECT_FALSE(audio.enabled());
    const engine::audio::ClipId tap = audio.mixer().Find("tap");
    ASSERT_NE(tap, engine::audio::kNoClip);
    EXPECT_FALSE(audio.Play(tap));

    ASSERT_TRUE(pilot.Tap("ButtonHaptics"));
    EXPECT_EQ(PlayerPrefs::GetInt("Settings_Haptics", -1), 0);
    EXPECT_EQ(Label("Canvas/ViewSettings/ButtonHaptics/Label"), "HAPTICS: OFF");
    const std::uint64_t pulses = haptics.count();
    HapticsHelper::ShortStrongPulse();
    EXPECT_EQ(haptics.count(), pulses) << "a pulse was played with haptics off";

    ASSERT_TRUE(pilot.Tap("ButtonInfo"));
    engine::GameObject* info = Find("Canvas/ViewSettings/InfoPanel");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->activeInHierarchy());
    const std::string text = Label("Canvas/ViewSettings/InfoPanel/TextInfo");
    EXPECT_NE(text.find("0.1.0"), std::string::npos) << text;
    EXPECT_NE(text.find("DejaVu"), std::string::npos) << text;
    EXPECT_NE(text.find("SDL2"), std::string::npos) << text;

    ASSERT_TRUE(pilot.Tap("ButtonSettingsClose"));
    Frames(30);
    EXPECT_FALSE(Visible("Canvas/ViewSettings"));
    EXPECT_FALSE(info->activeSelf());
    EXPECT_TRUE(Touchable("ButtonPlay"));

    // A new scene on the same store starts with both off, and switching back on plays again.
    engine::LoadError error;
    ASSERT_TRUE(engine::LoadScene(*eng, "scenes/game.json", &error)) << error.ToString();
    Frames(40);
    EXPECT_FALSE(audio.enabled());
    EXPECT_FALSE(haptics.enabled());
    ASSERT_TRUE(pilot.Tap("ButtonSettings"));
    EXPECT_EQ(Label("Canvas/ViewSettings/ButtonSFX/Label"), "SOUND: OFF");
    ASSERT_TRUE(pilot.Tap("ButtonSFX"));
    ASSERT_TRUE(pilot.Tap("ButtonHaptics"));
    EXPECT_TRUE(audio.enabled());
    EXPECT_TRUE(haptics.enabled());
    EXPECT_EQ(PlayerPrefs::GetInt("Settings_Sound", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Settings_Haptics", -1), 1);
    HapticsHelper::ShortStrongPulse();
    EXPECT_GT(haptics.count(), 0u);
}

TEST_F(PauseAndSettings, AStoredSettingOtherThanZeroOrOneIsReportedAndReadAsOn) {
    testing_support::LogCapture log;
    PlayerPrefs::SetInt("Settings_Sound", 7);
    PlayerPrefs::SetInt("Settings_Haptics", 0);
    Load();
    EXPECT_TRUE(log.Contains("preference 'Settings_Sound' holds 7, not 0 or 1")) << [&] {
        std::string all;
        for (const auto& l : log.lines)
            all += l + "\n";
        return all;
    }();
    EXPECT_TRUE(engine::audio::Audio::Of(*eng).enabled());
    EXPECT_FALSE(eng->Extension<engine::Haptics>().enabled());
    EXPECT_EQ(PlayerPrefs::GetInt("Settings_Sound", -1), 7) << "the stored value was lost";
}

}  // namespace
