#pragma once
// Materials: a shader name plus named colour, vector, float and texture properties. Materials are
// shared resources (std::shared_ptr<Material>); a renderer makes its own copy the first time it
// is asked for a writable one (Renderer::material), so shared ones change only when written on
// purpose (Renderer::sharedMaterial).
//
// Property names map to small integer ids once (PropertyToID); the ids of the names the game uses
// are fixed constants, so hot paths never look a name up.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

enum class MaterialPropertyType : std::uint8_t { Color, Vector, Float, Texture };

struct MaterialProperty {
    int id = -1;
    MaterialPropertyType type = MaterialPropertyType::Color;
    Vector4 value{0.0f};  // colour, vector, or the float in x
    std::string texture;  // texture asset name, for Texture properties
};

class Material final : public Object {
public:
    // Fixed ids of the well-known properties.
    static constexpr int kColor = 0;          // "_Color", the main colour
    static constexpr int kTintColor = 1;      // "_TintColor"
    static constexpr int kPlanePosition = 2;  // "_PlanePosition"
    static constexpr int kMainTex = 3;        // "_MainTex"

    Material() = default;
    explicit Material(std::string shader) : shader(std::move(shader)) {}
    // A copy is a new material (own id) with the same shader and properties.
    Material(const Material& o);
    Material& operator=(const Material&) = delete;

    // The id of a property name, made on first use; -1 for an empty name.
    static int PropertyToID(std::string_view name);
    // The name of an id; empty for an unknown id.
    static const std::string& PropertyName(int id);

    // Setting a property of the other kind under the same name replaces it.
    void SetColor(int id, const Color& c) { Set(id, MaterialPropertyType::Color, c); }
    void SetColor(std::string_view name, const Color& c) { SetColor(PropertyToID(name), c); }
    void SetVector(int id, const Vector4& v) { Set(id, MaterialPropertyType::Vector, v); }
    void SetVector(std::string_view name, const Vector4& v) { SetVector(PropertyToID(name), v); }
    void SetFloat(int id, float f) { Set(id, MaterialPropertyType::Float, Vector4(f, 0, 0, 0)); }
    void SetFloat(std::string_view name, float f) { SetFloat(PropertyToID(name), f); }
    void SetTexture(int id, std::string_view texture);
    void SetTexture(std::string_view name, std::string_view texture) {
        SetTexture(PropertyToID(name), texture);
    }

    // A missing property (or one of another kind) reads as zero / empty.
    Color GetColor(int id) const { return Get(id, MaterialPropertyType::Color); }
    Color GetColor(std::string_view name) const { return GetColor(FindID(name)); }
    Vector4 GetVector(int id) const { return Get(id, MaterialPropertyType::Vector); }
    Vector4 GetVector(std::string_view name) const { return GetVector(FindID(name)); }
    float GetFloat(int id) const { return Get(id, MaterialPropertyType::Float).x; }
    float GetFloat(std::string_view name) const { return GetFloat(FindID(name)); }
    const std::string& GetTexture(int id) const;
    const std::string& GetTexture(std::string_view name) const { return GetTexture(FindID(name)); }

    bool HasProperty(int id) const { return Find(id) != nullptr; }
    bool HasProperty(std::string_view name) const { return HasProperty(FindID(name)); }
    bool RemoveProperty(int id);

    // The main colour ("_Color").
    Color color() const { return GetColor(kColor); }
    void SetColor(const Color& c) { SetColor(kColor, c); }
    const std::string& mainTexture() const { return GetTexture(kMainTex); }

    // Replaces every property (and the shader) with those of another material.
    void CopyPropertiesFrom(const Material& other);

    std::span<const MaterialProperty> properties() const { return properties_; }
    // Bumped by every change of a property; backends compare it to skip uploads.
    std::uint32_t version() const { return version_; }

    std::string name;
    std::string shader = "Standard";

private:
    // Looks a name up without adding it: reading an unknown name must not grow the table.
    static int FindID(std::string_view name);
    const MaterialProperty* Find(int id) const;
    MaterialProperty* Find(int id);
    // The property `id` as `type`, added when missing; the value and texture are the caller's to
    // write, and the material counts as changed.
    MaterialProperty& Write(int id, MaterialPropertyType type);
    void Set(int id, MaterialPropertyType type, const Vector4& v);
    Vector4 Get(int id, MaterialPropertyType type) const;

    std::vector<MaterialProperty> properties_;
    std::uint32_t version_ = 0;
};

}  // namespace engine
