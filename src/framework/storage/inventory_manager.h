#pragma once
// The player's coin balance, kept only in the preference store ("CoinsCount", 0 when missing),
// with a Before/On/After triple raised after every change, once the new balance is stored. Also
// offers change triples for highscore, gems, played games and the maximum unlocked milestone.
// Amounts are not validated, so a balance can go negative; increases and decreases saturate at
// the 32-bit limits instead of wrapping.
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace Corvane::Framework::Storage {

class InventoryManager : public engine::Component {
    PL_COMPONENT(InventoryManager, engine::Component, "Corvane.Framework.Storage.InventoryManager")
public:
    static constexpr std::string_view strKeyCoinsCount = "CoinsCount";

    using BeforeStorageHighscoreChangeDelegate = void();
    using OnStorageHighscoreChangeDelegate = void();
    using AfterStorageHighscoreChangeDelegate = void();
    engine::Event<BeforeStorageHighscoreChangeDelegate> BeforeStorageHighscoreChange;
    engine::Event<OnStorageHighscoreChangeDelegate> OnStorageHighscoreChange;
    engine::Event<AfterStorageHighscoreChangeDelegate> AfterStorageHighscoreChange;

    using BeforeStorageCoinsCountChangeDelegate = void();
    using OnStorageCoinsCountChangeDelegate = void();
    using AfterStorageCoinsCountChangeDelegate = void();
    engine::Event<BeforeStorageCoinsCountChangeDelegate> BeforeStorageCoinsCountChange;
    engine::Event<OnStorageCoinsCountChangeDelegate> OnStorageCoinsCountChange;
    engine::Event<AfterStorageCoinsCountChangeDelegate> AfterStorageCoinsCountChange;

    using BeforeStorageGemsCountChangeDelegate = void();
    using OnStorageGemsCountChangeDelegate = void();
    using AfterStorageGemsCountChangeDelegate = void();
    engine::Event<BeforeStorageGemsCountChangeDelegate> BeforeStorageGemsCountChange;
    engine::Event<OnStorageGemsCountChangeDelegate> OnStorageGemsCountChange;
    engine::Event<AfterStorageGemsCountChangeDelegate> AfterStorageGemsCountChange;

    using BeforeStoragePlayedGamesCountChangeDelegate = void();
    using OnStoragePlayedGamesCountChangeDelegate = void();
    using AfterStoragePlayedGamesCountChangeDelegate = void();
    engine::Event<BeforeStoragePlayedGamesCountChangeDelegate> BeforeStoragePlayedGamesCountChange;
    engine::Event<OnStoragePlayedGamesCountChangeDelegate> OnStoragePlayedGamesCountChange;
    engine::Event<AfterStoragePlayedGamesCountChangeDelegate> AfterStoragePlayedGamesCountChange;

    using BeforeStorageMaxUnlockedMilestoneChangeDelegate = void();
    using OnStorageMaxUnlockedMilestoneChangeDelegate = void();
    using AfterStorageMaxUnlockedMilestoneChangeDelegate = void();
    engine::Event<BeforeStorageMaxUnlockedMilestoneChangeDelegate>
        BeforeStorageMaxUnlockedMilestoneChange;
    engine::Event<OnStorageMaxUnlockedMilestoneChangeDelegate> OnStorageMaxUnlockedMilestoneChange;
    engine::Event<AfterStorageMaxUnlockedMilestoneChangeDelegate>
        AfterStorageMaxUnlockedMilestoneChange;

    InventoryManager();
    InventoryManager(const InventoryManager& other);

    // Balance operations read the balance through the virtual GetCoinsCount.
    virtual std::int32_t GetCoinsCount();
    virtual void SetCoinsCount(std::int32_t nCount);
    virtual void IncreaseCoinsCount(std::int32_t nCount);
    virtual void DecreaseCoinsCount(std::int32_t nCount);
    virtual bool HasEnoughCoins(std::int32_t nCount);
    // Coins missing for a price of nCount: 0 when the balance covers it.
    virtual std::int32_t CalculateRequiredCoinsCount(std::int32_t nCount);

    void StorageHighscoreChanged();
    void StorageCoinsCountChanged();
    void StorageGemsCountChanged();
    void StoragePlayedGamesCountChanged();
    void StorageMaxUnlockedMilestoneChanged();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void ReserveHandlers();
};

}  // namespace Corvane::Framework::Storage
