/*
 * Maintains the object tree. Each object owns its components and children, while the transforms
 * mirror the parent and child links with plain pointers, so AddChild and DetachChild must change
 * both sides together. Objects that have an engine report changes to it; for the others only the
 * fields change.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
    // Children first, then components, so nothing outlives what it points at. Each list front to
    // back, written out: standard libraries differ in the order clear() destroys, and the order
    // objects are freed decides the ids (and so the trigger and event order) of later objects.
    for (std::unique_ptr<GameObject>& child : children_)
        child.reset();
    children_.clear();
    for (std::unique_ptr<Component>& c : components_)
        c.reset();
    components_.clear();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    if (!engine_)
        return;
    // A root counts as having an active parent. Under an inactive parent the effective state stays
    // false, so the engine is not called.
    GameObject* p = parent();
    bool parentActive = p ? p->activeInHierarchy_ : true;
    bool now = active && parentActive;
    if (now != activeInHierarchy_)
        engine_->OnActiveChanged(this, now);
}

void GameObject::SetLayer(int layer) {
    if (layer_ == layer)
        return;
    layer_ = layer;
    if (engine_)
        engine_->OnObjectChanged(this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before the engine hears of the component, since its callbacks may use it.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (engine_)
        engine_->OnComponentAttached(raw);
    return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    // The first match in attach order wins, and destroyed components still in the list are passed
    // over.
    for (const auto& c : components_)
        if (!c->destroyed_ && c->GetType().IsA(type))
            return c.get();
    return nullptr;
}

Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    // Tested again at each level of the recursion, so an inactive child hides its whole subtree.
    if (!includeInactive && !IsActiveForSearch())
        return nullptr;
    if (Component* c = GetComponent(type))
        return c;
    for (const auto& ch : children_)
        if (Component* c = ch->GetComponentInChildren(type, includeInactive))
            return c;
    return nullptr;
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->transform_.parent_ = &transform_;
    transform_.children_.push_back(&raw->transform_);
    children_.push_back(std::move(child));
    // The new parent changes the child's place in the world, so it is marked before the engine is
    // told.
    raw->transform_.MarkDirty();
    if (engine_)
        engine_->Parented(raw);
    return raw;
}

void GameObject::ReserveChildren(std::size_t more) {
    children_.reserve(children_.size() + more);
    transform_.children_.reserve(transform_.children_.size() + more);
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
    std::unique_ptr<GameObject> out;
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->get() == child) {
            out = std::move(*it);
            children_.erase(it);
            break;
        }
    // Not a direct child: the result is null and nothing has changed.
    if (!out)
        return out;
    // `out` now owns the child, so the pointer stays valid while its transform is unlinked.
    std::erase(transform_.children_, &child->transform_);
    child->transform_.parent_ = nullptr;
    child->transform_.MarkDirty();
    return out;
}

}  // namespace engine
