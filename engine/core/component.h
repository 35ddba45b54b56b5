#pragma once
// Components: behaviour attached to a GameObject, called by the frame loop.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/inplace_function.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Engine;

// Marks a component type as a scene singleton (see SceneSingleton).
struct SceneSingletonTag {};

namespace detail {
template <class T>
Component* CreateOf() {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        return new T();
    else
        return nullptr;
}
template <class T>
Component* CloneOf(const Component& src) {
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
        return new T(static_cast<const T&>(src));
    else
        return nullptr;
}
}  // namespace detail

// Declares the type record of a component class: PL_COMPONENT(Motor, engine::Component,
// "Corvane.Framework.Game.Motor"). Put it first in the class body.
#define PL_COMPONENT(Type, BaseType, QualifiedName)                                               \
public:                                                                                           \
    using Super = BaseType;                                                                       \
    static ::engine::TypeInfo& StaticType() {                                                     \
        static ::engine::TypeInfo& info = ::engine::TypeInfo::Register([] {                       \
            auto* t = new ::engine::TypeInfo();                                                   \
            t->name = QualifiedName;                                                              \
            t->base = &BaseType::StaticType();                                                    \
            t->create = &::engine::detail::CreateOf<Type>;                                        \
            t->clone = &::engine::detail::CloneOf<Type>;                                          \
            t->hasUpdate =                                                                        \
                !std::is_same_v<decltype(&Type::OnUpdate), void (::engine::Component::*)()>;      \
            t->hasFixedUpdate =                                                                   \
                !std::is_same_v<decltype(&Type::OnFixedUpdate), void (::engine::Component::*)()>; \
            t->hasLateUpdate =                                                                    \
                !std::is_same_v<decltype(&Type::OnLateUpdate), void (::engine::Component::*)()>;  \
            t->hasTriggerEnter =                                                                  \
                !std::is_same_v<decltype(&Type::OnTriggerEnter),                                  \
                                void (::engine::Component::*)(::engine::Collider*)>;              \
            t->isSingleton = std::is_base_of_v<::engine::SceneSingletonTag, Type>;                \
            return t;                                                                             \
        }());                                                                                     \
        return info;                                                                              \
    }                                                                                             \
    const ::engine::TypeInfo& GetType() const override {                                          \
        return StaticType();                                                                      \
    }                                                                                             \
                                                                                                  \
private:

// Registers a component type by name at start-up, so content can name it. Use once per type in
// its source file.
#define PL_REGISTER_COMPONENT(Type) \
    static const bool pl_registered_##Type [[maybe_unused]] = (Type::StaticType(), true)

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    static TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }

    // Authored values the type cannot work with, asked by the content loader once the file is
    // built and every reference in it resolved (asset and "@id" ones): false with the field's
    // name and what is wrong, and the file is refused. Required references are checked here, so
    // the code that uses them may take them as given.
    virtual bool CheckAuthored(std::string& /*field*/, std::string& /*why*/) const { return true; }
    // For CheckAuthored: each (field name, whether it is set) of `references`; false naming the
    // first one that is not set.
    static bool RequireReferences(std::string& field, std::string& why,
                                  std::initializer_list<std::pair<const char*, bool>> references);

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool created() const { return created_; }
    bool started() const { return started_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    // Routines
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Delayed invoke of a registered operation, in game seconds. Survives disabling and
    // deactivation; dropped only with the object.
    void Invoke(std::string_view name, float delaySeconds);
    // Calls a registered operation now (animation events); false when there is none of that name.
    bool CallOperation(std::string_view name);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

protected:
    // Lifecycle, called by the engine.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    // Called by the physics layer when a trigger contact begins.
    virtual void OnTriggerEnter(Collider* other) { (void)other; }
    // The layers of the other objects whose contacts OnTriggerEnter acts on: a promise that it
    // ignores every other layer. Read when the object's colliders join the physics world; a
    // trigger pair that neither side acts on is never made.
    virtual std::uint32_t TriggerLayers() const { return kAllLayers; }
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    // Called when the object is added to a live scene, before OnCreate (singletons register here).
    virtual void OnAttach() {}

protected:
    using Operation = InplaceFunction<void(), 32>;
    // Names an operation for Invoke.
    void RegisterInvokable(std::string_view name, Operation op);

private:
    friend class GameObject;
    friend class Engine;

    struct NamedOperation {
        std::string name;
        Operation op;
    };
    int FindOperation(std::string_view name) const;
    void RunOperation(int index) { operations_[static_cast<std::size_t>(index)].op(); }

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable has run without a matching OnDisable
    bool destroyed_ = false;
    std::vector<NamedOperation> operations_;
    int slotUpdate_ = -1;
    int slotFixed_ = -1;
    int slotLate_ = -1;
    std::uint64_t createOrder_ = 0;  // set at OnCreate: the order of OnStart calls
};

// Mix-in for components of which a scene has one: `class Motor : public Component,
// public SceneSingleton<Motor>`. Instance() finds it from the moment its object is in the scene,
// before its OnCreate.
template <class T>
class SceneSingleton : public SceneSingletonTag {
public:
    static T* Instance() {
        Object* o = Object::Resolve(T::StaticType().singleton);
        return o ? static_cast<T*>(o) : nullptr;
    }
};

}  // namespace engine

#include "engine/core/game_object.h"
