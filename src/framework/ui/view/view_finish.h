#pragma once
// The level-end screen with a win and a fail variant, chosen by the level event in the same
// raise in which the game is finished. Its play button launches and starts the next level at
// once, its retry button the same level as a rematch.
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "framework/ui/ui_view.h"

namespace Corvane::Framework::UI::View {

class ViewFinish : public UIView {
    PL_COMPONENT(ViewFinish, UIView, "Corvane.Framework.UI.View.ViewFinish")
    PL_RELAY_HOOKS(ViewFinish)
    PL_FIELDS(ViewFinish, PL_FIELD(goWinScreen), PL_FIELD(goFailScreen), PL_FIELD(buttonPlay),
              PL_FIELD(buttonRetry))
public:
    // Bound to the handlers below on creation.
    engine::Ref<engine::ui::Button> buttonPlay;
    engine::Ref<engine::ui::Button> buttonRetry;

    // StartGameInstantly(false): the next level.
    virtual void OnButtonPlayClick();
    // StartGameInstantly(true): the same level again.
    virtual void OnButtonRetryClick();

protected:
    void OnCreate() override;

    void OnLevelComplete(std::int32_t nLevel) override;
    void OnLevelFail(std::int32_t nLevel) override;
    void OnHide() override {}

private:
    engine::Ref<engine::GameObject> goWinScreen;
    engine::Ref<engine::GameObject> goFailScreen;
};

}  // namespace Corvane::Framework::UI::View
