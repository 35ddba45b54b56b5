#include "game/level_mechanics/zone/danger_zone_trigger_controller.h"

#include "engine/core/game_object.h"

namespace Corvane::Game::LevelMechanics::Zone {

PL_REGISTER_COMPONENT(DangerZoneTriggerController);

namespace {

// Depth first, the object before its children. Children are judged by their own active flag:
// while an object is being activated its descendants are not yet marked active in the hierarchy,
// so the engine's search would skip them.
engine::BoxCollider* FirstBoxCollider(const engine::GameObject& go) {
    if (auto* box = go.GetComponent<engine::BoxCollider>())
        return box;
    for (const auto& child : go.children())
        if (child->activeSelf())
            if (engine::BoxCollider* box = FirstBoxCollider(*child))
                return box;
    return nullptr;
}

}  // namespace

void DangerZoneTriggerController::OnCreate() {
    if (!col)
        col = FirstBoxCollider(*gameObject());
}

}  // namespace Corvane::Game::LevelMechanics::Zone
