/*
 * Keeps the data of one run and turns motor events into changes of it. A launch resets the score,
 * duration and flags, state changes open and close the stretches of play that add up to the run
 * duration, and a finish writes the results to the player statistics. The motor's events reach it
 * only between OnEnable and OnDisable. The statistics are looked up through the motor at each use,
 * and their steps are skipped while they are absent.
 */
#include "framework/level/instance_datas.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "framework/game/motor.h"
#include "framework/level/number_text.h"
#include "framework/storage/inventory_manager.h"
#include "framework/storage/player_stats_manager.h"

namespace Corvane::Framework::Level {

PL_REGISTER_COMPONENT(InstanceDatas);

namespace {

// Adds as unsigned because signed overflow is undefined in C++; 2147483647 plus 1 comes out as
// -2147483648.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void LogWithInt(std::string_view prefix, std::int32_t value) {
    // Tested first so that no string is built when the line would not be logged.
    if (!engine::Log::Enabled(engine::LogLevel::Info))
        return;
    std::string text(prefix);
    NumberText::AppendInt(text, value);
    engine::Log::Info(text);
}

}  // namespace

Storage::PlayerStatsManager* InstanceDatas::Stats() {
    Game::Motor* motor = Game::Motor::Instance();
    return motor ? motor->PlayerStatsManager<Storage::PlayerStatsManager>() : nullptr;
}

void InstanceDatas::SetCurrentLevel(std::int32_t nVal) {
    nLevelNumber = nVal;
    LogWithInt("SetCurrentLevel: ", nVal);
}

std::int32_t InstanceDatas::GetCurrentLevel() {
    LogWithInt("GetCurrentLevel: ", nLevelNumber);
    return nLevelNumber;
}

void InstanceDatas::IncreaseScore(std::int32_t nIncOrDec) {
    nScore = WrapAdd(nScore, nIncOrDec);
}
void InstanceDatas::IncreaseCoins(std::int32_t nIncOrDec) {
    nCoins = WrapAdd(nCoins, nIncOrDec);
}
void InstanceDatas::IncreaseGems(std::int32_t nIncOrDec) {
    nGems = WrapAdd(nGems, nIncOrDec);
}
void InstanceDatas::IncreaseMagicBoxes(std::int32_t nIncOrDec) {
    nMagicBoxes = WrapAdd(nMagicBoxes, nIncOrDec);
}
void InstanceDatas::IncreaseReviveCount(std::int32_t nIncOrDec) {
    nReviveCount = WrapAdd(nReviveCount, nIncOrDec);
}

void InstanceDatas::UpdatePlayerStats() {
    // A copy, because SetCurrentLevel below overwrites nLevelNumber while the start level still
    // has to follow from the finished one.
    const std::int32_t n = nLevelNumber;
    Storage::PlayerStatsManager* stats = Stats();
    if (stats) {
        stats->SetLastFinishedLevel(n);
        // A level played out of order (--level) never lowers the highest one finished.
        stats->SetMaxFinishedLevel(std::max(n, stats->GetMaxFinishedLevel()));
    }
    // A rematch launch keeps this number, so after a win it plays the next level and after a loss
    // the same one again.
    SetCurrentLevel(WrapAdd(n, 1));
    // Without this, the next launch that is not a rematch would return to the old start level.
    // Winning level 3 with a start level set makes both numbers 4, even if the highest finished
    // level is 7.
    if (nStartLevel > 0)
        nStartLevel = WrapAdd(n, 1);
    if (stats)
        stats->UpdateIfHighscore(nScore);
}

void InstanceDatas::OnGameGotFirstInputAfterGameStart() {
    bIsGameGotStartInput = true;
}

void InstanceDatas::OnCreate() {
    ResetValues(true);
}

