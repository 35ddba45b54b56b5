#pragma once
// The levels a run finished, as the gameplay hub announces them: number, won or failed, the game
// time in play and the coin balance at the finish. The bot plays by them; a replay prints them.
#include <cstdint>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/object.h"

namespace Corvane::Game::LevelManagement {
class EventsManager;
}  // namespace Corvane::Game::LevelManagement

namespace app {

struct LevelOutcome {
    int level;
    bool won;
    double gameSeconds;  // game time in play, from the start tap to the finish
    std::int64_t coins;  // coin balance at the finish
};

class LevelOutcomes {
public:
    LevelOutcomes();
    ~LevelOutcomes();
    LevelOutcomes(const LevelOutcomes&) = delete;
    LevelOutcomes& operator=(const LevelOutcomes&) = delete;

    // Listens to the game scene's hub once there is one; call before Engine::Step.
    void BeforeFrame();
    // Notes a level the frame finished; true when it did. Call after Engine::Step.
    bool AfterFrame();

    const std::vector<LevelOutcome>& outcomes() const { return outcomes_; }
    int wonCount() const { return won_; }

    // Handlers of the gameplay hub's level events.
    void OnLevelComplete(std::int32_t nLevel);
    void OnLevelFail(std::int32_t nLevel);

private:
    void Detach();

    engine::Ref<Corvane::Game::LevelManagement::EventsManager> hub_;
    engine::Connections connections_;
    std::vector<LevelOutcome> outcomes_;
    int won_ = 0;
    bool pending_ = false;
    bool pendingWon_ = false;
    int pendingLevel_ = 0;
};

}  // namespace app
