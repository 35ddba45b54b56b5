/*
 * Registers SphereCollider as a component; its shape is built in the header.
 */
#include "engine/physics/sphere_collider.h"

namespace engine {

PL_REGISTER_COMPONENT(SphereCollider);

}  // namespace engine
