/*
 * Binds the settings screen's four buttons to virtual handlers on creation, so a subclass's
 * override receives the click. Each button is optional: an empty reference leaves its own handler
 * unbound and does not affect the others.
 */
#include "framework/ui/view/view_settings.h"

#include "engine/ui/button.h"

namespace Corvane::Framework::UI::View {

PL_REGISTER_COMPONENT(ViewSettings);

void ViewSettings::OnCreate() {
    UIView::OnCreate();
    if (engine::ui::Button* b = buttonSettings.get())
        clickConnections.Connect(b->onClick, this, &ViewSettings::OnButtonSettingsClick);
    if (engine::ui::Button* b = buttonSFX.get())
        clickConnections.Connect(b->onClick, this, &ViewSettings::OnButtonSFXClick);
    if (engine::ui::Button* b = buttonHaptics.get())
        clickConnections.Connect(b->onClick, this, &ViewSettings::OnButtonHapticsClick);
    if (engine::ui::Button* b = buttonInfo.get())
        clickConnections.Connect(b->onClick, this, &ViewSettings::OnButtonInfoClick);
}

}  // namespace Corvane::Framework::UI::View
