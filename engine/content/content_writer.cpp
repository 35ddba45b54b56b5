/*
 * Turns a live object tree or a data asset into the JSON text of a content file. WriteTemplate
 * walks the tree twice with Pass: the first walk collects the targets of references inside the
 * tree in a shared set, and the second writes the text, giving ids to those targets alone.
 * WriteAsset needs one walk, since an asset has no tree of its own. Field values are found through
 * the registered TypeInfo lists, and Value recurses through records and lists. The first value
 * that cannot be written stops the walk, and its object path and field go into the error.
 */
#include "engine/content/content_writer.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "engine/content/asset_database.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;  // keys stay in the order written: name first

// Packs an id into one map key, index in the high half and gen in the low half: index 3 with gen 2
// becomes 0x0000000300000002. Ids that share an index but differ in gen stay apart.
std::uint64_t Key(ObjectId id) {
    return (std::uint64_t(id.index) << 32) | id.gen;
}

// "o12": built by appending, which also keeps GCC 12's -Wrestrict false alarm away.
std::string Numbered(char prefix, std::size_t n) {
    std::string s(1, prefix);
    s += std::to_string(n);
    return s;
}

// Widens an enum member of 1, 2, 4 or 8 bytes to int64 so it can be compared with
// EnumInfo::values. The sign matters: the byte 0xFF must come out as -1 for a signed enum and as
// 255 for an unsigned one.
std::int64_t ReadEnum(const void* src, const EnumInfo& info) {
    switch (info.size) {
        case 1: {
            std::uint8_t u;
            std::memcpy(&u, src, 1);
            return info.isSigned ? static_cast<std::int8_t>(u) : u;
        }
        case 2: {
            std::uint16_t u;
            std::memcpy(&u, src, 2);
            return info.isSigned ? static_cast<std::int16_t>(u) : u;
        }
        case 4: {
            std::uint32_t u;
            std::memcpy(&u, src, 4);
            // The int64 cast on the unsigned side makes the whole expression int64. Without it the
            // two sides would meet as uint32, and -1 would turn into 4294967295.
            return info.isSigned ? static_cast<std::int32_t>(u) : static_cast<std::int64_t>(u);
        }
        default: {
            std::int64_t v;
            std::memcpy(&v, src, 8);
            return v;
        }
    }
}

// One pass over a tree. The first pass only notes which objects are referenced, so the second
// gives "@id"s to those alone.
class Pass {
public:
    Pass(Engine& engine, std::unordered_set<std::uint64_t>& used, bool noting)
        : engine_(engine), used_(used), noting_(noting) {}

    std::string error;

    // Writes one object and, by recursion, its children. Keys that hold the plain value (layer 0,
    // tag "Untagged", active, enabled) are left out, so reading the file back relies on new
    // objects starting with those values.
    bool Object(const GameObject& go, Json& out) {
        const std::string outer = path_;
        path_ = outer.empty() ? go.name() : outer + "/" + go.name();
        out = Json::object();
        out["name"] = go.name();
        // A reference may have been noted under the id of the object or of its Transform, and
        // numbers_ gives both the same name, so either one earns the object its "@id".
        if (used_.count(Key(go.id())) || used_.count(Key(go.transform()->id())))
            out["@id"] = IdOf(go.id());
        const std::string& layer = engine_.layers().LayerToName(go.layer());
        // A layer without a name is written as its number, which the reader also takes.
        if (go.layer() != 0)
            out["layer"] = layer.empty() ? Json(go.layer()) : Json(layer);
        if (go.tag() != "Untagged")
            out["tag"] = go.tag();
        if (!go.activeSelf())
            out["active"] = false;
        const Transform& t = *go.transform();
        const Vector3& p = t.localPosition();
        const Quaternion& q = t.localRotation();
        const Vector3& s = t.localScale();
        // The JSON library makes an object from a braced list whose items are all pairs starting
        // with a string, and an array from the inner lists of numbers.
        out["transform"] = {{"position", {p.x, p.y, p.z}},
                            {"rotation", {q.x, q.y, q.z, q.w}},
                            {"scale", {s.x, s.y, s.z}}};
        Json comps = Json::array();
        for (const auto& c : go.components()) {
            Json jc = Json::object();
            const TypeInfo& type = c->GetType();
            jc["type"] = type.name;
            if (used_.count(Key(c->id())))
                jc["@id"] = IdOf(c->id());
            if (!c->enabled())
                jc["enabled"] = false;
            Json fields = Json::object();
            // The field accessors take the owner as an untyped pointer that must be the Object
            // base, so the component is converted first. The engine:: prefix is needed because the
            // method Object hides the type's name here.
            if (!Fields(type, static_cast<const engine::Object*>(c.get()), fields))
                return false;
            if (!fields.empty())
                jc["fields"] = std::move(fields);
            comps.push_back(std::move(jc));
        }
        if (!comps.empty())
            out["components"] = std::move(comps);
        Json children = Json::array();
        for (const auto& ch : go.children()) {
            Json jch;
            if (!Object(*ch, jch))
                return false;
            children.push_back(std::move(jch));
        }
        if (!children.empty())
            out["children"] = std::move(children);
        // Restored on success only. On failure the message has already been put together from
        // path_, and the walk ends.
        path_ = outer;
        return true;
    }

