#pragma once
// Base of every screen's logic. It sits next to a package view (engine::ui::View) on the same
// object and turns the motor's 30 lifecycle and state events, the 27 level events and the coin
// balance change into calls of its virtual hooks, and the view's visibility reports into OnShow
// and OnHide. A screen reacts by overriding hooks (and names itself with PL_RELAY_HOOKS); every
// hook does nothing here.
//
// The relays of the hooks the screen's class overrides, the coin relay and the visibility
// listener are connected before the first frame and ended
// when the component is disabled. Enabling it again after that connects them again (once:
// a view that is already connected is left alone), so a screen that was switched off and on
// keeps following the game. Subclasses that override OnEnable, OnStart or OnDisable call the
// base step.
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/view.h"
#include "framework/game/state.h"
#include "framework/level/relayed_events.h"

namespace Corvane::Framework::Storage {
class InventoryManager;
}

namespace Corvane::Framework::UI {

class UIView : public engine::Component, public Level::RelayHooks {
    PL_COMPONENT(UIView, engine::Component, "Corvane.Framework.UI.UIView")
    PL_RELAY_HOOKS(UIView)
    PL_FIELDS(UIView, PL_FIELD(view))
public:
    // Called with the package view's visibility: OnShow on exactly 1 in the visible state,
    // OnHide on exactly 0 in the not-visible state; animation steps and the showing and hiding
    // states are ignored.
    void OnVisibilityChange(float f);

    // The package view this component follows.
    engine::ui::View* GetView() const { return view.get(); }

protected:
    using GameState = Game::GameState;

    // Creation: reports a missing package view, nothing else.
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

    // The lifecycle and level hooks come from RelayHooks.

    // --- storage and visibility -------------------------------------------------------------
    virtual void AfterStorageCoinsCountChange() {}
    virtual void OnShow() {}
    virtual void OnHide() {}

    // The relays and whatever else a subclass connects while enabled; emptied on disable. A copy
    // of the component starts unconnected.
    engine::Connections connections;
    // Button clicks bound in the creation step; they last as long as the component.
    engine::Connections clickConnections;

private:
    void ConnectAll();

    engine::Ref<engine::ui::View> view;

    // Set while the relays are connected; a copy starts unset, like `connections`.
    struct Flag {
        bool on = false;
        Flag() = default;
        Flag(const Flag&) {}
        Flag& operator=(const Flag&) { return *this; }
    };
    Flag relaysConnected;
};

}  // namespace Corvane::Framework::UI
