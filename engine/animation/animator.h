#pragma once
// Plays an animator controller on its object: parameters (float, int, bool, trigger), a current
// state whose clip time runs at the animator's and the state's speed, transitions taken on
// triggers, conditions or exit time, clip events and procedural poses of named child transforms.
//
// Each frame, after the updates: the first transition that holds (any-state transitions first,
// then the current state's, in file order) is taken, consuming its triggers; then the clip time
// advances and the events it passes fire (once per loop of a looping clip); then the pose is
// written. A trigger stays set until a transition consumes it or ResetTrigger. Transitions are
// immediate (no blending). Events go to the components of the animator's object: an
// AnimationEventReceiver at once, otherwise the named operation of that name (RegisterInvokable)
// through the next invoke phase.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
    PL_COMPONENT(Animator, Component, "Engine.Animator")
    PL_FIELDS(Animator, PL_FIELD(controllerPath), PL_FIELD(speed), PL_FIELD(unscaledTime))
public:
    Animator() = default;
    Animator(const Animator& o);

    // Content fields: the controller's JSON file (inside the content folder), loaded on creation
    // when no controller was given; the playback speed; real instead of game time.
    std::string controllerPath;
    float speed = 1.0f;
    bool unscaledTime = false;

    // Sets (or clears) the controller: parameters to their defaults, the default state from its
    // start, child transforms bound by path.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }
    bool hasController() const { return controller_ != nullptr; }

    // Parameters by name; an unknown name or a wrong type logs a warning and changes nothing.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to a state now (its clip from `normalizedTime`); false for an unknown state.
    bool Play(std::string_view state, float normalizedTime = 0.0f);
    // "" without a controller.
    const std::string& currentStateName() const;
    int currentState() const { return state_; }
    bool IsInState(std::string_view name) const;
    // Clip time over clip duration; keeps growing (a looping clip's whole part counts loops).
    float normalizedTime() const;
    // Seconds since the current state was entered, at its speed.
    double stateTime() const { return time_; }
    // Bumped on every state entry (also re-entering the same state).
    std::uint32_t stateSerial() const { return serial_; }

    // One animation step; the animation system calls it each frame. Without `writePose` the clip
    // time, transitions and events run as ever and the bones keep their last pose (nothing draws
    // them); an animator with a collider on or below a bone writes its pose anyway.
    void Step(float dt, bool writePose = true);
    // A collider sits on or below a transform this animator moves: its pose matters to physics.
    bool posesMoveColliders() const { return posesMoveColliders_; }
    // Binds curve paths to child transforms again (after the hierarchy changed).
    void Rebind();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    int Parameter(std::string_view name, AnimatorParameterType type, const char* op) const;
    void ResetParameters();
    void Enter(int state, double time);
    bool Holds(const AnimatorTransition& t) const;
    void EvaluateTransitions();
    void Advance(double delta);
    void FireEvents(const AnimationClip& clip, double from, double to);
    void Dispatch(const std::string& function);
    void ApplyPose();
    // A parameter write that changes the value counts as a change for the transitions.
    template <class T>
    void Write(T& slot, T value) {
        if (slot != value) {  // a NaN differs from itself: always a change
            slot = value;
            ++paramsVersion_;
        }
    }

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    std::vector<ObjectId> bindings_;  // per curve of every clip, flattened; empty id: unbound
    std::vector<std::uint32_t> clipCurveStart_;
    int state_ = -1;
    double time_ = 0.0;
    std::uint32_t serial_ = 0;
    int systemIndex_ = -1;
    bool posesMoveColliders_ = false;
    // The last transition evaluation took none: it stands while parameters and state are as
    // then and the state's normalized time is below `settledUntil_`.
    std::uint32_t paramsVersion_ = 0;
    std::uint32_t settledParams_ = 0;
    std::uint32_t settledSerial_ = 0;
    float settledUntil_ = 0.0f;
    bool settled_ = false;
};

}  // namespace engine