    // Writes the registered fields of a type and its bases into out. A name that appears in both
    // base and derived type keeps the base's place but ends with the derived value, the same field
    // FindField picks when reading.
    bool Fields(const TypeInfo& type, const engine::Object* owner, Json& out) {
        // Bases first, so a file reads in declaration order.
        if (type.base && !Fields(*type.base, owner, out))
            return false;
        for (const FieldInfo* f : type.fields) {
            field_ = type.name + "." + f->name;
            if (!Value(*f->type, f->address(const_cast<engine::Object*>(owner)), out[f->name]))
                return false;
        }
        return true;
    }

    // Must run before Object when references inside the tree are to become "@id"s. Without it, as
    // in WriteAsset, numbers_ is empty and a reference can only be null or an asset path.
    void SetTree(const GameObject& root) { Collect(root); }

private:
    // Numbers every object and component in tree order, so ids do not depend on the run.
    void Collect(const GameObject& go) {
        // The count of entries so far serves as the number, and an object takes up two entries,
        // its own and its Transform's. A root with two components gives o0, c2 and c3, and the
        // first child is o4: unique, though with gaps.
        const std::string objectId = Numbered('o', numbers_.size());
        numbers_.emplace(Key(go.id()), objectId);
        numbers_.emplace(Key(go.transform()->id()), objectId);
        for (const auto& c : go.components())
            numbers_.emplace(Key(c->id()), Numbered('c', numbers_.size()));
        for (const auto& ch : go.children())
            Collect(*ch);
    }

    // Throws when the id was not collected, so callers ask only for ids from the tree given to
    // SetTree.
    const std::string& IdOf(ObjectId id) const { return numbers_.at(Key(id)); }

    // Builds the message from the current path_ and field_, for example "Level/Door:
    // Game.Mover.hits[2]: ...", so it has to be called before either is restored.
    bool Fail(const std::string& message) {
        error = (path_.empty() ? std::string() : path_ + ": ") + field_ + ": " + message;
        return false;
    }

    // Tries null, then the tree, then the asset database. The tree goes first so that a target
    // inside it is written as an "@id" even if the database also knows a path for it.
    bool Ref(const ValueType& type, ObjectId id, Json& out) {
        engine::Object* target = engine::Object::Resolve(id);
        // An id that no longer resolves to a live object is written as null, like an empty
        // reference.
        if (!target) {
            out = nullptr;
            return true;
        }
        if (numbers_.count(Key(id))) {
            // Objects are named by their GameObject; a Transform reads as its object.
            ObjectId named = id;
            if (type.kind == FieldKind::TransformRef)
                named = static_cast<Transform*>(target)->gameObject()->id();
            // By the second pass the set is complete, so only the first one adds to it. An object
            // can be written before the field that refers to it is met, which is why one pass is
            // not enough.
            if (noting_)
                used_.insert(Key(named));
            out = "@" + IdOf(named);
            return true;
        }
        std::string path;
        if (AssetDatabase::Of(engine_).PathOf(target, path)) {
            out = "asset:" + path;
            return true;
        }
        return Fail(
            "refers to an object outside this tree that is not a loaded template or "
            "asset");
    }

