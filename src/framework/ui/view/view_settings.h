#pragma once
// The settings screen: four button handlers, all empty in the framework, for the game to fill.
#include "engine/content/fields.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "framework/ui/ui_view.h"

namespace Corvane::Framework::UI::View {

class ViewSettings : public UIView {
    PL_COMPONENT(ViewSettings, UIView, "Corvane.Framework.UI.View.ViewSettings")
    PL_RELAY_HOOKS(ViewSettings)
    PL_FIELDS(ViewSettings, PL_FIELD(buttonSettings), PL_FIELD(buttonSFX), PL_FIELD(buttonHaptics),
              PL_FIELD(buttonInfo))
public:
    // Bound to the handlers below on creation.
    engine::Ref<engine::ui::Button> buttonSettings;
    engine::Ref<engine::ui::Button> buttonSFX;
    engine::Ref<engine::ui::Button> buttonHaptics;
    engine::Ref<engine::ui::Button> buttonInfo;

protected:
    void OnCreate() override;

    virtual void OnButtonSettingsClick() {}
    virtual void OnButtonSFXClick() {}
    virtual void OnButtonHapticsClick() {}
    virtual void OnButtonInfoClick() {}
};

}  // namespace Corvane::Framework::UI::View
