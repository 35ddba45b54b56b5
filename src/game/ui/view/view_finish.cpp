/*
 * Reports what one level earned by comparing the run's totals now with a snapshot taken at launch.
 * A win and a failure both go through BeginCount, which resets the labels and starts a clock;
 * OnUpdate then eases the coin number towards the earned total and keeps the item lines current.
 * The snapshot has to be taken in AfterLaunchNewGame, before the level pays anything, or earlier
 * levels' coins would count as this one's.
 */
#include "game/ui/view/view_finish.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/time.h"
#include "framework/ui/view/view_play.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/level_manager.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/modules.h"

namespace Corvane::Game::UI::View {

PL_REGISTER_COMPONENT(ViewFinish);

namespace {

using Base = Framework::UI::View::ViewFinish;

// Null without a level manager or its datas; the callers then use zeros or leave the labels as
// they are.
const LevelManagement::InstanceDatas* RunData() {
    const LevelManagement::LevelManager* manager = Modules::LevelManager();
    return manager ? manager->datas.get() : nullptr;
}

}  // namespace

void ViewFinish::OnEnable() {
    Base::OnEnable();
}

void ViewFinish::OnStart() {
    Base::OnStart();
    // Room for the longest item lines, so that showing them at a finish allocates nothing.
    for (engine::Ref<engine::ui::Text>* item : {&tmpTowers, &tmpHits})
        if (engine::ui::Text* label = item->get())
            label->text.reserve(sizeof(LineBuffer));
}

void ViewFinish::OnDisable() {
    Base::OnDisable();
}

std::int32_t ViewFinish::GetCoinsEarned() const {
    const LevelManagement::InstanceDatas* run = RunData();
    // With 1200 coins at launch and 1950 now the level earned 750. A balance below the snapshot
    // reads as 0, not as a negative sum.
    return run ? std::max(0, run->nCoins - nCoinsAtLaunch) : 0;
}

void ViewFinish::AfterLaunchNewGame(bool bIsRematch) {
    Base::AfterLaunchNewGame(bIsRematch);
    const LevelManagement::InstanceDatas* run = RunData();
    nCoinsAtLaunch = run ? run->nCoins : 0;
    nTowersAtLaunch = run ? run->nTowersDown : 0;
    nTowerCoinsAtLaunch = run ? run->nCoinsFromTowers : 0;
    nHitCoinsAtLaunch = run ? run->nCoinsFromHits : 0;
    // Stops a count still running from the last finish, as OnUpdate leaves early while the clock
    // is negative.
    fCountTime = -1.0f;
}

void ViewFinish::BeginCount(std::int32_t nLevel) {
    Framework::UI::View::ViewPlay::SetLevelText(tmpLevel.get(), nLevel);
    // The earned total is never below 0, so -1 matches no count and the first update is sure to
    // write the label.
    nCoinsShown = -1;
    fCountTime = 0.0f;
    if (engine::ui::Text* label = tmpCoinsEarned.get())
        label->SetText(0);
    // Likewise makes ShowItems write its lines once even when the level earned nothing.
    nItemsShown = -1;
    ShowItems();
}

std::string_view ViewFinish::TowersLine(LineBuffer& buffer, std::int32_t nTowers,
                                        std::int32_t nCoins) {
    const auto end = fmt::format_to_n(buffer.data(), buffer.size(), "{}{}{}", nTowers,
                                      nTowers == 1 ? " TOWER DOWN  +" : " TOWERS DOWN  +", nCoins);
    // format_to_n reports the length the whole text would have had, even when it wrote less, so
    // the view is cut to the buffer.
    return {buffer.data(), std::min(end.size, buffer.size())};
}

std::string_view ViewFinish::HitsLine(LineBuffer& buffer, std::int32_t nCoins) {
    const auto end = fmt::format_to_n(buffer.data(), buffer.size(), "HITS ON TOWERS  +{}", nCoins);
    return {buffer.data(), std::min(end.size, buffer.size())};
}

void ViewFinish::ShowItems() {
    const LevelManagement::InstanceDatas* run = RunData();
    const std::int32_t nEarned = GetCoinsEarned();
    // The earned total stands for both lines: while it holds still, the per-frame call from
    // OnUpdate formats nothing.
    if (!run || nEarned == nItemsShown)
        return;
    nItemsShown = nEarned;
    LineBuffer buffer;
    if (engine::ui::Text* label = tmpTowers.get())
        label->SetText(TowersLine(buffer, std::max(0, run->nTowersDown - nTowersAtLaunch),
                                  std::max(0, run->nCoinsFromTowers - nTowerCoinsAtLaunch)));
    if (engine::ui::Text* label = tmpHits.get())
        label->SetText(HitsLine(buffer, std::max(0, run->nCoinsFromHits - nHitCoinsAtLaunch)));
}

void ViewFinish::OnLevelComplete(std::int32_t nLevel) {
    Base::OnLevelComplete(nLevel);
    BeginCount(nLevel);
}

void ViewFinish::OnLevelFail(std::int32_t nLevel) {
    Base::OnLevelFail(nLevel);
    BeginCount(nLevel);
    // The player fails a level in two ways: a hit on an empty paint stack, or damage reaching
    // its health.
    const LevelManagement::LevelManager* manager = Modules::LevelManager();
    const LevelManagement::LevelController* level = manager ? manager->controller.get() : nullptr;
    // A dead player means the damage did it. Without a level or a player to ask, the text falls
    // back to the paint reason.
    const auto* player = level ? level->GetPlayer() : nullptr;
    if (engine::ui::Text* label = tmpFailReason.get())
        label->SetText(player && player->IsDead() ? strWornDown : strOutOfPaint);
}

void ViewFinish::OnUpdate() {
    Base::OnUpdate();
    if (fCountTime < 0.0f)
        return;
    // Real time: the count runs whatever the game's time scale is at the finish.
    fCountTime += engine::Time::unscaledDeltaTime();
    // Held at 1 once the time is up. The clock is not stopped there, so a reward that lands later
    // still raises the number, up to the next launch.
    const float t = std::min(1.0f, fCountTime / fCountSeconds);
    // Cubic ease-out, fast at first and slow at the end: after 0.6 of 1.2 seconds t is 0.5 and
    // eased is 0.875, so 1000 coins show as 875. At t = 1 it is exactly 1 and the full total
    // shows.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    const std::int32_t nEarned = GetCoinsEarned();
    // The last tower's reward may land after the verdict.
    ShowItems();
    const auto nShown =
        static_cast<std::int32_t>(std::lround(static_cast<double>(nEarned) * eased));
    if (nShown != nCoinsShown) {
        nCoinsShown = nShown;
        if (engine::ui::Text* label = tmpCoinsEarned.get())
            label->SetText(nShown);
    }
}

}  // namespace Corvane::Game::UI::View
