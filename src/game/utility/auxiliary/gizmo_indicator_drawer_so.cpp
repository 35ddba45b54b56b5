/*
 * Registers the marker definition as an asset type; nothing is drawn here.
 */
#include "game/utility/auxiliary/gizmo_indicator_drawer_so.h"

namespace Corvane::Game::Utility::Auxiliary {

PL_REGISTER_ASSET(GizmoIndicatorDrawerSO);

}  // namespace Corvane::Game::Utility::Auxiliary
