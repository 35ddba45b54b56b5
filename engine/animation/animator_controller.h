#pragma once
// An animator controller: parameters, a clip table and a state graph, read from JSON and shared
// (immutable) by every animator that uses it.
//
//   {
//     "parameters": [{"name": "fWalkingSpeed", "type": "float", "default": 0}],
//     "clips": [
//       {"name": "Run-1", "duration": 0.6, "loop": true,
//        "events": [{"time": 0.3, "function": "Footstep"}],
//        "curves": [{"path": "Body/LegL", "property": "localRotation", "interpolation": "smooth",
//                    "keys": [{"time": 0, "value": [30, 0, 0]}, {"time": 0.3, "value": [-30, 0,
//                    0]},
//                             {"time": 0.6, "value": [30, 0, 0]}]}]}
//     ],
//     "states": [{"name": "Run", "clip": "Run-1", "speed": 1}],
//     "default": "Run",
//     "transitions": [
//       {"from": "any", "to": "Run", "trigger": "Run-1"},
//       {"from": "Attack", "to": "Idle", "exitTime": 1},
//       {"from": "Idle", "to": "Run", "conditions": [{"param": "fWalkingSpeed", "greater": 0.1}]}
//     ]
//   }
//
// Without "states" every clip is a state of its own name. A transition's "trigger" names a
// trigger parameter (declared on first use). Conditions: a trigger is set; a bool "equals"
// true/false; a float "greater"/"less"; an int "greater"/"less"/"equals"/"notEqual". Curve
// properties are "localPosition", "localRotation" (Euler degrees) and "localScale"; a curve path
// names a transform below the animator's ("" is the animator's own). Unknown fields are errors.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class AnimatorParameterType : std::uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimationEvent {
    float time = 0.0f;  // seconds into the clip
    std::string function;
};

enum class CurveProperty : std::uint8_t { LocalPosition, LocalRotation, LocalScale };
enum class CurveInterpolation : std::uint8_t { Linear, Smooth, Step };

struct PoseKey {
    float time = 0.0f;
    Vector3 value{0.0f};
    Quaternion rotation{1, 0, 0, 0};  // of `value` as Euler degrees, for rotation curves
};

struct PoseCurve {
    std::string path;
    CurveProperty property = CurveProperty::LocalRotation;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    std::vector<PoseKey> keys;  // ascending times
};

struct AnimationClip {
    std::string name;
    float duration = 1.0f;
    bool loop = false;
    std::vector<AnimationEvent> events;  // ascending times
    std::vector<PoseCurve> curves;
};

// A curve's value at clip time t: `value` for position and scale curves, `rotation` for
// rotation curves.
struct PoseValue {
    Vector3 value{0.0f};
    Quaternion rotation{1, 0, 0, 0};
};
PoseValue SampleCurve(const PoseCurve& curve, float t);
// The clip-local time of `time` seconds into a state: wrapped for a looping clip, else held at
// the ends.
float ClipTime(const AnimationClip& clip, double time);

struct AnimatorState {
    std::string name;
    int clip = -1;
    float speed = 1.0f;
};

enum class ConditionMode : std::uint8_t { Trigger, Equals, NotEqual, Greater, Less };

struct AnimatorCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::Trigger;
    float threshold = 0.0f;  // bools: 1 or 0
};

struct AnimatorTransition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;            // normalized time of the source state
    bool canTransitionToSelf = true;  // any-state transitions only
};

class AnimatorController {
public:
    // Parses a controller; on failure answers null and an error naming the source, the field's
    // path and what is wrong ("player.json: clips[1].events[0].time: ...").
    static std::shared_ptr<const AnimatorController> Parse(std::string_view json,
                                                           std::string_view source,
                                                           std::string& error);
    static std::shared_ptr<const AnimatorController> LoadFile(const std::string& path,
                                                              std::string& error);

    const std::string& source() const { return source_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimationClip>& clips() const { return clips_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    // Indices into transitions() of those leaving `state` (-1: the any-state ones), in order:
    // an animator looks at these alone every step.
    const std::vector<std::uint32_t>& TransitionsFrom(int state) const {
        return state < 0 ? fromAny_ : fromState_[static_cast<std::size_t>(state)];
    }
    int defaultState() const { return defaultState_; }

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
    int FindClip(std::string_view name) const;

private:
    friend class AnimatorControllerReader;
    std::string source_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimationClip> clips_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<std::uint32_t> fromAny_;
    std::vector<std::vector<std::uint32_t>> fromState_;  // one list per state
    int defaultState_ = 0;
};

}  // namespace engine
