/*
 * Builds one Material from the authored fields on first request and hands out that same instance
 * afterwards, so later edits to the fields no longer reach it.
 */
#include "engine/render/material_asset.h"

namespace engine {

PL_REGISTER_ASSET(MaterialAsset);

const std::shared_ptr<Material>& MaterialAsset::material() {
    if (material_)
        return material_;
    material_ = std::make_shared<Material>(shader);
    material_->name = name();
    // Written before the lists because a later write to the same id replaces an earlier one; by
    // the same rule a texture entry beats a colour of that name.
    material_->SetColor(Material::kColor, color);
    for (const MaterialColorEntry& e : colors)
        material_->SetColor(e.name, e.value);
    for (const MaterialVectorEntry& e : vectors)
        material_->SetVector(e.name, e.value);
    for (const MaterialFloatEntry& e : floats)
        material_->SetFloat(e.name, e.value);
    for (const MaterialTextureEntry& e : textures)
        material_->SetTexture(e.name, e.texture);
    return material_;
}

std::vector<std::shared_ptr<Material>> MaterialsOf(const std::vector<Ref<MaterialAsset>>& assets) {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(assets.size());
    for (const Ref<MaterialAsset>& a : assets)
        out.push_back(a ? a->material() : nullptr);
    return out;
}

}  // namespace engine
