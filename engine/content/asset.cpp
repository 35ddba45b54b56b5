/*
 * Keeps the table from which data assets are made by type: RegisterAssetFactory fills it and
 * Asset::Create searches it by TypeInfo address.
 */
#include "engine/content/asset.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

// A function-local static is built on first use, so registrations that run during static
// initialisation find it ready whatever the order of source files.
std::vector<std::pair<const TypeInfo*, Asset* (*)()>>& Factories() {
    static std::vector<std::pair<const TypeInfo*, Asset* (*)()>> all;
    return all;
}

}  // namespace

namespace detail {
void RegisterAssetFactory(const TypeInfo* type, Asset* (*create)()) {
    for (auto& [t, fn] : Factories())
        if (t == type) {
            fn = create;
            return;
        }
    Factories().emplace_back(type, create);
}
}  // namespace detail

TypeInfo& Asset::StaticType() {
    static TypeInfo& info = TypeInfo::Register([] {
        auto* t = new TypeInfo();
        t->name = "Asset";
        return t;
    }());
    return info;
}

Asset::~Asset() = default;

Asset* Asset::Create(const TypeInfo& type) {
    for (const auto& [t, fn] : Factories())
        if (t == &type)
            return fn();
    return nullptr;
}

}  // namespace engine
