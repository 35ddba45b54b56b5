#pragma once
// The OpenGL 3.3 core backend (its shaders also build as GLES 3.0): lit meshes with one
// directional light, ambient light and fog; the camera background as a tinted sky gradient; the
// paint-liquid fill plane; particles as instanced camera-facing quads; 3D text labels from a
// DejaVu Sans atlas baked at start-up; and a screen-space overlay hook for the UI.
//
// It draws into the GL context that is current when it is created (the window's, or the hidden
// one of a headless run) and into either that context's default framebuffer or an offscreen
// framebuffer of a chosen size. GL and font headers stay inside engine/gl's sources.
//
// Materials: "_Color" is the surface colour (times vertex colours; white when missing). A
// material with "_PlanePosition" is a liquid container: fragments whose world height lies below
// the renderer's world-bounds bottom + _PlanePosition.y take the liquid colour ("_TintColor",
// else a paint pink) with a bright band at the surface; above it the surface keeps "_Color", or is
// discarded when the float "_ClipAbove" is 1 (a liquid body inside a separate shell). Colours with
// alpha below 1 draw after the opaque ones, blended. The sky material's "_TintColor" tints the
// background of cameras that clear to the skybox.
//
// A steady frame allocates nothing: mesh buffers are uploaded per mesh version and reused,
// particle and glyph vertices stream through buffers that only grow, and glyph and overlay
// vertices are sent only when they differ from the last frame's.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_backend.h"
#include "engine/render/text_mesh.h"

namespace engine {

class FontAtlas;

enum class ShaderDialect : std::uint8_t {
    Auto,     // GLSL ES 3.00 on a GLES context, GLSL 3.30 on desktop GL
    Desktop,  // GLSL 3.30 core
    Gles,     // GLSL ES 3.00, also on a desktop context that accepts it (ARB_ES3_compatibility)
};

struct GlBackendConfig {
    ShaderDialect dialect = ShaderDialect::Auto;
    std::string fontPath;  // empty: FontAtlas::kDefaultFontPath
    // Pixel heights to bake; empty: FontAtlas::kDefaultSizes.
    std::vector<float> fontSizes;
    // Cleared to when no camera clears the colour (a scene without cameras).
    Color emptyColor{0.0f, 0.0f, 0.0f, 1.0f};
};

struct GlFrameStats {
    std::uint64_t frame = 0;  // engine frame count
    bool drawn = false;       // false: drawing was switched off for this frame
    int cameras = 0;
    int drawCalls = 0;
    std::uint64_t triangles = 0;
    int meshUploads = 0;  // meshes (re)uploaded this frame
    int textUploads = 0;  // label and overlay vertex lists sent (each is kept while unchanged)
    int glyphs = 0;       // 3D label glyphs drawn
    int particles = 0;
    int overlayQuads = 0;
};

// Screen-space drawing for the UI: pixels of the render target, origin bottom-left (as the
// engine's touches), drawn after every camera in submission order, alpha blended, no depth.
class Canvas2D {
public:
    virtual ~Canvas2D() = default;
    int width() const { return width_; }
    int height() const { return height_; }
    virtual void FillRect(const Vector2& min, const Vector2& max, const Color& color) = 0;
    // Any quad, corners in order around it (a triangle repeats its last corner); drawn shapes.
    virtual void FillQuad(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d,
                          const Color& color) = 0;
    // UTF-8 text, lines broken at '\n'; `origin` is the left, centre or right end (by alignment)
    // of the first line's baseline; `pixelHeight` is the line height asked for (the nearest baked
    // size, scaled).
    virtual void DrawText(std::string_view text, const Vector2& origin, float pixelHeight,
                          const Color& color, TextAlignment alignment = TextAlignment::Left) = 0;
    // Width of the widest line and height of all lines at that size.
    virtual Vector2 MeasureText(std::string_view text, float pixelHeight) const = 0;

protected:
    int width_ = 0, height_ = 0;
};

// What draws over the 3D frame (the UI's canvases). Not owned by the backend.
class OverlayPainter {
public:
    virtual ~OverlayPainter() = default;
    virtual void Paint(Canvas2D& canvas) = 0;
};

class GlBackend final : public RenderBackend {
public:
    // Needs a current OpenGL 3.3 core or GLES 3.0 context. Null with the reason in `error` when
    // the context is too old, a shader does not build or the font cannot be read.
    static std::unique_ptr<GlBackend> Create(const GlBackendConfig& config, std::string& error);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    const char* name() const override { return "gl"; }
    void RenderFrame(RenderWorld& world) override;

    // Frames go to the context's default framebuffer, sized to the engine's screen (the window).
    void RenderToWindow();
    // Frames go to an offscreen framebuffer of this size (made or resized now). Cameras take their
    // aspect from the engine's screen size, so keep the two equal. False with a logged error when
    // the driver refuses the framebuffer.
    bool RenderOffscreen(int width, int height);
    bool offscreen() const;
    // Size of the last frame's target.
    int targetWidth() const;
    int targetHeight() const;

    // The last frame's pixels, RGBA8, rows from the top; `out` keeps its capacity.
    bool ReadPixels(std::vector<std::uint8_t>& out, int& width, int& height);
    // The last frame as a PNG file (opaque RGB).
    bool SaveScreenshot(const std::string& path, std::string& error);

    // Blocks until the GPU has finished the frames handed to it (benchmarks).
    void Finish();
    // Off: frames are not drawn at all (headless runs draw only the frames they capture).
    void SetDrawing(bool on);
    bool drawing() const;

    void SetOverlay(OverlayPainter* overlay);
    const GlFrameStats& lastFrame() const;
    // Corners of the quads the last frame drew for 3D labels and for the overlay, four a quad, in
    // clip space: what any program drawing that frame draws too (the benchmarks' floors).
    void LastFrameQuads(std::vector<Vector4>& labels, std::vector<Vector4>& overlay) const;
    const FontAtlas& font() const;
    // The shading language the programs were built in.
    bool glesShaders() const;
    // "OpenGL 3.3 (Core Profile) Mesa ..." and the renderer name, for the log.
    std::string DriverInfo() const;

    struct Impl;

private:
    explicit GlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