void InstanceDatas::OnEnable() {
    Game::Motor* motor = Game::Motor::Instance();
    if (!motor)
        return;
    subscribedMotor = motor;
    connections.Connect(motor->OnLaunchNewGame, this, &InstanceDatas::OnPrepareNewGame);
    connections.Connect(motor->OnGameStart, this, &InstanceDatas::OnStartGame);
    connections.Connect(motor->OnGameFinish, this, &InstanceDatas::OnFinishGame);
    connections.Connect(motor->OnGameGotFirstInputAfterGameStart, this,
                        &InstanceDatas::OnGameGotFirstInputAfterGameStart);
    connections.Connect(motor->OnStateChange, this, &InstanceDatas::OnGameStateChange);
    // The game may already be in PLAYING, and no state change would then announce the stretch; it
    // counts from now.
    bPlayingStretch = motor->IsGamePlaying();
    dPlayingSince = engine::Time::timeAsDouble();
}

void InstanceDatas::OnDisable() {
    connections.DisconnectAll();
    Game::Motor* motor = subscribedMotor.get();
    subscribedMotor = nullptr;
    if (!motor)
        return;
    // Unheard from now on: keep what has been played so far.
    AccumulatePlayTime();
    // Time spent disabled must not count; OnEnable reads the state afresh.
    bPlayingStretch = false;
}

void InstanceDatas::ResetValues(bool bIncreaseLevel) {
    nScore = 0;
    fRunDuration = 0.0f;
    // A stretch still open restarts here, so time before the launch is not charged to the new run.
    dPlayingSince = engine::Time::timeAsDouble();
    nStageNumber = 1;
    bIsLevelFinished = false;
    // Without statistics (not registered yet) the level stays; the first launch sets it.
    if (bIncreaseLevel) {
        if (nStartLevel > 0)
            SetCurrentLevel(nStartLevel);
        else if (Storage::PlayerStatsManager* stats = Stats())
            SetCurrentLevel(WrapAdd(stats->GetMaxFinishedLevel(), 1));
    }
    // Coins, gems, magic boxes and the revive count are not reset here and carry over.
    bIsGameGotStartInput = false;
}

void InstanceDatas::OnPrepareNewGame(bool bIsRematch) {
    ResetValues(!bIsRematch);
}

void InstanceDatas::OnStartGame() {}

void InstanceDatas::OnFinishGame(bool bWin) {
    // The game is still PLAYING while OnGameFinish runs: count the run up to now.
    AccumulatePlayTime();
    // The finish's statistics are one commit: a kill keeps all of them or none.
    engine::Prefs::Batch batch(engine::PlayerPrefs::Store());
    // The balance is stored with the finish: never behind the progress it was earned in.
    if (Game::Motor* motor = Game::Motor::Instance())
        if (Storage::InventoryManager* inventory = motor->InventoryManager())
            inventory->CommitCoins();
    if (bWin)
        UpdatePlayerStats();
    Storage::PlayerStatsManager* stats = Stats();
    if (!stats)
        return;
    stats->IncreasePlayedGamesCount();
    if (engine::Log::Enabled(engine::LogLevel::Info)) {
        std::string text("Total Play Duration: ");
        NumberText::AppendFloat(text, stats->GetTotalPlayDuration());
        engine::Log::Info(text);
    }
    // Relies on the AccumulatePlayTime call at the top, which brought fRunDuration up to date.
    stats->IncreaseTotalPlayDuration(fRunDuration);
}

// Only time between entering and leaving PLAYING counts: playing from second 10 to 14, pausing,
// then playing from 20 to 25 gives 4 + 5 = 9 seconds.
void InstanceDatas::OnGameStateChange(GameState gsOld, GameState gsNew) {
    if (gsOld == GameState::PLAYING)
        AccumulatePlayTime();
    bPlayingStretch = gsNew == GameState::PLAYING;
    dPlayingSince = engine::Time::timeAsDouble();
}

void InstanceDatas::AccumulatePlayTime() {
    const double now = engine::Time::timeAsDouble();
    // The subtraction is done in double and only the short difference is narrowed, which keeps
    // precision when the clock value is large.
    if (bPlayingStretch)
        fRunDuration += static_cast<float>(now - dPlayingSince);
    // Moving the start on every call keeps a second call, such as the state change after a finish,
    // from counting the same time twice.
    dPlayingSince = now;
}

}  // namespace Corvane::Framework::Level
