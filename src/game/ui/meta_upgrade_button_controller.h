#pragma once
// Formats one upgrade button of the play view: its price label ("$" and the price, or a text as
// given), its level label ("LV. " and the level), title and sprites. Every part but the button is
// optional authored data; a missing label or image is skipped.
#include <cstdint>
#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Corvane::Game::UI {

class MetaUpgradeButtonController : public engine::Component {
    PL_COMPONENT(MetaUpgradeButtonController, engine::Component,
                 "Corvane.Game.UI.MetaUpgradeButtonController")
    PL_FIELDS(MetaUpgradeButtonController, PL_FIELD(imgButton), PL_FIELD(imgMeta),
              PL_FIELD(imgVirtualCurrency), PL_FIELD(textTitle), PL_FIELD(textPrice),
              PL_FIELD(textCurrentLevel))
public:
    static constexpr std::string_view strPricePrefix = "$";
    static constexpr std::string_view strPricePostfix = "";
    static constexpr std::string_view strLevelPrefix = "LV. ";
    static constexpr std::string_view strLevelPostfix = "";

    engine::Ref<engine::ui::Image> imgButton;
    engine::Ref<engine::ui::Image> imgMeta;
    engine::Ref<engine::ui::Image> imgVirtualCurrency;
    engine::Ref<engine::ui::Text> textTitle;
    engine::Ref<engine::ui::Text> textPrice;
    engine::Ref<engine::ui::Text> textCurrentLevel;

    // The button on this object (taken on creation, or looked up when asked earlier).
    engine::ui::Button* GetButton() const;
    engine::ui::Text* GetPriceLabel() const { return textPrice.get(); }
    engine::ui::Text* GetLevelLabel() const { return textCurrentLevel.get(); }

    void SetButtonImageSprite(std::string_view sp);
    void SetMetaImageSprite(std::string_view sp);
    void SetVirtualCurrencyImageSprite(std::string_view sp);
    void SetTitle(std::string_view str);
    // "$" and the whole number.
    void SetPrice(int n);
    // "$" and the number with exactly two decimals.
    void SetPrice(float f);
    // The text unchanged.
    void SetPrice(std::string_view str);
    // "LV. " and the level.
    void SetCurrentLevel(int n);

protected:
    void OnCreate() override;

private:
    engine::Ref<engine::ui::Button> button;
};

}  // namespace Corvane::Game::UI
