/*
 * Registers the capsule collider component; its shape comes from the header.
 */
#include "engine/physics/capsule_collider.h"

namespace engine {

PL_REGISTER_COMPONENT(CapsuleCollider);

}  // namespace engine
