#pragma once
// Marks a tutorial boundary: the element type of the run data's tutorial boundary list.
#include "engine/core/component.h"

namespace Corvane::Game::LevelManagement {

class TutorialBoundaryController : public engine::Component {
    PL_COMPONENT(TutorialBoundaryController, engine::Component,
                 "Corvane.Game.LevelManagement.TutorialBoundaryController")
};

}  // namespace Corvane::Game::LevelManagement
