/*
 * Tallies what a frame would draw without drawing it. RenderFrame first takes totals from the
 * world's lists, then goes through each camera view and counts by renderer kind, and last reads
 * the fog and sky settings. The result is built in a local summary and replaces the stored one at
 * the end.
 */
#include "engine/render/null_backend.h"

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/utf8.h"

namespace engine {

void NullBackend::RenderFrame(RenderWorld& world) {
    FrameSummary s;
    s.frame = world.engine().frameCount();
    s.cameras = static_cast<int>(world.views().size());
    s.renderers = static_cast<int>(world.renderers().size());
    s.particleSystems = static_cast<int>(world.particleSystems().size());
    for (const ParticleSystem* p : world.particleSystems())
        s.particlesAlive += p->particleCount();
    s.lights = static_cast<int>(world.lights().size());
    s.hasSun = world.sun() != nullptr;

    for (const CameraView& view : world.views()) {
        s.visibleRenderers += static_cast<int>(view.renderers.size());
        // With 10 listed renderers and two views seeing 7 and 4, visible comes to 11 and culled to
        // 3 + 6 = 9.
        s.culledRenderers += s.renderers - static_cast<int>(view.renderers.size());
        s.visibleParticleSystems += static_cast<int>(view.particleSystems.size());
        s.drawCalls += static_cast<int>(view.particleSystems.size());
        // Walk each renderer the way a drawing backend would: mesh, submeshes, materials.
        for (Renderer* r : view.renderers) {
            switch (r->kind()) {
                case RendererKind::Mesh: {
                    ++s.meshRenderers;
                    // A renderer without a mesh still counts as a visible mesh renderer but adds
                    // no triangles or draw calls.
                    if (const Mesh* m = static_cast<const MeshRenderer*>(r)->mesh()) {
                        s.triangles += m->triangleCount();
                        s.drawCalls += static_cast<int>(m->submeshCount());
                    }
                    break;
                }
                case RendererKind::SkinnedMesh: {
                    ++s.skinnedRenderers;
                    // The cast is unchecked and relies on kind() matching the concrete class.
                    const auto* sk = static_cast<const SkinnedMeshRenderer*>(r);
                    for (const SkinnedMeshPart& part : sk->parts) {
                        if (!part.mesh)
                            continue;
                        s.triangles += part.mesh->triangleCount();
                        ++s.drawCalls;
                    }
                    break;
                }
                case RendererKind::Text: {
                    ++s.textLabels;
                    ++s.drawCalls;
                    const auto* label = static_cast<const TextMesh*>(r);
                    // Each line after the first costs one line break: "AB" over "C" is 4 code
                    // points on 2 lines, so 3 glyphs.
                    s.glyphs += utf8::CountCodePoints(label->text) -
                                static_cast<std::size_t>(label->lineCount() - 1);
                    break;
                }
            }
        }
    }

    const RenderSettings& settings = world.engine().Extension<RenderSettings>();
    s.fog = settings.fog;
    s.fogColor = settings.fogColor;
    // Without a skybox, hasSkybox and skyTint keep their defaults.
    if (settings.skybox) {
        s.hasSkybox = true;
        s.skyTint = settings.skybox->GetColor(Material::kTintColor);
    }
    last_ = s;
    ++frames_;
}

}  // namespace engine
