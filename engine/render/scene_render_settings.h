#pragma once
// The authored look of a scene: put one on an object of the scene file and its values are copied
// into the engine's RenderSettings when it is created. Later changes by code (a level's fog
// colour) go to RenderSettings directly; this component is not read again.
//
//   { "type": "engine.SceneRenderSettings", "fields": {
//       "fog": true, "fogColor": "#9AD8F0", "fogMode": "Linear",
//       "fogStartDistance": 40, "fogEndDistance": 160,
//       "ambientLight": [0.45, 0.47, 0.52], "skybox": "asset:materials/sky.json" } }
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/render/material_asset.h"
#include "engine/render/render_settings.h"

namespace engine {

class SceneRenderSettings : public Component {
    PL_COMPONENT(SceneRenderSettings, Component, "engine.SceneRenderSettings")
    PL_FIELDS(SceneRenderSettings, PL_FIELD(fog), PL_FIELD(fogColor, FieldAs::Color),
              PL_FIELD(fogMode), PL_FIELD(fogDensity), PL_FIELD(fogStartDistance),
              PL_FIELD(fogEndDistance), PL_FIELD(ambientLight, FieldAs::Color), PL_FIELD(skybox))
public:
    // The same defaults as RenderSettings, so an entry changes only what it lists.
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    Ref<MaterialAsset> skybox;

    // Copies the values into the settings of this component's engine.
    void Apply();

protected:
    void OnCreate() override { Apply(); }
};

}  // namespace engine
