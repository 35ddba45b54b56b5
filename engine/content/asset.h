#pragma once
// Data assets: authored, read-only objects loaded from content files (level chunks, unit
// definitions, settings). Each type has a TypeInfo like a component, so content names it and
// PL_FIELDS declares its fields:
//
//   class LevelDataSO : public engine::Asset {
//       PL_ASSET(LevelDataSO, engine::Asset, "Corvane.Game.LevelManagement.LevelDataSO")
//       PL_FIELDS(LevelDataSO, PL_FIELD(trLevelChunkPrefab))
//   public:
//       engine::Ref<engine::Transform> trLevelChunkPrefab;
//   };
//   PL_REGISTER_ASSET(LevelDataSO);  // in the .cpp
//
// The AssetDatabase owns every loaded asset; components keep them through Ref<T>.
#include <string>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

class Asset;

namespace detail {
template <class T>
Asset* CreateAssetOf() {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        return new T();
    else
        return nullptr;
}
// Asset types are made through this table: TypeInfo::create makes components only.
void RegisterAssetFactory(const TypeInfo* type, Asset* (*create)());
}  // namespace detail

class Asset : public Object {
public:
    Asset() = default;
    ~Asset() override;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    static TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }

    // The file's stem ("Level01" for "levels/Level01.json"), and its path in the content folder.
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    void SetName(std::string name) { name_ = std::move(name); }
    void SetPath(std::string path) { path_ = std::move(path); }

    // A new asset of a registered asset type; null for other or abstract types.
    static Asset* Create(const TypeInfo& type);

private:
    std::string name_;
    std::string path_;
};

}  // namespace engine

// Declares the type record of a data asset class; put it first in the class body.
#define PL_ASSET(Type, BaseType, QualifiedName)                                                \
public:                                                                                        \
    using Super = BaseType;                                                                    \
    static ::engine::TypeInfo& StaticType() {                                                  \
        static ::engine::TypeInfo& info = ::engine::TypeInfo::Register([] {                    \
            auto* t = new ::engine::TypeInfo();                                                \
            t->name = QualifiedName;                                                           \
            t->base = &BaseType::StaticType();                                                 \
            ::engine::detail::RegisterAssetFactory(t, &::engine::detail::CreateAssetOf<Type>); \
            return t;                                                                          \
        }());                                                                                  \
        return info;                                                                           \
    }                                                                                          \
    const ::engine::TypeInfo& GetType() const override {                                       \
        return StaticType();                                                                   \
    }                                                                                          \
                                                                                               \
private:

// Registers an asset type by name at start-up; once per type in its source file.
#define PL_REGISTER_ASSET(Type) \
    static const bool pl_registered_asset_##Type [[maybe_unused]] = (Type::StaticType(), true)