    // Writes the value at src by its registered kind. src must point at a member of just the C++
    // type the kind stands for, as the casts are unchecked.
    bool Value(const ValueType& type, const void* src, Json& out) {
        switch (type.kind) {
            case FieldKind::Bool:
                out = *static_cast<const bool*>(src);
                return true;
            case FieldKind::Int32:
                out = *static_cast<const std::int32_t*>(src);
                return true;
            case FieldKind::Float:
                out = *static_cast<const float*>(src);
                return true;
            case FieldKind::Double:
                out = *static_cast<const double*>(src);
                return true;
            case FieldKind::String:
                out = *static_cast<const std::string*>(src);
                return true;
            case FieldKind::Enum: {
                const EnumInfo& info = type.enumInfo();
                std::int64_t v = ReadEnum(src, info);
                // The first match wins, so of two names with one value the earlier in the list is
                // written. A value without a name is written as a number.
                for (std::size_t i = 0; i < info.values.size(); ++i)
                    if (info.values[i] == v) {
                        out = info.names[i];
                        return true;
                    }
                out = v;
                return true;
            }
            case FieldKind::Vector2: {
                const auto& v = *static_cast<const Vector2*>(src);
                out = {v.x, v.y};
                return true;
            }
            case FieldKind::Vector3: {
                const auto& v = *static_cast<const Vector3*>(src);
                out = {v.x, v.y, v.z};
                return true;
            }
            case FieldKind::Vector4:
            case FieldKind::Color: {
                const auto& v = *static_cast<const Vector4*>(src);
                out = {v.x, v.y, v.z, v.w};
                return true;
            }
            case FieldKind::Color32: {
                const auto& c = *static_cast<const glm::u8vec4*>(src);
                out = {c.r, c.g, c.b, c.a};
                return true;
            }
            case FieldKind::Quaternion: {
                const auto& q = *static_cast<const Quaternion*>(src);
                out = {q.x, q.y, q.z, q.w};
                return true;
            }
            case FieldKind::LayerMask: {
                std::uint32_t mask;
                std::memcpy(&mask, src, sizeof mask);
                out = Json::array();
                // Layers are written by name in rising order: mask 5 has bits 0 and 2 set and
                // gives the names of layers 0 and 2. A set bit without a name is an error, because
                // the reader takes names only.
                for (int layer = 0; layer < 32; ++layer) {
                    if (!(mask & (1u << layer)))
                        continue;
                    const std::string& name = engine_.layers().LayerToName(layer);
                    if (name.empty())
                        return Fail("the mask holds layer " + std::to_string(layer) +
                                    ", which has no name");
                    out.push_back(name);
                }
                return true;
            }
            case FieldKind::GameObjectRef:
            case FieldKind::TransformRef:
            case FieldKind::ComponentRef:
            case FieldKind::AssetRef:
                return Ref(type, *type.refSlot(const_cast<void*>(src)), out);
            case FieldKind::Record: {
                out = Json::object();
                // field_ grows while members are written and is put back afterwards, so a later
                // message does not carry the name of an earlier member.
                const std::string keep = field_;
                for (const FieldInfo* f : type.record().fields) {
                    field_ = keep + "." + f->name;
                    if (!Value(*f->type, f->address(const_cast<void*>(src)), out[f->name]))
                        return false;
                }
                field_ = keep;
                return true;
            }
            case FieldKind::List: {
                out = Json::array();
                const std::string keep = field_;
                const std::size_t n = type.size(src);
                for (std::size_t i = 0; i < n; ++i) {
                    field_ = keep + "[" + std::to_string(i) + "]";
                    Json item;
                    if (!Value(*type.element, type.at(const_cast<void*>(src), i), item))
                        return false;
                    out.push_back(std::move(item));
                }
                field_ = keep;
                return true;
            }
        }
        // Reached only by a kind that has no case above. A new FieldKind needs a case here and in
        // FileBuilder::ReadValue.
        return Fail("unsupported field");
    }

    Engine& engine_;
    std::unordered_set<std::uint64_t>& used_;
    // Filled afresh by each pass. Both passes agree on the names because they walk the same tree
    // in the same order, so the tree must not change between them.
    std::unordered_map<std::uint64_t, std::string> numbers_;
    bool noting_;
    std::string path_;
    std::string field_;
};

// Indents by two spaces, keeps non-ASCII characters as they are instead of escaping them, and ends
// the text with a newline.
std::string Dump(const Json& j) {
    // Strings that are not UTF-8 are written with replacement characters rather than refused.
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

// Sets out only on success and error only on failure.
bool ContentWriter::WriteTemplate(const GameObject& root, std::string& out,
                                  std::string& error) const {
    std::unordered_set<std::uint64_t> used;
    Json body;
    // Object starts by resetting body, so the second round replaces what the first one wrote. Only
    // used carries over from one round to the next.
    for (bool noting : {true, false}) {
        Pass pass(engine_, used, noting);
        pass.SetTree(root);
        if (!pass.Object(root, body)) {
            error = pass.error;
            return false;
        }
    }
    out = Dump(Json{{"template", std::move(body)}});
    return true;
}

bool ContentWriter::WriteAsset(const Asset& asset, std::string& out, std::string& error) const {
    std::unordered_set<std::uint64_t> used;
    // Noting is off and SetTree is not called: an asset file has no objects that could carry an
    // "@id".
    Pass pass(engine_, used, false);
    Json fields = Json::object();
    if (!pass.Fields(asset.GetType(), &asset, fields)) {
        error = asset.name() + ": " + pass.error;
        return false;
    }
    Json body{{"type", asset.GetType().name}, {"name", asset.name()}};
    if (!fields.empty())
        body["fields"] = std::move(fields);
    out = Dump(Json{{"asset", std::move(body)}});
    return true;
}

}  // namespace engine
