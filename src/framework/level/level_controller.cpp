/*
 * Passes each level operation, arguments unchanged, to the raise operation of the same name on the
 * hub that EventsManager::Hub() finds, which traces it and raises the Before, On and After events.
 * The controller keeps no state, and a call made while there is no hub is dropped, not queued for
 * later.
 */
#include "framework/level/level_controller.h"

#include "framework/level/events_manager.h"

namespace Corvane::Framework::Level {

PL_REGISTER_COMPONENT(LevelController);

void LevelController::StartLevel(std::int32_t nLevel) {
    if (EventsManager* hub = EventsManager::Hub())
        hub->StartLevel(nLevel);
}

void LevelController::FailLevel(std::int32_t nLevel) {
    if (EventsManager* hub = EventsManager::Hub())
        hub->FailLevel(nLevel);
}

void LevelController::CompleteLevel(std::int32_t nLevel) {
    if (EventsManager* hub = EventsManager::Hub())
        hub->CompleteLevel(nLevel);
}

void LevelController::DrawLevel(std::int32_t nLevel) {
    if (EventsManager* hub = EventsManager::Hub())
        hub->DrawLevel(nLevel);
}

void LevelController::CompleteStage(std::int32_t nStage) {
    if (EventsManager* hub = EventsManager::Hub())
        hub->CompleteStage(nStage);
}

void LevelController::ChangeStage(std::int32_t nStage) {
    if (EventsManager* hub = EventsManager::Hub())
        hub->ChangeStage(nStage);
}

void LevelController::ChangeLevel(std::int32_t nLevel) {
    if (EventsManager* hub = EventsManager::Hub())
        hub->ChangeLevel(nLevel);
}

// The range is not checked and fVal is not clamped to it: 0, 10 and 12 reach the handlers as 0, 10
// and 12.
void LevelController::ChangeLevelProgressValue(float fMin, float fMax, float fVal) {
    if (EventsManager* hub = EventsManager::Hub())
        hub->ChangeLevelProgressValue(fMin, fMax, fVal);
}

// Announces a score without storing it; InstanceDatas::nScore is not written here.
void LevelController::ChangeScoreValue(std::int32_t nScore) {
    if (EventsManager* hub = EventsManager::Hub())
        hub->ChangeScoreValue(nScore);
}

}  // namespace Corvane::Framework::Level
