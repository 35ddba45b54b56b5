#pragma once
// Field registration: what the content loader may set on a component, data asset or record.
//
//   class Mover : public engine::Component {
//       PL_COMPONENT(Mover, engine::Component, "Corvane.Game.Mover")
//       PL_FIELDS(Mover, PL_FIELD(fSpeed), PL_FIELD(trTarget),
//                 PL_FIELD(lmHits, engine::FieldAs::LayerMask))
//   public:
//       float fSpeed = 1.0f;
//       engine::Ref<engine::Transform> trTarget;
//       std::uint32_t lmHits = 0;
//   };
//
// PL_FIELDS sits in the class body, after PL_COMPONENT or PL_ASSET (private members are fine),
// and registers the list once, at start-up, into the type's TypeInfo. Derived types list only
// their own fields; the base's are found through TypeInfo::base. Plain records use PL_RECORD,
// enums PL_ENUM (PL_NESTED_ENUM for an enum inside a class).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/ext/vector_uint4_sized.hpp>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Asset;
class Transform;

enum class FieldKind : std::uint8_t {
    Bool,
    Int32,
    Float,
    Double,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Color32,  // 8 bits a channel (glm::u8vec4)
    LayerMask,
    GameObjectRef,
    TransformRef,
    ComponentRef,
    AssetRef,
    Record,
    List,
};

// How to read a member whose C++ type alone does not say it (a layer mask is a plain integer).
enum class FieldAs : std::uint8_t { Default, LayerMask, Color };

struct EnumInfo {
    std::string name;
    std::vector<std::string> names;
    std::vector<std::int64_t> values;
    std::uint8_t size = 4;
    bool isSigned = true;
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo*> fields;
};

// A C++ value type the loader can fill; one per type, made on first use.
struct ValueType {
    FieldKind kind = FieldKind::Bool;
    const EnumInfo& (*enumInfo)() = nullptr;
    const TypeInfo& (*target)() = nullptr;  // component or asset type of a reference
    const RecordInfo& (*record)() = nullptr;
    ObjectId* (*refSlot)(void*) = nullptr;
    // Lists
    const ValueType* element = nullptr;
    void (*resize)(void* list, std::size_t n) = nullptr;
    void* (*at)(void* list, std::size_t i) = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
};

// One registered field: its name in content files and where it lives in its owner. The owner
// pointer is the Object* of a component or asset, or the address of a record.
struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    void* (*address)(void* owner) = nullptr;
};

// A new field record named `name`. Out of line: GCC 12 at -O3 reports a bogus overlap when the
// name copy of a short literal is inlined into a registration.
FieldInfo* NewField(const char* name);

// Finds a field of a type or of one of its bases; null when none has it.
const FieldInfo* FindField(const TypeInfo& type, std::string_view name);
const FieldInfo* FindField(const RecordInfo& record, std::string_view name);
// A readable name of a value type for messages ("Vector3", "list of int32", "Ref<Test.Mover>").
std::string DescribeValueType(const ValueType& type);

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};

template <class T>
concept HasEnumNames = requires {
    PlEnumInfo(static_cast<T*>(nullptr));
};

template <class T>
const RecordInfo& RecordOf();

template <class T>
ObjectId* RefSlotOf(void* p) {
    return static_cast<T*>(p)->raw();
}

template <class T>
const ValueType& ValueTypeOf(FieldAs as = FieldAs::Default);

