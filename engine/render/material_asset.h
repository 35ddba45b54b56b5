#pragma once
// A material as a content file, so renderers, particle systems and scene settings can share one
// by "asset:materials/road.json":
//
//   { "asset": { "type": "engine.Material", "fields": {
//       "shader": "Standard", "color": "#24CCFF",
//       "colors": [ { "name": "_TintColor", "value": [1, 1, 1, 1] } ],
//       "vectors": [ { "name": "_PlanePosition", "value": [0, 0.02, 0, 0] } ],
//       "floats": [ { "name": "_Glossiness", "value": 0.2 } ] } } }
//
// The asset is the authored description; material() is the one shared Material made from it, so
// writing a property through it (a level's theme colour) changes every renderer that uses the
// file, as writing a shared material does.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

struct MaterialColorEntry {
    PL_RECORD(MaterialColorEntry, PL_FIELD(name), PL_FIELD(value, FieldAs::Color))
    std::string name;
    Color value{1.0f};
};

struct MaterialVectorEntry {
    PL_RECORD(MaterialVectorEntry, PL_FIELD(name), PL_FIELD(value))
    std::string name;
    Vector4 value{0.0f};
};

struct MaterialFloatEntry {
    PL_RECORD(MaterialFloatEntry, PL_FIELD(name), PL_FIELD(value))
    std::string name;
    float value = 0.0f;
};

struct MaterialTextureEntry {
    PL_RECORD(MaterialTextureEntry, PL_FIELD(name), PL_FIELD(texture))
    std::string name;
    std::string texture;
};

class MaterialAsset : public Asset {
    PL_ASSET(MaterialAsset, Asset, "engine.Material")
    PL_FIELDS(MaterialAsset, PL_FIELD(shader), PL_FIELD(color, FieldAs::Color), PL_FIELD(colors),
              PL_FIELD(vectors), PL_FIELD(floats), PL_FIELD(textures))
public:
    std::string shader = "Standard";
    Color color{1.0f};  // "_Color"; an entry of `colors` with that name wins
    std::vector<MaterialColorEntry> colors;
    std::vector<MaterialVectorEntry> vectors;
    std::vector<MaterialFloatEntry> floats;
    std::vector<MaterialTextureEntry> textures;

    // The shared material, made from the fields on first use (content sets the fields before
    // anything asks).
    const std::shared_ptr<Material>& material();

private:
    std::shared_ptr<Material> material_;
};

// The shared materials of a list of assets, in order; an empty reference gives an empty slot.
std::vector<std::shared_ptr<Material>> MaterialsOf(const std::vector<Ref<MaterialAsset>>& assets);

}  // namespace engine
