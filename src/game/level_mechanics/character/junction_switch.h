#pragma once
// The bridge table of a junction node: which of the node's connections a player may cross
// between, and in which follower direction. A spline section switches its bridges on when its
// towers are gone; the player's movement reads them and switches a bridge off once it is used.
#include <cstdint>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace Corvane::Game::LevelMechanics::Character {

class JunctionSwitch : public engine::Component {
    PL_COMPONENT(JunctionSwitch, engine::Component,
                 "Corvane.Game.LevelMechanics.Character.JunctionSwitch")
public:
    struct Bridge {
        // Same values as the follower's own direction, so the movement compares them directly.
        enum class Direction : std::int32_t { Forward = 1, Backward = -1, None = 0 };
        PL_NESTED_ENUM(Direction, Forward, Backward, None)

        PL_RECORD(Bridge, PL_FIELD(active), PL_FIELD(a), PL_FIELD(aDirection), PL_FIELD(b),
                  PL_FIELD(bDirection))
        bool active = false;
        // Indices into the node's connections.
        std::int32_t a = 0;
        // Direction of a player on b's path that crosses to a.
        Direction aDirection = Direction::None;
        std::int32_t b = 0;
        // Direction of a player on a's path that crosses to b.
        Direction bDirection = Direction::None;
    };
    using Direction = Bridge::Direction;

    PL_FIELDS(JunctionSwitch, PL_FIELD(bridges))
public:
    // Tried in order.
    std::vector<Bridge> bridges;
};

}  // namespace Corvane::Game::LevelMechanics::Character
