#pragma once
#include <array>
#include <string_view>
// The game's level-end screen: the framework's finish view (win and fail variants, play and
// retry), plus the number of the level just played, the coins the level earned counting up from
// 0 with where they came from (towers brought down, hits on towers; the last tower's reward
// lands with the win, after the play screen's score stopped) and, after a failure, why the level
// was lost.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "framework/ui/view/view_finish.h"

namespace Corvane::Game::UI::View {

class ViewFinish : public Framework::UI::View::ViewFinish {
    PL_COMPONENT(ViewFinish, Framework::UI::View::ViewFinish, "Corvane.Game.UI.View.ViewFinish")
    PL_RELAY_HOOKS(ViewFinish)
    PL_FIELDS(ViewFinish, PL_FIELD(tmpLevel), PL_FIELD(tmpCoinsEarned), PL_FIELD(tmpFailReason),
              PL_FIELD(tmpTowers), PL_FIELD(tmpHits))
public:
    static constexpr std::string_view strOutOfPaint = "Out of paint under fire";
    static constexpr std::string_view strWornDown = "Worn down by enemy fire";
    static constexpr float fCountSeconds = 1.2f;

    engine::Ref<engine::ui::Text> tmpLevel;
    engine::Ref<engine::ui::Text> tmpCoinsEarned;
    engine::Ref<engine::ui::Text> tmpFailReason;
    // The items of the coins earned; optional.
    engine::Ref<engine::ui::Text> tmpTowers;
    engine::Ref<engine::ui::Text> tmpHits;

    // "2 TOWERS DOWN  +10000" (one tower: "1 TOWER DOWN  +5000") and "HITS ON TOWERS  +750".
    // Written into `buffer`, whose text they return (a finish in play allocates nothing).
    using LineBuffer = std::array<char, 64>;
    static std::string_view TowersLine(LineBuffer& buffer, std::int32_t nTowers,
                                       std::int32_t nCoins);
    static std::string_view HitsLine(LineBuffer& buffer, std::int32_t nCoins);

    // Coins paid since the level was launched (the last tower's reward lands after the verdict,
    // so this is read again while counting).
    std::int32_t GetCoinsEarned() const;
    // The coin count shown now.
    std::int32_t GetCoinsShown() const { return nCoinsShown; }

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnUpdate() override;

    void AfterLaunchNewGame(bool bIsRematch) override;
    void OnLevelComplete(std::int32_t nLevel) override;
    void OnLevelFail(std::int32_t nLevel) override;

private:
    void BeginCount(std::int32_t nLevel);
    void ShowItems();

    std::int32_t nCoinsAtLaunch = 0;
    std::int32_t nTowersAtLaunch = 0;
    std::int32_t nTowerCoinsAtLaunch = 0;
    std::int32_t nHitCoinsAtLaunch = 0;
    std::int32_t nItemsShown = -1;  // the earned total the items were written for
    std::int32_t nCoinsShown = -1;
    float fCountTime = -1.0f;  // negative: not counting
};

}  // namespace Corvane::Game::UI::View
