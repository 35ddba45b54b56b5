#pragma once
// Objects, their type records and weak references.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/assert.h"

namespace engine {

class Object;
class Component;
class GameObject;

// Index and generation of a slot in the object table; a handle to a destroyed object reads empty.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t gen = 0;
    bool operator==(const ObjectId&) const = default;
    bool valid() const { return gen != 0; }
};

// Field description used by the content loader; filled in by field registration.
struct FieldInfo;

// One record per component type: its name, its direct base, how to make and copy it, and which
// frame and trigger callbacks it overrides (so the frame loop calls only those, and the physics
// world makes trigger pairs only for objects that hear them).
struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    Component* (*create)() = nullptr;
    Component* (*clone)(const Component&) = nullptr;
    bool hasUpdate = false;
    bool hasFixedUpdate = false;
    bool hasLateUpdate = false;
    bool hasTriggerEnter = false;
    bool isSingleton = false;
    ObjectId singleton;  // the scene's instance of a singleton type
    std::vector<FieldInfo*> fields;

    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other)
                return true;
        return false;
    }
    // "This type or its direct base": the only test module registration uses.
    bool IsOrDirectlyDerives(const TypeInfo& other) const {
        return this == &other || base == &other;
    }

    static TypeInfo* Find(std::string_view name);
    static const std::vector<TypeInfo*>& All();
    static TypeInfo& Register(TypeInfo* info);
};

namespace detail {
// One slot of the object table; its generation is never 0, so an empty id matches no slot.
struct ObjectSlot {
    Object* ptr = nullptr;
    std::uint32_t gen = 1;
    std::uint32_t nextFree = 0;
};
// The table as Resolve sees it, kept current by the table itself: looking a handle up is the
// commonest call in a frame, so it is inline. Zero-initialised, so valid before any object.
inline const ObjectSlot* gObjectSlots = nullptr;
inline std::uint32_t gObjectSlotCount = 0;
}  // namespace detail

class Object {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    ObjectId id() const { return id_; }
    static Object* Resolve(ObjectId id) {
        if (id.index >= detail::gObjectSlotCount)
            return nullptr;
        const detail::ObjectSlot& s = detail::gObjectSlots[id.index];
        return s.gen == id.gen ? s.ptr : nullptr;
    }
    // Number of live objects; tests use it to see that destruction really frees.
    static std::size_t LiveCount();

private:
    ObjectId id_;
};

namespace detail {
// While an object tree is being copied, every copied reference is noted so it can be pointed at
// the copy of its target afterwards.
struct CloneFixups {
    std::vector<ObjectId*> refs;
    static inline CloneFixups* current = nullptr;
};
}  // namespace detail

// Weak handle to an engine object: empty once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    Ref(const Ref& o) : id_(o.id_) { Track(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    Ref& operator=(const Ref& o) {
        id_ = o.id_;
        return *this;
    }
    Ref& operator=(T* p) {
        id_ = p ? static_cast<const Object*>(p)->id() : ObjectId{};
        return *this;
    }

    T* get() const {
        Object* o = Object::Resolve(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    // Reaching through an empty handle is a programmer error: test for it first (`if (ref)`)
    // where the target may be gone.
    T* operator->() const {
        T* p = get();
        PL_ASSERT(p != nullptr, "use of an empty Ref");
        return p;
    }
    T& operator*() const {
        T* p = get();
        PL_ASSERT(p != nullptr, "use of an empty Ref");
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    ObjectId id() const { return id_; }
    ObjectId* raw() { return &id_; }

private:
    void Track() {
        if (detail::CloneFixups::current)
            detail::CloneFixups::current->refs.push_back(&id_);
    }
    ObjectId id_;
};

}  // namespace engine
