#pragma once
// Marks a danger zone. Where the player is in danger is decided by the danger stretch of its
// path; the zone only names itself and keeps its box collider.
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/box_collider.h"

namespace Corvane::Game::LevelMechanics::Zone {

class DangerZoneTriggerController : public engine::Component {
    PL_COMPONENT(DangerZoneTriggerController, engine::Component,
                 "Corvane.Game.LevelMechanics.Zone.DangerZoneTriggerController")
    PL_FIELDS(DangerZoneTriggerController, PL_FIELD(col))

public:
    // Taken on creation, when not authored, from the first box collider of the object or its
    // active descendants (the object first). May stay empty.
    engine::Ref<engine::BoxCollider> col;

protected:
    void OnCreate() override;
};

}  // namespace Corvane::Game::LevelMechanics::Zone
