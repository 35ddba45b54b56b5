/*
 * Plays one controller on one object, turning elapsed time into transitions, clip events and bone
 * poses. Setting a controller resets the parameters, enters its default state and binds each curve
 * to a transform; after that Step runs transitions, then time and events, then the pose. Parameter
 * setters bump paramsVersion_ on a change and state entries go through Enter, which bumps serial_.
 * Those two counters let a step skip the transition search while its last result still stands, and
 * let event firing notice that a handler has moved the animator to another state.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/animation/animation_event_receiver.h"
#include "engine/animation/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

PL_REGISTER_COMPONENT(Animator);

namespace {

// A step far longer than its clip fires the events of the last few loops only.
constexpr long kMaxLoopsPerStep = 16;

const char* TypeWord(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// currentStateName returns a reference, so the no-state case needs a string that outlives the
// call.
const std::string kNoState;

// Looks at t's own components first, then at its children depth first, and stops at the first
// collider. The whole subtree counts because moving a bone carries everything below it along.
bool HoldsCollider(const Transform& t) {
    // Looked up at the first call only; the result, null included, serves all later calls.
    static const TypeInfo* collider = TypeInfo::Find("Engine.Collider");
    if (!collider)
        return false;  // no physics module linked: nothing a pose could move
    if (const GameObject* go = t.gameObject())
        for (const auto& c : go->components())
            if (c->GetType().IsA(*collider))
                return true;
    for (const Transform* child : t.children())
        if (HoldsCollider(*child))
            return true;
    return false;
}

}  // namespace

// Copies what the source is playing, with its parameter values, state and clip time. The bindings
// are left out because they name the source's own bones; OnCreate makes new ones for the copy.
// settled_ starts false, so the copy's first step searches its transitions afresh.
Animator::Animator(const Animator& o)
    : Component(o),
      controllerPath(o.controllerPath),
      speed(o.speed),
      unscaledTime(o.unscaledTime),
      controller_(o.controller_),
      values_(o.values_),
      state_(o.state_),
      time_(o.time_) {}

void Animator::OnCreate() {
    // A controller that is already there, from a copy or an earlier SetController, wins over
    // controllerPath and keeps its state, time and values; only the bindings are made again.
    if (!controller_ && !controllerPath.empty() && gameObject()->engine())
        SetController(AnimationSystem::Of(*gameObject()->engine()).Controller(controllerPath));
    else
        Rebind();
}

void Animator::OnEnable() {
    // Registration follows the enabled state. Nothing here resets state_ or time_, so a re-enabled
    // animator goes on where it stopped.
    if (Engine* e = gameObject()->engine())
        AnimationSystem::Of(*e).Register(this);
}

void Animator::OnDisable() {
    if (Engine* e = gameObject()->engine())
        AnimationSystem::Of(*e).Unregister(this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    ResetParameters();
    state_ = -1;
    time_ = 0.0;
    // Enter bumps the counter again when there is a state to enter. This bump makes the count
    // change for a cleared or empty controller as well.
    ++serial_;
    if (controller_ && !controller_->states().empty())
        Enter(controller_->defaultState(), 0.0);
    Rebind();
}

void Animator::ResetParameters() {
    // Bumped before the null check, so a settled result found with the old parameters cannot stand
    // for the new ones.
    ++paramsVersion_;
    values_.clear();
    if (!controller_)
        return;
    // values_ runs parallel to the controller's parameter list: index i means the same parameter
    // in both. Conditions and the typed accessors rely on that.
    values_.resize(controller_->parameters().size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const AnimatorParameter& p = controller_->parameters()[i];
        values_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
    }
}

void Animator::Rebind() {
    bindings_.clear();
    clipCurveStart_.clear();
    posesMoveColliders_ = false;
    if (!controller_ || !gameObject())
        return;
    Transform* root = transform();
    for (const AnimationClip& clip : controller_->clips()) {
        // Records where this clip's curves begin in the flat list. With clips of 3 and 2 curves
        // the starts are 0 and 3, so curve 1 of the second clip is bindings_[4].
        clipCurveStart_.push_back(static_cast<std::uint32_t>(bindings_.size()));
        for (const PoseCurve& curve : clip.curves) {
            Transform* t = curve.path.empty() ? root : root->Find(curve.path);
            if (!t)
                Log::Warning("Animator on '" + gameObject()->name() + "': clip '" + clip.name +
                                 "' animates '" + curve.path + "', which is not below it",
                             this);
            // An unbound curve still takes a slot, with an empty id. Leaving it out would shift
            // the binding of every curve after it.
            bindings_.push_back(t ? t->id() : ObjectId{});
            if (t && !posesMoveColliders_)
                posesMoveColliders_ = HoldsCollider(*t);
        }
    }
}

// Gives the parameter's index in values_, or -1 with a warning when the name is unknown, the type
// differs or there is no controller. The typed getters and setters all pass through here, so the
// Value member they touch is the one that belongs to the parameter's type. op is the caller's name
// for the message.
int Animator::Parameter(std::string_view name, AnimatorParameterType type, const char* op) const {
    const int p = controller_ ? controller_->FindParameter(name) : -1;
    if (p < 0) {
        Log::Warning(std::string("Animator on '") + (gameObject() ? gameObject()->name() : "") +
                         "': " + op + ": no parameter '" + std::string(name) + "'",
                     this);
        return -1;
    }
    const AnimatorParameterType actual =
        controller_->parameters()[static_cast<std::size_t>(p)].type;
    if (actual != type) {
        Log::Warning(std::string("Animator on '") + (gameObject() ? gameObject()->name() : "") +
                         "': " + op + ": parameter '" + std::string(name) + "' is a " +
                         TypeWord(actual) + ", not a " + TypeWord(type),
                     this);
        return -1;
    }
    return p;
}

void Animator::SetTrigger(std::string_view name) {
    // A trigger is one flag, not a count: setting it twice before a transition consumes it gives
    // one firing, and the second write doesn't bump paramsVersion_.
    if (int p = Parameter(name, AnimatorParameterType::Trigger, "SetTrigger"); p >= 0)
        Write(values_[static_cast<std::size_t>(p)].b, true);
}

void Animator::ResetTrigger(std::string_view name) {
    if (int p = Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger"); p >= 0)
        Write(values_[static_cast<std::size_t>(p)].b, false);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int p = Parameter(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return p >= 0 && values_[static_cast<std::size_t>(p)].b;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int p = Parameter(name, AnimatorParameterType::Float, "SetFloat"); p >= 0)
        Write(values_[static_cast<std::size_t>(p)].f, value);
}

float Animator::GetFloat(std::string_view name) const {
    const int p = Parameter(name, AnimatorParameterType::Float, "GetFloat");
    // The fallback 0 looks the same as a stored 0; HasParameter tells an unknown name apart, and
    // does so without a warning.
    return p >= 0 ? values_[static_cast<std::size_t>(p)].f : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int p = Parameter(name, AnimatorParameterType::Bool, "SetBool"); p >= 0)
        Write(values_[static_cast<std::size_t>(p)].b, value);
}

bool Animator::GetBool(std::string_view name) const {
    const int p = Parameter(name, AnimatorParameterType::Bool, "GetBool");
    return p >= 0 && values_[static_cast<std::size_t>(p)].b;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int p = Parameter(name, AnimatorParameterType::Int, "SetInteger"); p >= 0)
        Write(values_[static_cast<std::size_t>(p)].i, value);
}

int Animator::GetInteger(std::string_view name) const {
    const int p = Parameter(name, AnimatorParameterType::Int, "GetInteger");
    return p >= 0 ? values_[static_cast<std::size_t>(p)].i : 0;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    const int s = controller_ ? controller_->FindState(state) : -1;
    if (s < 0) {
        Log::Warning("Animator on '" + (gameObject() ? gameObject()->name() : std::string()) +
                         "': Play: no state '" + std::string(state) + "'",
                     this);
        return false;
    }
    const AnimatorState& st = controller_->states()[static_cast<std::size_t>(s)];
    const float duration = controller_->clips()[static_cast<std::size_t>(st.clip)].duration;
    // Normalized time becomes clip seconds: 0.5 in a 2 s clip enters at 1.0 s. No event fires and
    // no bone moves here; that is left to a later Step.
    Enter(s, static_cast<double>(normalizedTime) * duration);
    return true;
}

const std::string& Animator::currentStateName() const {
    if (!controller_ || state_ < 0)
        return kNoState;
    // The reference points into the controller and lasts only as long as it does.
    return controller_->states()[static_cast<std::size_t>(state_)].name;
}

bool Animator::IsInState(std::string_view name) const {
    // The explicit test keeps a query for the no-state name from matching when nothing is playing.
    return controller_ && state_ >= 0 && currentStateName() == name;
}

float Animator::normalizedTime() const {
    if (!controller_ || state_ < 0)
        return 0.0f;
    const AnimatorState& st = controller_->states()[static_cast<std::size_t>(state_)];
    const double d = controller_->clips()[static_cast<std::size_t>(st.clip)].duration;
    // The reader refuses durations that aren't above 0, so the divisor is never zero. The result
    // isn't wrapped: 3 s in a 2 s clip gives 1.5, which lets an exit time lie beyond the first
    // loop.
    return static_cast<float>(time_ / d);
}

void Animator::Enter(int state, double time) {
    state_ = state;
    time_ = time;
    ++serial_;
}

// True when the exit time, if there is one, has been reached and every condition passes. It
// changes nothing; consuming triggers is left to EvaluateTransitions, so a transition that fails
// on its second condition leaves its trigger set.
bool Animator::Holds(const AnimatorTransition& t) const {
    if (t.hasExitTime && normalizedTime() < t.exitTime)
        return false;
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[static_cast<std::size_t>(c.parameter)];
        const AnimatorParameterType type =
            controller_->parameters()[static_cast<std::size_t>(c.parameter)].type;
        // All types are compared as float. A bool becomes 1 or 0, matching the thresholds the
        // reader stores for true and false.
        const float x = type == AnimatorParameterType::Float ? v.f
                        : type == AnimatorParameterType::Int ? static_cast<float>(v.i)
                                                             : (v.b ? 1.0f : 0.0f);
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::Trigger:
                ok = v.b;
                break;
            case ConditionMode::Equals:
                ok = x == c.threshold;
                break;
            case ConditionMode::NotEqual:
                ok = x != c.threshold;
                break;
            case ConditionMode::Greater:
                ok = x > c.threshold;
                break;
            case ConditionMode::Less:
                ok = x < c.threshold;
                break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// With no parameter written and no new state since a step that took no transition, only a
// transition waiting for its exit time can start to hold, and not before the earliest of those
// times: until then the step is known to take none. A NaN time never counts as known.
void Animator::EvaluateTransitions() {
    if (settled_ && settledSerial_ == serial_ && settledParams_ == paramsVersion_ &&
        normalizedTime() < settledUntil_)
        return;
    const float now = normalizedTime();
    float until = std::numeric_limits<float>::infinity();
    const auto& all = controller_->transitions();
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::uint32_t i : controller_->TransitionsFrom(pass == 0 ? -1 : state_)) {
            const AnimatorTransition& t = all[i];
            // Without this skip, an any-state transition on a bool that stays true would enter its
            // own target again at each step and hold the clip at its start.
            if (t.from < 0 && t.to == state_ && !t.canTransitionToSelf)
                continue;
            if (!Holds(t)) {
                // Only an exit time still ahead can open without a parameter write, so it limits
                // how long the result stands. With exit times 0.8 and 0.5 and now at 0.2, until
                // ends at 0.5. A transition past its exit time that fails on a condition sets no
                // limit, since only a write can change that.
                if (t.hasExitTime && now < t.exitTime)
                    until = std::min(until, t.exitTime);
                continue;
            }
            // Only the taken transition's triggers are cleared; others stay set for later steps.
            // This bypasses Write and its version bump, which is fine because the settled result
            // is dropped just below.
            for (const AnimatorCondition& c : t.conditions)
                if (c.mode == ConditionMode::Trigger)
                    values_[static_cast<std::size_t>(c.parameter)].b = false;
            settled_ = false;
            Enter(t.to, 0.0);
            return;
        }
    }
    settled_ = true;
    settledSerial_ = serial_;
    settledParams_ = paramsVersion_;
    settledUntil_ = until;
}

void Animator::Step(float dt, bool writePose) {
    if (!controller_ || state_ < 0)
        return;
    // Transitions come first, so a state entered in this step also gets this step's whole time. At
    // most one transition is taken per step.
    EvaluateTransitions();
    const AnimatorState& st = controller_->states()[static_cast<std::size_t>(state_)];
    // The speeds multiply: dt 0.1 at animator speed 2 and state speed 0.5 advances 0.1 s. A
    // negative product runs the clip backwards, and then no events fire.
    const double delta = static_cast<double>(dt) * speed * st.speed;
    if (delta > 0.0 && !controller_->clips()[static_cast<std::size_t>(st.clip)].events.empty()) {
        // Held while events fire: a handler may give this animator another controller.
        const std::shared_ptr<const AnimatorController> keep = controller_;
        Advance(delta);
        // After a controller change the pose waits for the next step. A handler that only called
        // Play passes this test, and ApplyPose then reads state_ afresh and poses the new state.
        if (controller_ != keep || state_ < 0)
            return;
    } else {
        time_ += delta;  // what Advance does when no event can fire
    }
    if (writePose || posesMoveColliders_)
        ApplyPose();
}

void Animator::Advance(double delta) {
    const AnimatorState& st = controller_->states()[static_cast<std::size_t>(state_)];
    const AnimationClip& clip = controller_->clips()[static_cast<std::size_t>(st.clip)];
    const double from = time_;
    // Moved before the events fire, so handlers see the time at the end of the step, and a time
    // set by a handler's Play isn't overwritten afterwards.
    time_ += delta;
    if (delta > 0.0 && !clip.events.empty())
        FireEvents(clip, from, time_);
}

void Animator::FireEvents(const AnimationClip& clip, double from, double to) {
    // The serial also changes when the same state is entered again, which comparing state_ alone
    // would miss.
    const std::uint32_t serial = serial_;
    const AnimatorController* owner = controller_.get();
    // An event handler that changes state or controller ends this clip's events.
    auto fire = [&](const AnimationEvent& e) {
        Dispatch(e.function);
        return serial_ == serial && controller_.get() == owner;
    };
    if (!clip.loop) {
        // The step that reaches the end also fires events at the very end: an exit-time
        // transition may leave the state before another step could.
        const double d = clip.duration;
        const bool reachesEnd = to >= d && from < d;
        for (const AnimationEvent& e : clip.events)
            if (from <= e.time && (e.time < to || reachesEnd) && !fire(e))
                return;
        return;
    }
    const double d = clip.duration;
    // Loops are numbered from 0 at state entry. floor, unlike a plain cast, puts a negative time
    // into loop -1, which can occur after running backwards.
    long first = static_cast<long>(std::floor(from / d));
    const long last = static_cast<long>(std::floor(to / d));
    // For a 0.5 s clip stepped from 0 to 20 s, last is 40 and first becomes 24, so events before
    // 12 s are dropped.
    first = std::max(first, last - kMaxLoopsPerStep);
    for (long loop = first; loop <= last; ++loop) {
        const double base = static_cast<double>(loop) * d;
        for (const AnimationEvent& e : clip.events) {
            const double at = base + e.time;
            // With a 1 s clip, an event at 0.5 and a step from 0.9 to 2.1, loops 0 to 2 give 0.5,
            // 1.5 and 2.5, and only 1.5 fires.
            if (from <= at && at < to && !fire(e))
                return;
        }
    }
}

// Offers the event to every other component of the object, not just the first that takes it. If
// one handler changes the state, the remaining components still get this event; only the clip's
// later events are dropped.
void Animator::Dispatch(const std::string& function) {
    GameObject* go = gameObject();
    if (!go)
        return;
    // By index: a handler may add components.
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (c == this)
            continue;
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c))
            receiver->OnAnimationEvent(function);
        else
            c->CallOperation(function);
    }
}

void Animator::ApplyPose() {
    const AnimatorState& st = controller_->states()[static_cast<std::size_t>(state_)];
    const AnimationClip& clip = controller_->clips()[static_cast<std::size_t>(st.clip)];
    // The size test covers a Rebind that returned early, leaving no curve starts to index.
    if (clip.curves.empty() || static_cast<std::size_t>(st.clip) >= clipCurveStart_.size())
        return;
    const float t = ClipTime(clip, time_);
    const std::size_t base = clipCurveStart_[static_cast<std::size_t>(st.clip)];
    for (std::size_t k = 0; k < clip.curves.size(); ++k) {
        // Bones are held as ids and looked up for each pose; a curve whose lookup gives null is
        // skipped and the others still apply.
        Object* o = Object::Resolve(bindings_[base + k]);
        if (!o)
            continue;
        // The cast holds because Rebind stores only ids of transforms here.
        auto* tr = static_cast<Transform*>(o);
        const PoseCurve& curve = clip.curves[k];
        const PoseValue v = SampleCurve(curve, t);
        switch (curve.property) {
            case CurveProperty::LocalPosition:
                tr->SetLocalPosition(v.value);
                break;
            case CurveProperty::LocalScale:
                tr->SetLocalScale(v.value);
                break;
            case CurveProperty::LocalRotation:
                tr->SetLocalRotation(v.rotation);
                break;
        }
    }
}

}  // namespace engine
