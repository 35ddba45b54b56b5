/*
 * Reads and writes the player's statistics straight through to the preference store, one key per
 * value. Getters fetch from the store on each call, so a write is seen by the next read without
 * any cache to refresh. The increase methods are a read followed by a write, with the integer
 * counters stopping at the 32-bit maximum. The three snapshot fields are copies filled by
 * UpdateDebugInfo at start and after a new highscore.
 */
#include "framework/storage/player_stats_manager.h"

#include <limits>

#include "engine/prefs/player_prefs.h"
#include "framework/game/motor.h"

namespace Corvane::Framework::Storage {

PL_REGISTER_COMPONENT(PlayerStatsManager);
// The motor's PlayerStatsManager reference takes the game's direct subclass of this class.
const Game::ModuleClass kModuleClass(Game::ModuleSlot::PlayerStatsManager,
                                     &PlayerStatsManager::StaticType,
                                     Game::ModuleClass::Recognised::GameSubclass);

using engine::PlayerPrefs;

namespace {
// Counters saturate as coins do: a wrapped count would be stored negative and reset at the next
// start.
std::int32_t SaturatingIncrement(std::int32_t v) {
    // The test comes before the addition because v + 1 at the maximum would be signed overflow,
    // which is undefined.
    return v == std::numeric_limits<std::int32_t>::max() ? v : v + 1;
}
}  // namespace

void PlayerStatsManager::OnCreate() {
    if (Game::Motor* motor = Game::Motor::Instance())
        motor->RegisterModule(this);
}

void PlayerStatsManager::OnStart() {
    UpdateDebugInfo();
}

std::int32_t PlayerStatsManager::GetHighscore() const {
    return PlayerPrefs::GetInt(strKeyHighscore, 0);
}

bool PlayerStatsManager::IsHighscore(std::int32_t nValue) const {
    // A missing highscore reads as 0, so the first score has to be at least 1 to count.
    return GetHighscore() < nValue;
}

void PlayerStatsManager::UpdateIfHighscore(std::int32_t nValue) {
    // A tie writes nothing: with 500 stored, 500 is ignored and 501 replaces it and refreshes the
    // snapshot.
    if (GetHighscore() < nValue) {
        PlayerPrefs::SetInt(strKeyHighscore, nValue);
        UpdateDebugInfo();
    }
}

std::int32_t PlayerStatsManager::GetMaxFinishedLevel() const {
    return PlayerPrefs::GetInt(strKeyMaxFinishedLevel, 0);
}

void PlayerStatsManager::SetMaxFinishedLevel(std::int32_t nVal) {
    PlayerPrefs::SetInt(strKeyMaxFinishedLevel, nVal);
}

std::int32_t PlayerStatsManager::GetLastFinishedLevel() const {
    return PlayerPrefs::GetInt(strKeyLastFinishedLevel, 0);
}

void PlayerStatsManager::SetLastFinishedLevel(std::int32_t nVal) {
    PlayerPrefs::SetInt(strKeyLastFinishedLevel, nVal);
}

std::int32_t PlayerStatsManager::GetTutorialPlayed() const {
    return PlayerPrefs::GetInt(strKeyTutorialPlayed, 0);
}

void PlayerStatsManager::SetTutorialPlayed(std::int32_t nPlayed) {
    PlayerPrefs::SetInt(strKeyTutorialPlayed, nPlayed);
}

std::int32_t PlayerStatsManager::GetPlayedGamesCount() const {
    return PlayerPrefs::GetInt(strKeyPlayedGamesCount, 0);
}

void PlayerStatsManager::IncreasePlayedGamesCount() {
    // At the maximum the same value is written again, so the count stays put.
    PlayerPrefs::SetInt(strKeyPlayedGamesCount, SaturatingIncrement(GetPlayedGamesCount()));
}

float PlayerStatsManager::GetTotalPlayDuration() const {
    return PlayerPrefs::GetFloat(strKeyTotalPlayDuration, 0.0f);
}

void PlayerStatsManager::IncreaseTotalPlayDuration(float fValue) {
    // A missing key counts as 0, so the first call stores fValue itself. The sum is not clamped or
    // checked for sign.
    PlayerPrefs::SetFloat(strKeyTotalPlayDuration, GetTotalPlayDuration() + fValue);
}

std::int32_t PlayerStatsManager::GetMaxUnlockedMilestone() const {
    return PlayerPrefs::GetInt(strKeyMaxUnlockedMilestone, nDefaultMaxUnlockedMilestone);
}

void PlayerStatsManager::SetMaxUnlockedMilestone(std::int32_t nVal) {
    PlayerPrefs::SetInt(strKeyMaxUnlockedMilestone, nVal);
}

void PlayerStatsManager::IncreaseMaxUnlockedMilestone() {
    // The default takes part in the sum: with no stored key the first increase writes 4, not 1.
    PlayerPrefs::SetInt(strKeyMaxUnlockedMilestone, SaturatingIncrement(GetMaxUnlockedMilestone()));
}

// The level setters don't call this, so the copied levels can lag behind the store until the next
// refresh.
void PlayerStatsManager::UpdateDebugInfo() {
    nHighscore = GetHighscore();
    nMaxFinishedLevel = GetMaxFinishedLevel();
    nLastFinishedLevel = GetLastFinishedLevel();
}

}  // namespace Corvane::Framework::Storage
