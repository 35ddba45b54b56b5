/*
 * Lists the light in its engine's RenderWorld while enabled and takes it out on disable or
 * destruction; its direction is the transform's forward axis, or math::kForward without a
 * transform.
 */
#include "engine/render/light.h"

#include "engine/core/engine.h"
#include "engine/render/render_world.h"

namespace engine {

PL_REGISTER_COMPONENT(Light);

Light::~Light() {
    if (listing_.world)
        listing_.world->Remove(this);
}

Vector3 Light::direction() const {
    return transform() ? transform()->forward() : math::kForward;
}

void Light::OnEnable() {
    if (GameObject* go = gameObject(); go && go->engine())
        RenderWorld::Of(*go->engine()).Add(this);
}

void Light::OnDisable() {
    if (listing_.world)
        listing_.world->Remove(this);
}

}  // namespace engine
