/*
 * Registers CanvasGroup, a component that holds settings and no behaviour.
 */
#include "engine/ui/canvas_group.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(CanvasGroup);

}  // namespace engine::ui
