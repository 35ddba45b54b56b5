#pragma once
// The rules a level chunk's layout must keep so that a level can be played through: what the
// level code looks up, where towers and units stand, how far enemies reach, how long a danger
// stretch is, and how junctions join the sections. `paintline --check-content` and the content
// tests both ask these questions of a chunk template (a tree built outside the scene).
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace app {

// One broken rule: the object path inside the chunk ("Level06/Towers/TowerA1Spot/TowerA1"), the
// field or part it concerns (may be empty) and what is wrong.
struct LayoutProblem {
    std::string object;
    std::string field;
    std::string message;
};

// Towers stand at least this far off the road.
constexpr float kTowerRoadClearance = 3.0f;

// A stretch of road is empty when nothing the player plays with is within this flat distance
// of it (about what the follow camera shows around the player): no tower of its section, no
// unit, no danger stretch of its own path.
constexpr float kEmptyRoadDistance = 15.0f;
// A level whose road is empty for more than this share of its length is a long run of nothing.
constexpr double kMaxEmptyRoadShare = 0.5;

// How much of a chunk's road (every section's path, one lap each) is empty: metres and share.
struct EmptyRoad {
    double empty = 0.0;
    double total = 0.0;
    double share() const { return total > 0.0 ? empty / total : 0.0; }
};
EmptyRoad MeasureEmptyRoad(const engine::GameObject& chunk);

// Every broken rule of a chunk, in a fixed order (paths, towers, units, sections, enemies,
// empty road).
std::vector<LayoutProblem> CheckChunkLayout(const engine::GameObject& chunk);

// "Level06/Towers/TowerA1Spot/TowerA1": names from the chunk's root down.
std::string LayoutObjectPath(const engine::GameObject& go);

}  // namespace app
