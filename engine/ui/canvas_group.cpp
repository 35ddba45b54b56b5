/*
 * Registers the group component and watches its object's activity once attached.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::OnAttach() {
    gameObject()->WatchActivity();
}

}  // namespace engine::ui
