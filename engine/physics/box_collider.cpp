/*
 * Registers the box collider component; its shape comes from the header.
 */
#include "engine/physics/box_collider.h"

namespace engine {

PL_REGISTER_COMPONENT(BoxCollider);

}  // namespace engine
