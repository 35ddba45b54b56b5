#include "framework/ui/view/view_settings.h"

#include "engine/ui/button.h"

namespace Corvane::Framework::UI::View {

PL_REGISTER_COMPONENT(ViewSettings);

void ViewSettings::OnCreate() {
    UIView::OnCreate();
    if (engine::ui::Button* b = buttonSettings.get())
        b->onClick.Subscribe(this, &ViewSettings::OnButtonSettingsClick);
    if (engine::ui::Button* b = buttonSFX.get())
        b->onClick.Subscribe(this, &ViewSettings::OnButtonSFXClick);
    if (engine::ui::Button* b = buttonHaptics.get())
        b->onClick.Subscribe(this, &ViewSettings::OnButtonHapticsClick);
    if (engine::ui::Button* b = buttonInfo.get())
        b->onClick.Subscribe(this, &ViewSettings::OnButtonInfoClick);
}

void ViewSettings::OnDestroy() {
    if (engine::ui::Button* b = buttonSettings.get())
        b->onClick.Unsubscribe(this, &ViewSettings::OnButtonSettingsClick);
    if (engine::ui::Button* b = buttonSFX.get())
        b->onClick.Unsubscribe(this, &ViewSettings::OnButtonSFXClick);
    if (engine::ui::Button* b = buttonHaptics.get())
        b->onClick.Unsubscribe(this, &ViewSettings::OnButtonHapticsClick);
    if (engine::ui::Button* b = buttonInfo.get())
        b->onClick.Unsubscribe(this, &ViewSettings::OnButtonInfoClick);
    UIView::OnDestroy();
}

}  // namespace Corvane::Framework::UI::View
