#pragma once
// The player's long-term statistics, kept only in the preference store; a missing key reads as
// its default (the maximum unlocked milestone starts at 3). Setters store what they are given,
// without comparing; nothing here raises the inventory's change events.
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"

namespace Corvane::Framework::Storage {

class PlayerStatsManager : public engine::Component {
    PL_COMPONENT(PlayerStatsManager, engine::Component,
                 "Corvane.Framework.Storage.PlayerStatsManager")
public:
    static constexpr std::string_view strKeyHighscore = "Stats_Highscore";
    static constexpr std::string_view strKeyMaxFinishedLevel = "Stats_MaxFinishedLevel";
    static constexpr std::string_view strKeyLastFinishedLevel = "Stats_LastFinishedLevel";
    static constexpr std::string_view strKeyTutorialPlayed = "Stats_TutorialPlayed";
    static constexpr std::string_view strKeyPlayedGamesCount = "Stats_PlayedGamesCount";
    static constexpr std::string_view strKeyTotalPlayDuration = "Stats_TotalPlayDuration";
    static constexpr std::string_view strKeyMaxUnlockedMilestone = "Stats_MaxUnlockedMilestone";
    static constexpr std::int32_t nDefaultMaxUnlockedMilestone = 3;

    std::int32_t GetHighscore() const;
    // Strictly greater scores only.
    bool IsHighscore(std::int32_t nValue) const;
    void UpdateIfHighscore(std::int32_t nValue);

    std::int32_t GetMaxFinishedLevel() const;
    void SetMaxFinishedLevel(std::int32_t nVal);
    std::int32_t GetLastFinishedLevel() const;
    void SetLastFinishedLevel(std::int32_t nVal);
    std::int32_t GetTutorialPlayed() const;
    void SetTutorialPlayed(std::int32_t nPlayed);
    std::int32_t GetPlayedGamesCount() const;
    void IncreasePlayedGamesCount();
    float GetTotalPlayDuration() const;
    void IncreaseTotalPlayDuration(float fValue);
    std::int32_t GetMaxUnlockedMilestone() const;
    void SetMaxUnlockedMilestone(std::int32_t nVal);
    void IncreaseMaxUnlockedMilestone();

    // Refreshes the inspection snapshot below from the store.
    void UpdateDebugInfo();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    // Snapshot for inspection only; no operation reads these.
    std::int32_t nHighscore = 0;
    std::int32_t nMaxFinishedLevel = 0;
    std::int32_t nLastFinishedLevel = 0;
};

}  // namespace Corvane::Framework::Storage
