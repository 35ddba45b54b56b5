/*
 * Keeps the in-game screen's labels, progress bar and control hints in step with the game. A
 * launch refreshes the level labels and the coin balance; after that the score, progress and coin
 * hooks each update their own widget. The level number comes from the run data beside the level
 * manager and the coins from the motor's inventory. Where a source or a widget is missing, that
 * update is skipped and the old content stays.
 */
#include "framework/ui/view/view_play.h"

#include <charconv>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/game/motor.h"
#include "framework/level/instance_datas.h"
#include "framework/storage/inventory_manager.h"

namespace Corvane::Framework::UI::View {

PL_REGISTER_COMPONENT(ViewPlay);

namespace {

// The run data sits next to the level manager registered with the motor.
Level::InstanceDatas* RunData() {
    Game::Motor* motor = Game::Motor::Instance();
    engine::Component* levelManager = motor ? motor->LevelManager<engine::Component>() : nullptr;
    return levelManager ? levelManager->GetComponent<Level::InstanceDatas>() : nullptr;
}

}  // namespace

void ViewPlay::OnCreate() {
    UIView::OnCreate();
    if (engine::ui::Button* b = buttonPause.get())
        clickConnections.Connect(b->onClick, this, &ViewPlay::OnButtonPauseClick);
    if (engine::ui::Button* b = buttonExit.get())
        clickConnections.Connect(b->onClick, this, &ViewPlay::OnButtonExitClick);
}

void ViewPlay::OnButtonPauseClick() {
    if (Game::Motor* motor = Game::Motor::Instance())
        motor->PauseGame();
}

void ViewPlay::OnButtonExitClick() {
    if (Game::Motor* motor = Game::Motor::Instance())
        motor->ExitGame(true);
}

void ViewPlay::UpdateLevelLabels() {
    const Level::InstanceDatas* datas = RunData();
    if (!datas)
        return;
    // Read directly: the getter writes a log line per call.
    const std::int32_t n = datas->nLevelNumber;
    SetLevelText(tmpLevelFrom.get(), n);
    if (engine::ui::Text* label = tmpLevelTo.get()) {
        // Wraps like the run data's own counters rather than overflowing.
        const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) + 1u);
        label->SetText(next);
    }
}

void ViewPlay::SetLevelText(engine::ui::Text* label, std::int32_t n) {
    if (!label)
        return;
    // Holds the six-character prefix and 16 more. The longest 32-bit value, -2147483648, takes 11
    // characters, so to_chars has room for every n and its error code needs no check.
    char buffer[strLevelFromPrefix.size() + 16];
    strLevelFromPrefix.copy(buffer, strLevelFromPrefix.size());
    char* const end = buffer + sizeof(buffer);
    const auto result = std::to_chars(buffer + strLevelFromPrefix.size(), end, n);
    // The buffer has no terminating zero, so the length is passed along: for n = 12 the end
    // pointer lies 6 + 2 = 8 characters in, giving "LEVEL 12".
    label->SetText(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void ViewPlay::UpdateVirtualCurrencyLabel() {
    engine::ui::Text* label = tmpVirtualCurrency.get();
    if (!label)
        return;
    // The balance is read from the inventory, not taken from an event, so the launch hook and the
    // coin hook can share this method.
    Game::Motor* motor = Game::Motor::Instance();
    auto* inventory = motor ? motor->InventoryManager<Storage::InventoryManager>() : nullptr;
    if (inventory)
        label->SetText(inventory->GetCoinsCount());
}

void ViewPlay::AfterLaunchNewGame(bool /*bIsRematch*/) {
    UpdateLevelLabels();
    UpdateVirtualCurrencyLabel();
}

void ViewPlay::AfterGameStart() {
    StartRoutine(ShowControlsHelpers(true));
}

void ViewPlay::AfterLevelProgressValueChange(float fMin, float fMax, float fVal) {
    engine::ui::Slider* slider = sliderLevelProgress.get();
    if (!slider)
        return;
    // The range goes in first, so the value is set against the new limits and not those of the
    // previous level.
    slider->SetMinValue(fMin);
    slider->SetMaxValue(fMax);
    slider->SetValue(fVal);
}

void ViewPlay::AfterScoreValueChange(std::int32_t nScore) {
    if (engine::ui::Text* label = tmpScore.get())
        label->SetText(nScore);
}

void ViewPlay::AfterStorageCoinsCountChange() {
    UpdateVirtualCurrencyLabel();
}

engine::Routine ViewPlay::ShowControlsHelpers(bool bShow) {
    if (!goControlsHelpers)
        co_return;
    // Hiding ends without suspending; only the showing path below waits.
    if (!bShow) {
        goControlsHelpers->SetActive(false);
        co_return;
    }
    goControlsHelpers->SetActive(true);
    co_await wfsControlsHelpers;
    // The hints may have been destroyed meanwhile.
    if (engine::GameObject* go = goControlsHelpers.get())
        go->SetActive(false);
}

}  // namespace Corvane::Framework::UI::View
