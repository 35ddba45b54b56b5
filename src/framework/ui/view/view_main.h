#pragma once
// The main (start) screen. Its play button starts the launched game; the settings button does
// nothing in the framework. The clicks are taken from the engine buttons on the two authored
// button objects, bound on creation and released on destruction.
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "framework/ui/ui_view.h"

namespace Corvane::Framework::UI::View {

class ViewMain : public UIView {
    PL_COMPONENT(ViewMain, UIView, "Corvane.Framework.UI.View.ViewMain")
    PL_RELAY_HOOKS(ViewMain)
    PL_FIELDS(ViewMain, PL_FIELD(goButtonSettings), PL_FIELD(goButtonPlay))
public:
    engine::Ref<engine::GameObject> goButtonSettings;
    engine::Ref<engine::GameObject> goButtonPlay;

    // StartGame() on the motor.
    virtual void OnButtonPlayClick();
    virtual void OnButtonSettingsClick() {}

protected:
    void OnCreate() override;
};

}  // namespace Corvane::Framework::UI::View
