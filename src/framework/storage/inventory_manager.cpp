/*
 * Keeps the coin balance, holding earnings in memory so that frequent pickups don't each write to
 * the preference store. An increase goes into nHeldCoins and sets bCoinsHeld; CommitCoins writes
 * it out from that same call, a later frame update or destruction. While the flag is set the
 * stored amount is stale, so the balance has to be read through GetCoinsCount. Setting and
 * spending write at once and clear the flag.
 */
#include "framework/storage/inventory_manager.h"

#include <algorithm>
#include <limits>

#include "engine/prefs/player_prefs.h"
#include "framework/game/motor.h"

namespace Corvane::Framework::Storage {

PL_REGISTER_COMPONENT(InventoryManager);
// The motor's InventoryManager reference takes the game's direct subclass of this class.
const Game::ModuleClass kModuleClass(Game::ModuleSlot::InventoryManager,
                                     &InventoryManager::StaticType,
                                     Game::ModuleClass::Recognised::GameSubclass);

namespace {

// The balance saturates at the 32-bit limits: a rich player stays rich instead of wrapping
// negative.
std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // Widening before the addition keeps the sum exact: 2147483647 + 1 becomes 2147483648 and is
    // clamped back to 2147483647.
    return Saturate(std::int64_t{a} + std::int64_t{b});
}
std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
    return Saturate(std::int64_t{a} - std::int64_t{b});
}
// Two's-complement difference for the shortage test, which compares without storing.
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    // Signed overflow would be undefined behaviour; unsigned subtraction wraps instead.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

InventoryManager::InventoryManager() {
    ReserveHandlers();
}

// Only the component base is copied: the events and the held balance start from their defaults, so
// the reservation is repeated.
InventoryManager::InventoryManager(const InventoryManager& other) : engine::Component(other) {
    ReserveHandlers();
}

void InventoryManager::ReserveHandlers() {
    // The views subscribe the coin triple when they are enabled, in play.
    BeforeStorageCoinsCountChange.Reserve(16);
    OnStorageCoinsCountChange.Reserve(16);
    AfterStorageCoinsCountChange.Reserve(16);
}

void InventoryManager::OnCreate() {
    if (Game::Motor* motor = Game::Motor::Instance())
        motor->RegisterModule(this);
}

void InventoryManager::OnStart() {}

std::int32_t InventoryManager::GetCoinsCount() {
    return bCoinsHeld ? nHeldCoins : engine::PlayerPrefs::GetInt(strKeyCoinsCount, 0);
}

void InventoryManager::CommitCoins() {
    if (!bCoinsHeld)
        return;
    bCoinsHeld = false;
    tLastCoinCommit = std::chrono::steady_clock::now();
    engine::PlayerPrefs::SetInt(strKeyCoinsCount, nHeldCoins);
}

// Stores held coins when no further increase comes along to do it.
void InventoryManager::OnUpdate() {
    if (!bCoinsHeld)
        return;
    // Outside play (a finish, the menus) coins come rarely: they are stored the next frame.
    const Game::Motor* motor = Game::Motor::Instance();
    if (!motor || !motor->IsGamePlaying() ||
        std::chrono::steady_clock::now() - tLastCoinCommit >= kCoinCommitInterval)
        CommitCoins();
}

void InventoryManager::OnDestroy() {
    // A held balance exists only in memory and would be lost with the object.
    CommitCoins();
}

void InventoryManager::SetCoinsCount(std::int32_t nCount) {
    // The new count replaces any held earnings; left set, the flag would make a later commit
    // overwrite it.
    bCoinsHeld = false;
    engine::PlayerPrefs::SetInt(strKeyCoinsCount, nCount);
    StorageCoinsCountChanged();
}

void InventoryManager::IncreaseCoinsCount(std::int32_t nCount) {
    nHeldCoins = SaturatingAdd(GetCoinsCount(), nCount);
    bCoinsHeld = true;
    // Within the interval the store keeps its old value, but handlers raised below already read
    // the new balance through GetCoinsCount.
    if (std::chrono::steady_clock::now() - tLastCoinCommit >= kCoinCommitInterval)
        CommitCoins();
    StorageCoinsCountChanged();
}

void InventoryManager::DecreaseCoinsCount(std::int32_t nCount) {
    // A purchase is committed with what it bought (the caller's batch): earnings held so far
    // go with it.
    const std::int32_t nLeft = SaturatingSub(GetCoinsCount(), nCount);
    // Cleared only after nLeft is computed, since GetCoinsCount needs the flag to see held coins.
    // With 100 stored, 130 held and a price of 50, 80 is stored.
    bCoinsHeld = false;
    engine::PlayerPrefs::SetInt(strKeyCoinsCount, nLeft);
    StorageCoinsCountChanged();
}

bool InventoryManager::HasEnoughCoins(std::int32_t nCount) {
    return GetCoinsCount() >= nCount;
}

std::int32_t InventoryManager::CalculateRequiredCoinsCount(std::int32_t nCount) {
    const std::int32_t c = GetCoinsCount();
    // A balance of 30 against a price of 50 gives -20, so 20 is returned; an exact match takes the
    // same branch and returns 0.
    return WrapSub(c, nCount) < 1 ? WrapSub(nCount, c) : 0;
}

void InventoryManager::StorageHighscoreChanged() {
    BeforeStorageHighscoreChange.Raise();
    OnStorageHighscoreChange.Raise();
    AfterStorageHighscoreChange.Raise();
}

void InventoryManager::StorageCoinsCountChanged() {
    BeforeStorageCoinsCountChange.Raise();
    OnStorageCoinsCountChange.Raise();
    AfterStorageCoinsCountChange.Raise();
}

void InventoryManager::StorageGemsCountChanged() {
    BeforeStorageGemsCountChange.Raise();
    OnStorageGemsCountChange.Raise();
    AfterStorageGemsCountChange.Raise();
}

void InventoryManager::StoragePlayedGamesCountChanged() {
    BeforeStoragePlayedGamesCountChange.Raise();
    OnStoragePlayedGamesCountChange.Raise();
    AfterStoragePlayedGamesCountChange.Raise();
}

void InventoryManager::StorageMaxUnlockedMilestoneChanged() {
    BeforeStorageMaxUnlockedMilestoneChange.Raise();
    OnStorageMaxUnlockedMilestoneChange.Raise();
    AfterStorageMaxUnlockedMilestoneChange.Raise();
}

}  // namespace Corvane::Framework::Storage
