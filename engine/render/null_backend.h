#pragma once
// The headless backend: walks what each camera sees as a drawing backend would, draws nothing,
// and keeps a summary of the last frame for tests and headless runs.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/render_backend.h"

namespace engine {

struct FrameSummary {
    std::uint64_t frame = 0;  // engine frame count when rendered
    int cameras = 0;
    int renderers = 0;         // enabled and active
    int visibleRenderers = 0;  // summed over cameras
    int culledRenderers = 0;   // listed but not seen, summed over cameras
    int drawCalls = 0;         // one per submesh, part, label or particle system seen
    std::uint64_t triangles = 0;
    int meshRenderers = 0;  // of the visible ones, by kind
    int skinnedRenderers = 0;
    int textLabels = 0;
    std::uint64_t glyphs = 0;  // code points of visible labels, line breaks excluded
    int particleSystems = 0;   // enabled and active
    int particlesAlive = 0;    // in all of them
    int visibleParticleSystems = 0;
    int lights = 0;
    bool hasSun = false;
    bool fog = false;
    Color fogColor{0.0f};
    bool hasSkybox = false;
    Color skyTint{0.0f};  // the sky material's "_TintColor"
};

class NullBackend final : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void RenderFrame(RenderWorld& world) override;
    const FrameSummary& lastFrame() const { return last_; }
    std::uint64_t framesRendered() const { return frames_; }

private:
    FrameSummary last_;
    std::uint64_t frames_ = 0;
};

}  // namespace engine
