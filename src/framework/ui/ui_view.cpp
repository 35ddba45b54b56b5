/*
 * Ties a screen's hooks to its view, the motor and the level events while the component is
 * enabled. OnStart makes the first connections and OnDisable drops them all. A later OnEnable
 * restores them through ConnectAll, where the relaysConnected flag keeps a second call from
 * doubling them.
 */
#include "framework/ui/ui_view.h"

#include "engine/ui/view.h"
#include "framework/game/motor.h"
#include "framework/level/events_manager.h"
#include "framework/storage/inventory_manager.h"
#include "framework/utility/debug.h"

namespace Corvane::Framework::UI {

PL_REGISTER_COMPONENT(UIView);

void UIView::OnCreate() {
    if (!view)
        Debug::LogError("view is not assigned!", gameObject());
}

void UIView::OnEnable() {
    // The first subscription waits for the step before the first frame; a later enable follows
    // a disable that removed them.
    if (started())
        ConnectAll();
}

void UIView::OnStart() {
    ConnectAll();
}

void UIView::OnDisable() {
    connections.DisconnectAll();
    // Without this reset ConnectAll would return early on the next enable and the screen would
    // stay disconnected.
    relaysConnected.on = false;
}

void UIView::OnVisibilityChange(float f) {
    const engine::ui::View* v = view.get();
    if (!v)
        return;
    if (f == 1.0f && v->state() == engine::ui::ViewState::Visible)
        OnShow();
    else if (f == 0.0f && v->state() == engine::ui::ViewState::NotVisible)
        OnHide();
}

void UIView::ConnectAll() {
    if (relaysConnected.on)
        return;
    relaysConnected.on = true;
    // Connected ahead of the motor check, so a screen without a motor still gets OnShow and
    // OnHide.
    if (engine::ui::View* v = view.get())
        connections.Connect(v->onVisibilityChanged, this, &UIView::OnVisibilityChange);
    Game::Motor* motor = Game::Motor::Instance();
    if (!motor)
        return;
    ConnectRelays(connections, GetType(), motor, Level::EventsManager::Hub());
    if (auto* inventory = motor->InventoryManager<Storage::InventoryManager>())
        connections.Connect(inventory->AfterStorageCoinsCountChange, this,
                            &UIView::AfterStorageCoinsCountChange);
}

}  // namespace Corvane::Framework::UI
