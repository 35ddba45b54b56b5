/*
 * Fills the labels and images of one upgrade button from values handed in by its owner. Numbers go
 * through SetNumber, which joins prefix, digits and postfix in a stack buffer, while texts and
 * sprites are passed on as they are. Each setter first resolves its reference and does nothing
 * when it is empty.
 */
#include "game/ui/meta_upgrade_button_controller.h"

#include <charconv>

#include "engine/core/game_object.h"

namespace Corvane::Game::UI {

PL_REGISTER_COMPONENT(MetaUpgradeButtonController);

namespace {

void SetSprite(const engine::Ref<engine::ui::Image>& image, std::string_view sp) {
    if (engine::ui::Image* img = image.get())
        img->SetSprite(sp);
}

// prefix + number + postfix on the label, built on the stack so a label updated in play does not
// allocate.
template <class... Fmt>
void SetNumber(engine::ui::Text* label, std::string_view prefix, std::string_view postfix,
               auto value, Fmt... fmt) {
    char buffer[96];
    char* p = buffer;
    // Prefix and postfix are copied without a length check, so together they must stay well below
    // the 96 characters of the buffer.
    prefix.copy(p, prefix.size());
    p += prefix.size();
    // Room for the postfix is held back here, so the digits can never take its place.
    char* const numberEnd = buffer + sizeof(buffer) - postfix.size();
    const auto result = std::to_chars(p, numberEnd, value, fmt...);
    // If the digits do not fit, they are left out and the label shows only prefix and postfix.
    p = result.ec == std::errc() ? result.ptr : p;
    postfix.copy(p, postfix.size());
    p += postfix.size();
    // No terminator is written, so the length comes from p: level 12 gives "LV. 12", 6 characters.
    label->SetText(std::string_view(buffer, static_cast<std::size_t>(p - buffer)));
}

}  // namespace

void MetaUpgradeButtonController::OnCreate() {
    button = gameObject()->GetComponent<engine::ui::Button>();
}

engine::ui::Button* MetaUpgradeButtonController::GetButton() const {
    if (engine::ui::Button* b = button.get())
        return b;
    // Before OnCreate the cached reference is empty, so the button is looked up on each call and
    // not stored.
    return gameObject() ? gameObject()->GetComponent<engine::ui::Button>() : nullptr;
}

void MetaUpgradeButtonController::SetButtonImageSprite(std::string_view sp) {
    SetSprite(imgButton, sp);
}

void MetaUpgradeButtonController::SetMetaImageSprite(std::string_view sp) {
    SetSprite(imgMeta, sp);
}

void MetaUpgradeButtonController::SetVirtualCurrencyImageSprite(std::string_view sp) {
    SetSprite(imgVirtualCurrency, sp);
}

void MetaUpgradeButtonController::SetTitle(std::string_view str) {
    if (engine::ui::Text* label = textTitle.get())
        label->SetText(str);
}

// A double argument is ambiguous between the int and float overloads, so callers have to choose
// one.
void MetaUpgradeButtonController::SetPrice(int n) {
    if (engine::ui::Text* label = textPrice.get())
        SetNumber(label, strPricePrefix, strPricePostfix, n);
}

void MetaUpgradeButtonController::SetPrice(float f) {
    // The largest float in fixed notation is 39 digits, which the buffer holds.
    if (engine::ui::Text* label = textPrice.get())
        SetNumber(label, strPricePrefix, strPricePostfix, f, std::chars_format::fixed, 2);
}

void MetaUpgradeButtonController::SetPrice(std::string_view str) {
    if (engine::ui::Text* label = textPrice.get())
        label->SetText(str);
}

void MetaUpgradeButtonController::SetCurrentLevel(int n) {
    if (engine::ui::Text* label = textCurrentLevel.get())
        SetNumber(label, strLevelPrefix, strLevelPostfix, n);
}

}  // namespace Corvane::Game::UI
