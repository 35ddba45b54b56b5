#pragma once
// What draws a frame. The render world prepares each frame (particles stepped, renderers culled
// per camera) and hands itself to the backend in the engine's render step.
namespace engine {

class RenderWorld;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual void RenderFrame(RenderWorld& world) = 0;
};

}  // namespace engine