template <class T>
const ValueType& MakeValueType(FieldAs as) {
    if constexpr (std::is_same_v<T, bool>) {
        static const ValueType t{.kind = FieldKind::Bool};
        return t;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        static const ValueType t{.kind = FieldKind::Int32};
        static const ValueType mask{.kind = FieldKind::LayerMask};
        return as == FieldAs::LayerMask ? mask : t;
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        // The only unsigned integer content has is a layer mask.
        static const ValueType mask{.kind = FieldKind::LayerMask};
        return mask;
    } else if constexpr (std::is_same_v<T, float>) {
        static const ValueType t{.kind = FieldKind::Float};
        return t;
    } else if constexpr (std::is_same_v<T, double>) {
        static const ValueType t{.kind = FieldKind::Double};
        return t;
    } else if constexpr (std::is_same_v<T, std::string>) {
        static const ValueType t{.kind = FieldKind::String};
        return t;
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(HasEnumNames<T>, "name the enum's values with PL_ENUM or PL_NESTED_ENUM");
        static const ValueType t{.kind = FieldKind::Enum, .enumInfo = +[]() -> const EnumInfo& {
                                     return PlEnumInfo(static_cast<T*>(nullptr));
                                 }};
        return t;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        static const ValueType t{.kind = FieldKind::Vector2};
        return t;
    } else if constexpr (std::is_same_v<T, Vector3>) {
        static const ValueType t{.kind = FieldKind::Vector3};
        return t;
    } else if constexpr (std::is_same_v<T, Vector4>) {
        // Color is the same C++ type; FieldAs::Color reads it as a colour.
        static const ValueType t{.kind = FieldKind::Vector4};
        static const ValueType c{.kind = FieldKind::Color};
        return as == FieldAs::Color ? c : t;
    } else if constexpr (std::is_same_v<T, glm::u8vec4>) {
        static const ValueType t{.kind = FieldKind::Color32};
        return t;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        static const ValueType t{.kind = FieldKind::Quaternion};
        return t;
    } else if constexpr (IsRef<T>::value) {
        using U = typename IsRef<T>::Target;
        if constexpr (std::is_same_v<U, GameObject>) {
            static const ValueType t{.kind = FieldKind::GameObjectRef, .refSlot = &RefSlotOf<T>};
            return t;
        } else if constexpr (std::is_same_v<U, Transform>) {
            static const ValueType t{.kind = FieldKind::TransformRef, .refSlot = &RefSlotOf<T>};
            return t;
        } else if constexpr (std::is_base_of_v<Component, U>) {
            static const ValueType t{.kind = FieldKind::ComponentRef,
                                     .target = +[]() -> const TypeInfo& { return U::StaticType(); },
                                     .refSlot = &RefSlotOf<T>};
            return t;
        } else {
            static_assert(std::is_base_of_v<Asset, U>,
                          "references may name a GameObject, a Transform, a component or an asset");
            static const ValueType t{.kind = FieldKind::AssetRef,
                                     .target = +[]() -> const TypeInfo& { return U::StaticType(); },
                                     .refSlot = &RefSlotOf<T>};
            return t;
        }
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        static_assert(!std::is_same_v<E, bool>, "std::vector<bool> cannot be a field; use int32");
        // One list type per way of reading the element: a list of colours and a list of
        // Vector4s are the same C++ type.
        auto make = [](const ValueType& element) {
            return ValueType{
                .kind = FieldKind::List,
                .element = &element,
                .resize = +[](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); },
                .at = +[](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; },
                .size =
                    +[](const void* p) -> std::size_t { return static_cast<const T*>(p)->size(); }};
        };
        static const ValueType byWay[] = {make(ValueTypeOf<E>(FieldAs::Default)),
                                          make(ValueTypeOf<E>(FieldAs::LayerMask)),
                                          make(ValueTypeOf<E>(FieldAs::Color))};
        return byWay[static_cast<std::size_t>(as)];
    } else {
        static_assert(
            requires { &T::PlDeclareRecordFields; },
            "unsupported field type: declare the struct's fields with PL_RECORD");
        static const ValueType t{.kind = FieldKind::Record, .record = &RecordOf<T>};
        return t;
    }
}

template <class T>
const ValueType& ValueTypeOf(FieldAs as) {
    return MakeValueType<std::remove_cv_t<T>>(as);
}

}  // namespace detail

// Collects the fields of one type; PL_FIELD calls Add.
class FieldList {
public:
    explicit FieldList(std::vector<FieldInfo*>& out) : out_(out) {}

    template <class Self, auto Member>
    void Add(const char* name, FieldAs as = FieldAs::Default) {
        using MemberPtr = decltype(Member);
        using Value = typename MemberOf<MemberPtr>::Value;
        FieldInfo* f = NewField(name);
        f->type = &detail::ValueTypeOf<Value>(as);
        f->address = &Address<Self, Member>;
        out_.push_back(f);
    }

private:
    template <class P>
    struct MemberOf;
    template <class V, class C>
    struct MemberOf<V C::*> {
        using Value = V;
    };

