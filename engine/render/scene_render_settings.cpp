/*
 * Copies a component's authored fog, ambient light and skybox into the RenderSettings shared by
 * its whole engine.
 */
#include "engine/render/scene_render_settings.h"

#include "engine/core/game_object.h"

namespace engine {

PL_REGISTER_COMPONENT(SceneRenderSettings);

void SceneRenderSettings::Apply() {
    GameObject* go = gameObject();
    if (!go || !go->engine())
        return;
    RenderSettings& rs = go->engine()->Extension<RenderSettings>();
    rs.fog = fog;
    rs.fogColor = fogColor;
    rs.fogMode = fogMode;
    rs.fogDensity = fogDensity;
    rs.fogStartDistance = fogStartDistance;
    rs.fogEndDistance = fogEndDistance;
    rs.ambientLight = ambientLight;
    // Without an authored skybox the current one stays, whereas the values above overwrite even
    // when left at their defaults.
    if (skybox)
        rs.skybox = skybox->material();
}

}  // namespace engine
