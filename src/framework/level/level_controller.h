#pragma once
// Thin forwarder of the level operations to the scene's level events hub, looked up through the
// motor at each call (nothing happens while there is no hub). The gameplay level controller
// derives from it.
#include <cstdint>

#include "engine/core/component.h"

namespace Corvane::Framework::Level {

class LevelController : public engine::Component {
    PL_COMPONENT(LevelController, engine::Component, "Corvane.Framework.Level.LevelController")
public:
    void StartLevel(std::int32_t nLevel);
    void FailLevel(std::int32_t nLevel);
    void CompleteLevel(std::int32_t nLevel);
    void DrawLevel(std::int32_t nLevel);
    void CompleteStage(std::int32_t nStage);
    void ChangeStage(std::int32_t nStage);
    void ChangeLevel(std::int32_t nLevel);
    void ChangeLevelProgressValue(float fMin, float fMax, float fVal);
    void ChangeScoreValue(std::int32_t nScore);
};

}  // namespace Corvane::Framework::Level
