/*
 * Links a component to the engine through its owner: routines, delayed calls and enable changes go
 * from owner to engine, and the engine is not called when either is absent. Named operations sit
 * in a list on the component, and a name becomes an index there before the engine schedules,
 * cancels or looks up a call. CallOperation goes straight to RunOperation, with no owner or engine
 * needed.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"

namespace engine {

TypeInfo& Component::StaticType() {
    static TypeInfo& info = TypeInfo::Register([] {
        auto* t = new TypeInfo();
        t->name = "Component";
        return t;
    }());
    return info;
}

Component::~Component() = default;

bool Component::RequireReferences(std::string& field, std::string& why,
                                  std::initializer_list<std::pair<const char*, bool>> references) {
    // Stops at the first unset entry, so list order decides which one is reported; on success both
    // strings stay untouched.
    for (const auto& [name, set] : references) {
        if (!set) {
            field = name;
            why = "a required reference, not set";
            return false;
        }
    }
    return true;
}

Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
}

const std::string& Component::name() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    return owner_ ? owner_->name() : empty;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (owner_ && owner_->engine())
        owner_->engine()->OnComponentEnabledChanged(this, enabled);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_ || !owner_->engine())
        return {};
    return owner_->engine()->routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle && owner_ && owner_->engine())
        owner_->engine()->routines().Stop(handle);
    // Cleared even without an engine, so the caller never keeps a stale handle.
    handle = {};
}

void Component::StopAllRoutines() {
    if (owner_ && owner_->engine())
        owner_->engine()->routines().StopAll(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return owner_ && owner_->engine() && owner_->engine()->routines().IsRunning(handle);
}

void Component::RegisterInvokable(std::string_view name, Operation op) {
    int i = FindOperation(name);
    if (i >= 0) {
        // Replaced in place: indices handed to the engine stay valid, and a call already scheduled
        // by index finds the new operation.
        operations_[static_cast<std::size_t>(i)].op = std::move(op);
        return;
    }
    operations_.push_back({std::string(name), std::move(op)});
}

bool Component::CallOperation(std::string_view name) {
    const int op = FindOperation(name);
    if (op < 0)
        return false;
    RunOperation(op);
    return true;
}

int Component::FindOperation(std::string_view name) const {
    for (std::size_t i = 0; i < operations_.size(); ++i)
        if (operations_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void Component::Invoke(std::string_view name, float delaySeconds) {
    int op = FindOperation(name);
    if (op < 0 || !owner_ || !owner_->engine())
        return;
    owner_->engine()->ScheduleInvoke(this, op, delaySeconds);
}

void Component::CancelInvoke(std::string_view name) {
    int op = FindOperation(name);
    // An unknown name must stop here, since its -1 would reach CancelInvokes as the value the
    // overload without a name passes for all operations.
    if (op < 0 || !owner_ || !owner_->engine())
        return;
    owner_->engine()->CancelInvokes(this, op);
}

void Component::CancelInvoke() {
    if (owner_ && owner_->engine())
        owner_->engine()->CancelInvokes(this, -1);
}

bool Component::IsInvoking(std::string_view name) const {
    int op = FindOperation(name);
    return op >= 0 && owner_ && owner_->engine() && owner_->engine()->HasInvoke(this, op);
}

}  // namespace engine
