#include "framework/ui/ui_view.h"

#include "engine/ui/view.h"
#include "framework/game/motor.h"
#include "framework/level/events_manager.h"
#include "framework/level/relayed_events.h"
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
        SubscribeRelays();
}

void UIView::OnStart() {
    SubscribeRelays();
}

void UIView::OnDisable() {
    UnsubscribeRelays();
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

void UIView::SubscribeRelays() {
    if (relays.active)
        return;
    relays.active = true;
    // Member pointers to the virtual hooks: a subclass's override is what gets called.
    if (engine::ui::View* v = view.get()) {
        relays.view = v;
        v->onVisibilityChanged.Subscribe(this, &UIView::OnVisibilityChange);
    }
    Game::Motor* motor = Game::Motor::Instance();
    if (!motor)
        return;
    relays.motor = motor;
#define PL_SUBSCRIBE(ev) motor->ev.Subscribe(this, &UIView::ev);
    PL_MOTOR_RELAYS(PL_SUBSCRIBE)
#undef PL_SUBSCRIBE
    if (Level::EventsManager* hub = Level::EventsManager::Hub()) {
        relays.hub = hub;
#define PL_SUBSCRIBE(ev) hub->ev.Subscribe(this, &UIView::ev);
        PL_LEVEL_RELAYS(PL_SUBSCRIBE)
#undef PL_SUBSCRIBE
    }
    if (auto* inventory = motor->InventoryManager<Storage::InventoryManager>()) {
        relays.inventory = inventory;
        inventory->AfterStorageCoinsCountChange.Subscribe(this,
                                                          &UIView::AfterStorageCoinsCountChange);
    }
}

void UIView::UnsubscribeRelays() {
    if (!relays.active)
        return;
    relays.active = false;
    if (engine::ui::View* v = relays.view.get())
        v->onVisibilityChanged.Unsubscribe(this, &UIView::OnVisibilityChange);
    if (Game::Motor* motor = relays.motor.get()) {
#define PL_UNSUBSCRIBE(ev) motor->ev.Unsubscribe(this, &UIView::ev);
        PL_MOTOR_RELAYS(PL_UNSUBSCRIBE)
#undef PL_UNSUBSCRIBE
    }
    if (Level::EventsManager* hub = relays.hub.get()) {
#define PL_UNSUBSCRIBE(ev) hub->ev.Unsubscribe(this, &UIView::ev);
        PL_LEVEL_RELAYS(PL_UNSUBSCRIBE)
#undef PL_UNSUBSCRIBE
    }
    if (Storage::InventoryManager* inventory = relays.inventory.get())
        inventory->AfterStorageCoinsCountChange.Unsubscribe(this,
                                                            &UIView::AfterStorageCoinsCountChange);
    relays.view = nullptr;
    relays.motor = nullptr;
    relays.hub = nullptr;
    relays.inventory = nullptr;
}

}  // namespace Corvane::Framework::UI
