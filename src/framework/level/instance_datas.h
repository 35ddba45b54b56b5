#pragma once
// The data of the current run: level number, score, progress flags, counters and the theme in
// use. It resets on every launch (a new game recomputes the level from the highest finished
// level; a rematch keeps it) and, when a run is won, writes the level progress and the highscore
// to the player statistics. The run duration is the game time spent in PLAYING since the launch,
// so the total play duration in the statistics is real play time; it is brought up to date when
// the state changes and when the run finishes, not every frame.
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "framework/game/state.h"
#include "framework/level/level_theme.h"

namespace Corvane::Framework::Game {
class Motor;
}
namespace Corvane::Framework::Storage {
class PlayerStatsManager;
}

namespace Corvane::Framework::Level {

class InstanceDatas : public engine::Component {
    PL_COMPONENT(InstanceDatas, engine::Component, "Corvane.Framework.Level.InstanceDatas")
    static inline std::int32_t nStartLevel = 0;

public:
    // Chosen by the gameplay level manager when it spawns a level.
    std::optional<LevelTheme> levelTheme;
    std::int32_t nLevelNumber = 0;
    std::int32_t nStageNumber = 1;
    std::int32_t nStagesCount = 1;
    std::int32_t nLevelLapsCount = 3;
    std::int32_t nLevelSize = 1;
    std::int32_t nThemeNumber = 1;
    std::int32_t nGamePrepareCount = 0;
    bool bIsLevelFinished = false;
    std::int32_t nScore = 0;
    float fRunDuration = 0.0f;
    std::int32_t nReviveCount = 0;
    std::int32_t nCoins = 0;
    std::int32_t nGems = 0;
    std::int32_t nMagicBoxes = 0;
    bool bIsGameGotStartInput = false;
    std::int32_t nLevelChunkIndex = 0;

    // A level to play instead of the one after the highest finished (the program's --level, for
    // testers and level makers); 0 for none. Set before the scene loads. A won level moves it on
    // to the next one, so a session plays on from there; the stored progress only ever rises.
    static void SetStartLevel(std::int32_t nLevel) { nStartLevel = nLevel > 0 ? nLevel : 0; }
    static std::int32_t GetStartLevel() { return nStartLevel; }

    // Both write their value to the engine log; the getter logs on every call.
    void SetCurrentLevel(std::int32_t nVal);
    std::int32_t GetCurrentLevel();
    void SetCurrentLevelChunkIndex(std::int32_t nVal) { nLevelChunkIndex = nVal; }
    std::int32_t GetCurrentLevelChunkIndex() const { return nLevelChunkIndex; }

    // Counters take signed amounts without bounds; overflow wraps.
    std::int32_t GetScore() const { return nScore; }
    void SetScore(std::int32_t nValue) { nScore = nValue; }
    void IncreaseScore(std::int32_t nIncOrDec);
    std::int32_t GetCoins() const { return nCoins; }
    void SetCoins(std::int32_t nValue) { nCoins = nValue; }
    void IncreaseCoins(std::int32_t nIncOrDec);
    std::int32_t GetGems() const { return nGems; }
    void SetGems(std::int32_t nValue) { nGems = nValue; }
    void IncreaseGems(std::int32_t nIncOrDec);
    std::int32_t GetMagicBoxes() const { return nMagicBoxes; }
    void SetMagicBoxes(std::int32_t nValue) { nMagicBoxes = nValue; }
    void IncreaseMagicBoxes(std::int32_t nIncOrDec);
    std::int32_t GetReviveCount() const { return nReviveCount; }
    void SetReviveCount(std::int32_t nValue) { nReviveCount = nValue; }
    void IncreaseReviveCount(std::int32_t nIncOrDec);

    // The highscore test that counts is the statistics' own.
    bool IsHighscore() const { return false; }
    // Stores the won level as last and maximum finished level, advances the level number and
    // offers the score as highscore.
    void UpdatePlayerStats();
    void SaveEarningsOfCurrentInstance() {}
    void OnGameGotFirstInputAfterGameStart();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    using GameState = Game::GameState;

    void ResetValues(bool bIncreaseLevel);
    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame();
    void OnFinishGame(bool bWin);
    void OnGameStateChange(GameState gsOld, GameState gsNew);
    // Adds the open PLAYING stretch to fRunDuration and starts a new one from now.
    void AccumulatePlayTime();

    static Storage::PlayerStatsManager* Stats();

    engine::Ref<Game::Motor> subscribedMotor;
    engine::Connections connections;
    bool bPlayingStretch = false;
    double dPlayingSince = 0.0;
};

}  // namespace Corvane::Framework::Level
