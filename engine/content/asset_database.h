#pragma once
// Loads templates (prefabs) and data assets from the content folder, each file once, and keeps
// them for the engine's lifetime: templates as GameObjects outside the scene (copy them with
// Engine::Instantiate), assets as Asset objects. One per engine: AssetDatabase::Of(engine).
//
// Paths are relative to the content folder ("templates/minion.json"). A path that is absolute or
// leads outside the folder (through "..", or a symbolic link) is refused.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/content/asset.h"
#include "engine/content/load_error.h"
#include "engine/core/engine.h"

namespace engine {

class AssetDatabase final : public EngineExtension {
public:
    explicit AssetDatabase(Engine& engine);
    ~AssetDatabase() override;
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    static AssetDatabase& Of(Engine& engine) { return engine.Extension<AssetDatabase>(); }

    // The root of a template file, loaded on first use; null on failure, with `error` filled or,
    // when it is null, the error logged.
    GameObject* LoadTemplate(std::string_view path, LoadError* error = nullptr);
    // A data asset file, loaded on first use.
    Asset* LoadAsset(std::string_view path, LoadError* error = nullptr);
    template <class T>
    T* Load(std::string_view path, LoadError* error = nullptr) {
        Asset* a = LoadAsset(path, error);
        return a && CheckType(*a, T::StaticType(), error) ? static_cast<T*>(a) : nullptr;
    }

    // Either kind: fills `tmpl` or `asset`. Files being loaded further up the chain (a cycle) are
    // refused.
    bool Load(std::string_view path, GameObject*& tmpl, Asset*& asset, LoadError& error);

    // Checks a content path: fills the key it is cached under (normalised, relative to the
    // folder) and the file's full path, or says why it is refused.
    bool ResolvePath(std::string_view path, std::string& key, std::filesystem::path& file,
                     std::string& why) const;

    // The path of the file an object was loaded from: a template's root (its object, transform
    // or one of its components) or a data asset. False for anything else.
    bool PathOf(const Object* object, std::string& path) const;

    bool IsLoaded(std::string_view path) const;
    std::size_t loadedCount() const;
    const std::filesystem::path& root() const { return root_; }

    // Reads a whole file of at most kMaxContentFileBytes; false (the reason in `why`) when it
    // cannot be read.
    static bool ReadFile(const std::filesystem::path& file, std::string& out,
                         std::string* why = nullptr);

private:
    bool CheckType(const Asset& asset, const TypeInfo& type, LoadError* error) const;

    struct Entry {
        std::unique_ptr<GameObject> tmpl;
        std::unique_ptr<Asset> asset;
        bool loading = false;
    };

    Engine& engine_;
    std::filesystem::path root_;
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, Entry> entries_;
    // Paths as written in content -> key of a loaded entry.
    std::unordered_map<std::string, std::string, StringHash, std::equal_to<>> aliases_;
    int depth_ = 0;  // nested loads in progress
};

}  // namespace engine
