#pragma once
// The floor of a headless frame: what a frame of the game cannot do without, replayed from a
// recording of the game itself. Bare Bullet steps the same shapes (static, kinematic, dynamic,
// trigger or solid, as the game has them) along the recorded poses, the spline followers' paths
// are evaluated at their recorded fractions, and, only when the game poses bones that frame, the
// animators' current clips are sampled at their recorded times into bone matrices. Everything the
// game does beyond that (components, events, the bot, sync and bookkeeping) is what a frame costs
// above its floor.
//
// What the game skips, its floor skips: the recording asks the engine what the frame did (poses
// wanted or not) instead of assuming it, so a frame that stops doing some work lowers its floor
// with it and the ratio stays honest.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Engine;
struct AnimationClip;
class Collider;
namespace splines {
class SplinePath;
}
}  // namespace engine

namespace bench {

enum class FloorMotion : std::uint8_t { Static, Kinematic, Dynamic };
enum class FloorShape : std::uint8_t { Box, Sphere, CapsuleX, CapsuleY, CapsuleZ };

struct FloorBody {
    std::uint64_t key = 0;  // the collider's object id
    FloorShape shape = FloorShape::Box;
    FloorMotion motion = FloorMotion::Static;
    bool trigger = false;
    engine::Vector3 dims{0.0f};  // box half extents; sphere x radius; capsule x radius, y cylinder
    engine::Vector3 position{0.0f};
    engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct FloorClip {
    const engine::AnimationClip* clip = nullptr;
    float time = 0.0f;  // clip-local seconds
};

struct FloorSpline {
    const engine::splines::SplinePath* path = nullptr;
    double fraction = 0.0;
};

// Frames recorded after each game step. Recording reads the scene and is never timed.
class FloorRecording {
public:
    FloorRecording();
    // After a game frame; `fixedTimeBefore` is the engine's fixed time before it.
    void Record(engine::Engine& eng, double fixedTimeBefore);
    void Clear();
    std::size_t frames() const { return frames_.size(); }

private:
    friend class HeadlessFloor;
    struct Frame {
        int steps = 0;
        std::size_t bodies = 0, clips = 0, splines = 0;  // where this frame's records begin
    };
    std::vector<Frame> frames_;
    std::vector<FloorBody> bodies_;
    std::vector<FloorClip> clips_;
    std::vector<FloorSpline> splines_;
    std::vector<engine::Collider*> scratch_;
};

// A bare Bullet world and the curve and spline evaluation of the recorded frames.
class HeadlessFloor {
public:
    HeadlessFloor();
    ~HeadlessFloor();
    HeadlessFloor(const HeadlessFloor&) = delete;
    HeadlessFloor& operator=(const HeadlessFloor&) = delete;

    // Replays recorded frame `i`.
    void Replay(const FloorRecording& rec, std::size_t i);
    // Bodies in the Bullet world now, and a sum of everything evaluated (kept, so nothing is
    // optimised away).
    std::size_t bodies() const;
    float sink() const { return sink_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float sink_ = 0.0f;
};

}  // namespace bench
