/*
 * Registers the boundary marker, which adds no state or behaviour.
 */
#include "game/level_management/tutorial_boundary_controller.h"

namespace Corvane::Game::LevelManagement {

PL_REGISTER_COMPONENT(TutorialBoundaryController);

}  // namespace Corvane::Game::LevelManagement
