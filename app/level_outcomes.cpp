/*
 * Turns the hub's level events into a list of outcomes, at most one per frame. BeforeFrame
 * connects the two handlers as soon as a hub exists; while the frame runs they only park the level
 * number and result in the pending fields, and AfterFrame then adds game time and coins and stores
 * the outcome.
 */
#include "app/level_outcomes.h"

#include "framework/game/motor.h"
#include "game/events/events_manager.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_manager.h"
#include "game/modules.h"
#include "game/storage/inventory_manager.h"

namespace app {

using Corvane::Game::LevelManagement::EventsManager;
using Corvane::Game::LevelManagement::LevelManager;

LevelOutcomes::LevelOutcomes() {
    outcomes_.reserve(256);
}

LevelOutcomes::~LevelOutcomes() {
    Detach();
}

void LevelOutcomes::BeforeFrame() {
    if (hub_)
        return;
    EventsManager* hub = Corvane::Game::Modules::Hub();
    if (!hub)
        return;
    hub_ = hub;
    connections_.Connect(hub->OnLevelComplete, this, &LevelOutcomes::OnLevelComplete);
    connections_.Connect(hub->OnLevelFail, this, &LevelOutcomes::OnLevelFail);
}

void LevelOutcomes::Detach() {
    connections_.DisconnectAll();
    hub_ = nullptr;
}

void LevelOutcomes::OnLevelComplete(std::int32_t nLevel) {
    // The first event since the last AfterFrame wins: a fail that comes after a completion is
    // dropped.
    if (pending_)
        return;
    pending_ = true;
    pendingWon_ = true;
    pendingLevel_ = nLevel;
}

void LevelOutcomes::OnLevelFail(std::int32_t nLevel) {
    if (pending_)
        return;
    pending_ = true;
    pendingWon_ = false;
    pendingLevel_ = nLevel;
}

bool LevelOutcomes::AfterFrame() {
    if (!pending_)
        return false;
    pending_ = false;
    // Time and coins stay 0 when the run data or the inventory cannot be reached.
    LevelOutcome outcome{pendingLevel_, pendingWon_, 0.0, 0};
    if (LevelManager* manager = Corvane::Game::Modules::LevelManager())
        if (const auto* run = manager->datas.get())
            outcome.gameSeconds = static_cast<double>(run->fRunDuration);
    if (auto* inventory = Corvane::Game::Modules::InventoryManager())
        outcome.coins = inventory->GetCoinsCount();
    if (outcome.won)
        ++won_;
    outcomes_.push_back(outcome);
    return true;
}

}  // namespace app
