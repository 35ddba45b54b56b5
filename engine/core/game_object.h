#pragma once
// Scene objects: name, layer, tag, active flag, transform, components and children.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    // Transforms and components keep plain pointers to this object, so it must stay at one
    // address. Deleting the copies also leaves it without a move.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Its activations and its components' enables move Engine::activityVersion() (UI objects
    // set it, so that a raycast repeats only when something it reads changed).
    void WatchActivity() { activityWatched_ = true; }
    bool activityWatched() const { return activityWatched_; }

    // In a live scene (not a template kept aside).
    bool inScene() const { return engine_ != nullptr; }
    Engine* engine() const { return engine_; }
    bool destroyRequested() const { return destroyRequested_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        // The typed pointer is taken before the move, because AttachComponent returns only a
        // Component pointer.
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Takes ownership; runs OnCreate and OnEnable at once when the object is active in a scene.
    Component* AttachComponent(std::unique_ptr<Component> c);

    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    T* GetComponent() const {
        // The cast relies on the lookup having matched T's own type; a null result passes through
        // as null.
        return static_cast<T*>(GetComponent(T::StaticType()));
    }
    // Matches are appended and out is not cleared, which lets GetComponentsInChildren gather a
    // whole subtree into one vector.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (c->GetType().IsA(T::StaticType()))
                out.push_back(static_cast<T*>(c.get()));
    }
    Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !IsActiveForSearch())
            return;
        GetComponents(out);
        for (const auto& ch : children_)
            ch->GetComponentsInChildren(out, includeInactive);
    }
    // The search begins with this object, not its parent, and inactive objects are searched too.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent())
            if (T* c = g->GetComponent<T>())
                return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    GameObject* parent() const {
        return transform_.parent() ? transform_.parent()->gameObject() : nullptr;
    }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Adds a child object (owned by this one), at the end or at `index`.
    GameObject* AddChild(std::unique_ptr<GameObject> child);
    // Room for `more` children beyond those it has, so adding them later does not allocate.
    void ReserveChildren(std::size_t more);

private:
    friend class Engine;
    friend class Transform;
    // Outside a scene SetActive leaves activeInHierarchy_ alone and it starts false, so templates
    // are judged by their own flag; otherwise searches in them would find nothing.
    bool IsActiveForSearch() const { return inScene() ? activeInHierarchy_ : activeSelf_; }
    std::unique_ptr<GameObject> DetachChild(GameObject* child);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool activityWatched_ = false;
    // Null outside a scene, and the changing methods then skip their calls to the engine.
    Engine* engine_ = nullptr;
    // Declared before the two owning vectors, so it is destroyed after them and is still there
    // while components and children go away.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

// Asked for every listed component every frame: inline.
inline bool Component::isActiveAndEnabled() const {
    // owner_ is tested before it is used, so a component not yet attached counts as inactive.
    return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_;
}
// This and the next templates are defined here because they need the complete GameObject. Without
// an owner they return null.
template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_ ? owner_->GetComponentInParent<T>() : nullptr;
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    // Without an owner, out is left untouched.
    if (owner_)
        owner_->GetComponentsInChildren(out, includeInactive);
}

}  // namespace engine