    template <class Self, auto Member>
    static void* Address(void* owner) {
        if constexpr (std::is_base_of_v<Object, Self>)
            return &(static_cast<Self*>(static_cast<Object*>(owner))->*Member);
        else
            return &(static_cast<Self*>(owner)->*Member);
    }

    std::vector<FieldInfo*>& out_;
};

namespace detail {

// Runs the type's field list into its TypeInfo once, at start-up.
template <class T>
struct FieldRegistrar {
    FieldRegistrar() {
        TypeInfo& info = T::StaticType();
        if (!info.fields.empty())
            return;
        FieldList list(info.fields);
        T::PlDeclareFields(list);
    }
};

template <class T>
const RecordInfo& RecordOf() {
    // Kept for the program's life, like type records.
    static const RecordInfo& info = *[] {
        auto* r = new RecordInfo();
        r->name = T::PlRecordName();
        FieldList list(r->fields);
        T::PlDeclareRecordFields(list);
        return r;
    }();
    return info;
}

// "A, B = 3, C" -> {"A", "B", "C"}
std::vector<std::string> SplitEnumNames(std::string_view text);

template <class E>
EnumInfo MakeEnumInfo(const char* name, const char* text, std::initializer_list<E> values) {
    EnumInfo info;
    info.name = name;
    info.names = SplitEnumNames(text);
    for (E v : values)
        info.values.push_back(static_cast<std::int64_t>(v));
    info.size = static_cast<std::uint8_t>(sizeof(E));
    info.isSigned = std::is_signed_v<std::underlying_type_t<E>>;
    return info;
}

}  // namespace detail
}  // namespace engine

// One field of a PL_FIELDS or PL_RECORD list: the member's name is its key in content files. An
// optional second argument says how to read it: engine::FieldAs::LayerMask for a std::uint32_t
// (or int32) mask written as a list of layer names (std::uint32_t members are always masks),
// engine::FieldAs::Color for a Color.
#define PL_FIELD(member, ...) f.Add<PlSelf, &PlSelf::member>(#member __VA_OPT__(, ) __VA_ARGS__)
// A field kept in a member of another name (one read and written through accessors).
#define PL_FIELD_NAMED(member, name, ...) \
    f.Add<PlSelf, &PlSelf::member>(name __VA_OPT__(, ) __VA_ARGS__)

// Fields of a component or asset type (one that has PL_COMPONENT or PL_ASSET). Leaves the
// following members private, as PL_COMPONENT does.
#define PL_FIELDS(Type, ...)                              \
public:                                                   \
    static void PlDeclareFields(::engine::FieldList& f) { \
        using PlSelf = Type;                              \
        (void)f;                                          \
        __VA_ARGS__;                                      \
    }                                                     \
                                                          \
private:                                                  \
    static inline const ::engine::detail::FieldRegistrar<Type> pl_field_registrar_{};

// Fields of a plain record (a struct held by value in a field). Leaves the following members
// public.
#define PL_RECORD(Type, ...)                                    \
public:                                                         \
    static const char* PlRecordName() {                         \
        return #Type;                                           \
    }                                                           \
    static void PlDeclareRecordFields(::engine::FieldList& f) { \
        using PlSelf = Type;                                    \
        (void)f;                                                \
        __VA_ARGS__;                                            \
    }

// Names of an enum's values, after the enum in the same namespace: PL_ENUM(NPCType, None, Player).
// Content may give a value by name or by number.
#define PL_ENUM(Enum, ...)                                                            \
    [[maybe_unused]] inline const ::engine::EnumInfo& PlEnumInfo(Enum*) {             \
        using enum Enum;                                                              \
        static const ::engine::EnumInfo info =                                        \
            ::engine::detail::MakeEnumInfo<Enum>(#Enum, #__VA_ARGS__, {__VA_ARGS__}); \
        return info;                                                                  \
    }

// The same for an enum declared inside a class; put it in that class's body.
#define PL_NESTED_ENUM(Enum, ...)                                                     \
    friend const ::engine::EnumInfo& PlEnumInfo(Enum*) {                              \
        using enum Enum;                                                              \
        static const ::engine::EnumInfo info =                                        \
            ::engine::detail::MakeEnumInfo<Enum>(#Enum, #__VA_ARGS__, {__VA_ARGS__}); \
        return info;                                                                  \
    }
