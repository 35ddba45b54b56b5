#include "engine/render/mesh_filter.h"

namespace engine {

PL_REGISTER_COMPONENT(MeshFilter);

}  // namespace engine
