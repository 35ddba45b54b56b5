#pragma once
// Internal: turns the JSON of one content file into objects outside the scene. Included only by
// the content module's sources (it brings in nlohmann/json).
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/content/load_error.h"
#include "engine/core/game_object.h"

namespace engine {
class Engine;
class AssetDatabase;
}  // namespace engine

namespace engine::detail {

class FileBuilder {
public:
    enum class Kind { None, Scene, Template, Asset };
    static constexpr int kMaxObjectDepth = 64;

    FileBuilder(Engine& engine, AssetDatabase& assets, std::string file);

    bool Parse(std::string_view text);
    Kind kind() const { return kind_; }
    // Roots to build: the scene's objects, or 1 for a template.
    std::size_t rootCount() const;
    bool BuildRoot(std::size_t index);
    bool BuildAsset();
    // Points every "@id" reference at its target; the last step of a build.
    bool Resolve();

    LoadError error;
    std::vector<std::unique_ptr<GameObject>> roots;
    std::unique_ptr<Asset> asset;

private:
    using Json = nlohmann::json;

    struct Target {
        GameObject* object = nullptr;
        Component* component = nullptr;
    };
    struct PendingRef {
        ObjectId* slot;
        const ValueType* type;
        std::string id;
        std::string object;
        std::string field;
    };
    // A built component whose authored values are asked after the references resolve.
    struct PendingCheck {
        Component* component;
        std::string object;
        std::string type;
    };

    bool Fail(std::string message);
    std::string ObjectPath() const;

    std::unique_ptr<GameObject> BuildObject(const Json& j, int depth);
    bool ApplyObjectKeys(const Json& j, GameObject& go);
    bool ReadTransform(const Json& j, Transform& t);
    bool BuildComponent(const Json& j, GameObject& go, std::size_t index);
    bool ReadFields(const Json& j, const TypeInfo& type, Object& owner);
    // One field's value by its kind; each step fails with the place and what was expected.
    bool ReadValue(const Json& v, const ValueType& type, void* dst);
    bool ReadScalar(const Json& v, FieldKind kind, void* dst);
    bool ReadEnum(const Json& v, const EnumInfo& info, void* dst);
    bool ReadNumbers(const Json& v, FieldKind kind, void* dst);
    bool ReadLayerMask(const Json& v, void* dst);
    bool ReadRecord(const Json& v, const RecordInfo& rec, void* dst);
    bool ReadList(const Json& v, const ValueType& type, void* dst);
    bool Expected(const Json& v, const std::string& what);
    bool BadArray(const Json& v, const std::string& what, bool wholeNumbers);
    bool ReadRef(const Json& v, const ValueType& type, ObjectId* slot);
    bool ReadAssetRef(std::string_view path, const ValueType& type, ObjectId* slot);
    bool RegisterId(const Json& j, Target target);

    Engine& engine_;
    AssetDatabase& assets_;
    std::string file_;
    Json doc_;
    Kind kind_ = Kind::None;
    const Json* body_ = nullptr;  // the "scene" array, "template" object or "asset" object

    std::vector<std::string> path_;  // names from the root to the object being built
    std::string field_;              // field being read, for messages
    std::unordered_map<std::string, Target> ids_;
    std::vector<PendingRef> pending_;
    std::vector<PendingCheck> checks_;
};

}  // namespace engine::detail
