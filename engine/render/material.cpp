/*
 * Keeps one table of property names shared by all materials and, in each material, an unsorted
 * list of properties keyed by id. Setters go through Write, which finds or adds the entry and
 * bumps the version; getters scan the list and give zero or an empty string when the id is missing
 * or has another type.
 */
#include "engine/render/material.h"

namespace engine {
namespace {

// An id is a position in this table, so names are only appended; the first new one gets 4.
std::vector<std::string>& Names() {
    // The fixed ids of Material::kColor and friends are their positions here.
    static std::vector<std::string> names{"_Color", "_TintColor", "_PlanePosition", "_MainTex"};
    return names;
}

// Static, so getters that return a reference have something to refer to on a miss.
const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

}  // namespace

// version_ is not copied: the new material counts from 0.
Material::Material(const Material& o)
    : Object(o), name(o.name), shader(o.shader), properties_(o.properties_) {}

int Material::FindID(std::string_view name) {
    const auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

int Material::PropertyToID(std::string_view name) {
    if (name.empty())
        return -1;
    int id = FindID(name);
    if (id >= 0)
        return id;
    Names().emplace_back(name);
    return static_cast<int>(Names().size() - 1);
}

const std::string& Material::PropertyName(int id) {
    const auto& names = Names();
    if (id < 0 || static_cast<std::size_t>(id) >= names.size())
        return EmptyString();
    // The reference holds only until PropertyToID adds a name, since growth can move the strings.
    return names[static_cast<std::size_t>(id)];
}

const MaterialProperty* Material::Find(int id) const {
    if (id < 0)
        return nullptr;
    for (const MaterialProperty& p : properties_)
        if (p.id == id)
            return &p;
    return nullptr;
}

MaterialProperty* Material::Find(int id) {
    return const_cast<MaterialProperty*>(static_cast<const Material*>(this)->Find(id));
}

MaterialProperty& Material::Write(int id, MaterialPropertyType type) {
    MaterialProperty* p = Find(id);
    if (!p) {
        properties_.push_back({});
        p = &properties_.back();
        p->id = id;
    }
    p->type = type;
    ++version_;
    return *p;
}

void Material::Set(int id, MaterialPropertyType type, const Vector4& v) {
    if (id < 0)
        return;
    MaterialProperty& p = Write(id, type);
    p.value = v;
    // Drops the name left over if this entry was a texture before.
    p.texture.clear();
}

Vector4 Material::Get(int id, MaterialPropertyType type) const {
    const MaterialProperty* p = Find(id);
    return p && p->type == type ? p->value : Vector4(0.0f);
}

void Material::SetTexture(int id, std::string_view texture) {
    if (id < 0)
        return;
    MaterialProperty& p = Write(id, MaterialPropertyType::Texture);
    p.value = Vector4(0.0f);
    p.texture.assign(texture);
}

const std::string& Material::GetTexture(int id) const {
    const MaterialProperty* p = Find(id);
    return p && p->type == MaterialPropertyType::Texture ? p->texture : EmptyString();
}

bool Material::RemoveProperty(int id) {
    for (auto it = properties_.begin(); it != properties_.end(); ++it) {
        if (it->id == id) {
            properties_.erase(it);
            // Only a real removal counts as a change.
            ++version_;
            return true;
        }
    }
    return false;
}

void Material::CopyPropertiesFrom(const Material& other) {
    if (&other == this)
        return;
    shader = other.shader;
    properties_ = other.properties_;
    // Bumped rather than taken from other, so this material's own count moves on; its name stays.
    ++version_;
}

}  // namespace engine
