#include "engine/gl/gl_backend.h"

// Sections, in order:
//   Vertex records, programs, small helpers   GPU-side structs, uniform locations, Key, Byte
//   Overlay canvas                            Canvas2D over the screen: rects, shapes, text
//   Backend state                             GlBackend::Impl and its buffers
//   Setup and teardown                        Init, BuildPrograms, MakeBuffers, Release
//   Lit meshes                                Upload, ListMeshes, UploadInstances, DrawRun/Items
//   Particles                                 DrawParticles
//   Text                                      LayoutLabel, StreamGlyphs, DrawLabels
//   One camera's view                         SetupLit, DrawSky, DrawView
//   Screen overlay                            DrawOverlay
//   The frame                                 ThrottleFrames, Sweep, Render
//   GlBackend                                 the public interface over Impl

#include <stb_image_write.h>
#include "engine/gl/gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "engine/core/driver_allocations.h"
#include "engine/core/log.h"
#include "engine/core/outside_file.h"
#include "engine/core/text_escape.h"
#include "engine/gl/font_atlas.h"
#include "engine/gl/gl_shaders.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_lod.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace engine {
namespace {

namespace sh = glshaders;

// Quads per glyph draw: their vertices stay addressable with 16-bit indices.
constexpr std::size_t kQuadsPerBatch = 16384;
// How often cached buffers of destroyed meshes are released.
constexpr std::uint64_t kSweepFrames = 240;
// Frames the driver may still be working on when the next one starts. Without a bound, a driver
// whose swap never blocks (SDL's offscreen one) queues frames, and what they hold, without end.
constexpr std::size_t kFramesInFlight = 2;
#if defined(__EMSCRIPTEN__)
constexpr GLuint64 kFenceWaitNs = 0;  // WebGL takes no timeout: the browser paces frames itself
#else
constexpr GLuint64 kFenceWaitNs = 1'000'000'000;
#endif
// The sky's grid, as its vertex program lays it out: 4 x 16 cells of two triangles.
constexpr GLsizei kSkyVertices = 4 * 16 * 6;
const Color kDefaultLiquid{0.93f, 0.22f, 0.55f, 1.0f};
// The drop shadow of 3D labels: offset as a share of the character size, and its opacity.
constexpr float kLabelShadowOffset = 0.06f;
constexpr float kLabelShadowAlpha = 0.55f;
// The panel behind 3D labels, so a label reads against any ground, road or tower behind it:
// its margin as a share of the character size, its opacity, and the relative luminance above
// which a text gets a dark panel (below, a light one).
constexpr float kLabelBackingMarginX = 0.3f;
constexpr float kLabelBackingMarginY = 0.18f;
constexpr float kLabelBackingAlpha = 0.72f;
constexpr float kLabelDarkBackingAbove = 0.18f;

// --- Vertex records, programs, small helpers -----------------------------------------------------

struct GlyphVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
};
// Five floats and four bytes, 20 + 4 = 24, with no padding. StreamGlyphs relies on this layout for
// its attribute offsets: uv at 12, colour at 20.
static_assert(sizeof(GlyphVertex) == 24);

// Glyph and overlay quads streamed to a buffer of their own. Text that stands still lays out to
// the same vertices frame after frame: then the buffer keeps what it holds and nothing is sent.
struct GlyphStream {
    GLuint vao = 0, vbo = 0;
    GLsizeiptr capacity = 0;
    std::vector<GlyphVertex> vertices;  // laid out this frame
    std::vector<GlyphVertex> held;      // what the buffer holds
    bool Holds(const std::vector<GlyphVertex>& v) const {
        return v.size() == held.size() &&
               (v.empty() ||
                std::memcmp(v.data(), held.data(), v.size() * sizeof(GlyphVertex)) == 0);
    }
};

// Two groups of four floats, read as two vec4 attributes: position with size at offset 0, colour
// at offset 16.
struct ParticleInstance {
    float x, y, z, size;
    float r, g, b, a;
};

// One lit draw of a run: columns of the model and normal matrices, and the material's tint.
struct LitInstance {
    // Column-major, as glm stores it, so it is copied whole and each column feeds one vec4
    // attribute.
    float model[16];
    // Three tightly packed columns of three floats, 12 bytes apart, without the padding a uniform
    // block would add.
    float normal[9];
    float tint[4];
};
// 16 + 9 + 4 = 29 floats, 116 bytes. The attribute offsets in DrawRun assume no padding between
// the members.
static_assert(sizeof(LitInstance) == 29 * sizeof(float));

// The GPU copy of one mesh, made by Upload and freed by Sweep or Release. Capacities are in bytes
// and only grow, so a mesh that shrinks keeps its store.
struct GpuMesh {
    ObjectId id;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizeiptr vboCapacity = 0, iboCapacity = 0;
    // The mesh version the buffers hold. It means nothing until `uploaded` is set, since a mesh
    // whose own version is 0 would otherwise look current.
    std::uint32_t version = 0;
    bool uploaded = false;
};

// The uniforms of the shared fog block (gl_shaders.cpp), in every program that fogs.
struct FogUniforms {
    // A location of -1 is one GL ignores silently, so setting fog on a program without these
    // uniforms does nothing.
    GLint color = -1, params = -1, cameraPos = -1;
    // Needs a linked program: locations are assigned at link time.
    static FogUniforms Of(GLuint program) {
        return {glGetUniformLocation(program, "uFogColor"),
                glGetUniformLocation(program, "uFogParams"),
                glGetUniformLocation(program, "uCameraPos")};
    }
};

// Locations are filled by BuildPrograms and hold no defined value before it. The plain variant and
// the liquid one share this layout; a uniform that a variant lacks gets -1 and setting it has no
// effect.
struct LitProgram {
    GLuint id = 0;
    GLint viewProj, lightDir, lightColor, ambient, plane, liquid;
    FogUniforms fog;
};
struct SkyProgram {
    GLuint id = 0;
    GLint invViewProj, tint;
};
// Camera right and up let the shader turn each quad to face the camera; `model` places systems
// that simulate in local space.
struct ParticleProgram {
    GLuint id = 0;
    GLint model, viewProj, cameraRight, cameraUp, tint;
    FogUniforms fog;
};
// Used for three programs: world labels, overlay text and untextured overlay quads. Uniforms
// missing from one of them come back as -1.
struct TextProgram {
    GLuint id = 0;
    GLint viewProj, atlas, lodBias;
    FogUniforms fog;
};

// The generation goes in the high 32 bits and the index in the low ones: generation 2, index 5
// gives 0x0000000200000005. A new mesh that reuses an index under another generation thus never
// meets the old mesh's buffers.
std::uint64_t Key(ObjectId id) {
    return (static_cast<std::uint64_t>(id.gen) << 32) | id.index;
}

// Clamps, then rounds to nearest by adding a half before truncation: 0.5 gives 127.5 + 0.5 = 128,
// and 1.0 gives 255.5, cut to 255.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(math::Clamp01(v) * 255.0f + 0.5f);
}

// The share of a line's width left of its anchor.
float AlignShare(TextAlignment a) {
    return a == TextAlignment::Center ? 0.5f : a == TextAlignment::Right ? 1.0f : 0.0f;
}

// These overloads write to the program in use, so glUseProgram has to come first. glm matrices are
// column-major already, hence no transpose.
void Uniform(GLint loc, const Matrix4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}
void Uniform(GLint loc, const Vector3& v) {
    glUniform3f(loc, v.x, v.y, v.z);
}
void Uniform(GLint loc, const Vector4& v) {
    glUniform4f(loc, v.x, v.y, v.z, v.w);
}

}  // namespace

// --- Overlay canvas: the UI's quads and screen text ----------------------------------------------

// The overlay canvas: screen-space quads gathered for one draw after the cameras.
class OverlayCanvas final : public Canvas2D {
public:
    OverlayCanvas(const FontAtlas& font, std::vector<GlyphVertex>& out) : font_(font), out_(out) {}
    void Begin(int w, int h) {
        width_ = w;
        height_ = h;
    }
    void FillRect(const Vector2& min, const Vector2& max, const Color& c) override {
        Quad(min.x, min.y, max.x, max.y, -1.0f, -1.0f, -1.0f, -1.0f, c);
    }
    void FillQuad(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d,
                  const Color& col) override {
        const std::uint8_t r = Byte(col.r), g = Byte(col.g), bl = Byte(col.b), al = Byte(col.a);
        for (const Vector2* p : {&a, &b, &c, &d})
            out_.push_back({p->x, p->y, 0, -1.0f, -1.0f, r, g, bl, al});
        ++quads;
    }
    void DrawText(std::string_view text, const Vector2& origin, float pixelHeight,
                  const Color& color, TextAlignment alignment) override {
        if (pixelHeight <= 0.0f)
            return;
        TextLayout layout;
        layout.size = font_.SizeFor(pixelHeight);
        layout.scale = pixelHeight / font_.pixelSize(layout.size);
        layout.lineAdvance = std::round(font_.lineHeight(layout.size) * layout.scale);
        layout.align = AlignShare(alignment);
        layout.snap = true;
        LayOutText(font_, text, origin.x, std::round(origin.y), layout,
                   [&](float x0, float y0, float x1, float y1, const Glyph& g) {
                       Quad(x0, y0, x1, y1, g.u0, g.v0, g.u1, g.v1, color);
                   });
    }
    Vector2 MeasureText(std::string_view text, float pixelHeight) const override {
        if (pixelHeight <= 0.0f)
            return Vector2(0.0f);
        const int size = font_.SizeFor(pixelHeight);
        const float s = pixelHeight / font_.pixelSize(size);
        const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
        return {font_.WidestLine(size, text) * s, lines * font_.lineHeight(size) * s};
    }
    int quads = 0;

private:
    // Corners run from lower left to lower right, upper right and upper left. That is
    // counter-clockwise with y up, while front faces here are clockwise, so face culling has to be
    // off for these quads.
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const Color& c) {
        const std::uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
        out_.push_back({x0, y0, 0, u0, v0, r, g, b, a});
        out_.push_back({x1, y0, 0, u1, v0, r, g, b, a});
        out_.push_back({x1, y1, 0, u1, v1, r, g, b, a});
        out_.push_back({x0, y1, 0, u0, v1, r, g, b, a});
        ++quads;
    }
    // The atlas and list belong to Impl, which declares them before the canvas and so destroys
    // them after it.
    const FontAtlas& font_;
    std::vector<GlyphVertex>& out_;
};

// --- Backend state -------------------------------------------------------------------------------

struct GlBackend::Impl {
    GlBackendConfig config;
    // The shader dialect in use, not the kind of context: a desktop context with the ES3
    // compatibility extension can run with this set.
    bool gles = false;
    LitProgram lit;
    LitProgram litLiquid;  // the variant with the fill plane and its discard
    SkyProgram sky;
    ParticleProgram particle;
    TextProgram text;
    TextProgram overlayText;   // the same without fog, for the screen overlay
    TextProgram overlaySolid;  // its untextured quads
    FontAtlas font;
    GLuint atlas = 0;
    // A vertex array with no attributes, for the sky, whose vertices come from the vertex program
    // alone. A core profile draws nothing without a vertex array bound.
    GLuint emptyVao = 0;

    // Indexed by Key(). Entries outlive their mesh until the next Sweep. References to them stay
    // good when the map grows, and end only when the entry is erased.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    // Both lists are rebuilt for each view. The position of an item in `opaque`, followed by
    // `transparent`, is also its position in litInstances.
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    GLuint litInstanceVbo = 0;
    // In bytes, as are the other capacities here. It grows and never shrinks.
    GLsizeiptr litInstanceCapacity = 0;
    std::vector<LitInstance> litInstances;
    PrimitiveLods* lods = nullptr;  // of the engine whose frame is drawn

    GLuint particleVao = 0, cornerVbo = 0, instanceVbo = 0;
    GLsizeiptr instanceCapacity = 0;
    std::vector<ParticleInstance> instances;

    GLuint quadIbo = 0;
    GlyphStream labels;  // 3D labels of the last view drawn
    GlyphStream screen;  // the overlay
    Matrix4 labelsViewProj{1.0f}, screenProj{1.0f};
    std::unique_ptr<OverlayCanvas> canvas;
    // Not owned: it has to stay alive until it is replaced or set to null.
    OverlayPainter* overlay = nullptr;

    bool drawing = true;
    bool offscreen = false;
    // 0 until RenderOffscreen is first called; afterwards kept, even while drawing to the window,
    // and freed by Release.
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    int fboWidth = 0, fboHeight = 0;
    int width = 0, height = 0;  // of the last frame's target

    // Reused between screenshots, so that repeated ones of the same size need no new allocation.
    std::vector<std::uint8_t> readback;
    // A ring of fences, null in a slot that has not been used yet. `fenceSlot` is the next one to
    // wait for and replace.
    GLsync inFlight[kFramesInFlight] = {};
    std::size_t fenceSlot = 0;
    GlFrameStats stats;
    std::uint64_t framesDrawn = 0;
    // Id of the material property that DrawRun reads for liquids; set by Init.
    int clipAboveId = -1;

    // Also runs when Init fails half way. Object ids that were never created are still 0, which
    // the GL delete calls skip.
    ~Impl() { Release(); }

    bool Init(std::string& error);
    void Release();
    bool BuildPrograms(std::string& error);
    void MakeBuffers();

    void Render(RenderWorld& world);
    void DrawView(const CameraView& view, const RenderSettings& settings, const Light* sun);
    void SetFog(const FogUniforms& fog, const RenderSettings& settings, const Vector3& eye);
    GpuMesh& Upload(const Mesh& mesh);
    void ListMeshes(const CameraView& view);
    void AddItem(std::vector<DrawItem>& to, const DrawItem& item, const Material* m);
    void UploadInstances();
    void DrawRun(const LitProgram& p, const DrawItem* first, std::size_t count,
                 std::size_t firstInstance);
    void DrawItems(const std::vector<DrawItem>& items, std::size_t firstInstance);
    void SetupLit(const LitProgram& p, const CameraView& view, const RenderSettings& settings,
                  const Light* sun, const Vector3& eye);
    void DrawSky(const CameraView& view, const Material& skyMat, const Color& fallback);
    void DrawParticles(const CameraView& view);
    void DrawLabels(const CameraView& view);
    void LayoutLabel(const TextMesh& label);
    void StreamGlyphs(GlyphStream& stream, GLuint textured = 0, GLuint solidProgram = 0);
    void PushLabelBacking(const TextMesh& label, const Color& c, float left, float top,
                          float widest, float advance, int lines, const Matrix4& m);
    std::size_t labelBackings = 0;
    void DrawOverlay();
    void ThrottleFrames();
    void Sweep();
    static bool Transparent(const Material* m) {
        return m && m->HasProperty(Material::kColor) && m->color().a < 0.999f;
    }
    static bool Liquid(const Material* m) { return m && m->HasProperty(Material::kPlanePosition); }
    static Color SkyTint(const Material& sky, const Color& fallback) {
        return sky.HasProperty(Material::kTintColor) ? sky.GetColor(Material::kTintColor)
                                                     : fallback;
    }
};

// --- Setup and teardown --------------------------------------------------------------------------

bool GlBackend::Impl::Init(std::string& error) {
    const bool glesContext = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    if ((!glesContext && version < 33) || (glesContext && version < 30)) {
        error = std::string("OpenGL ") + (glesContext ? "ES 3.0" : "3.3") +
                " is needed, the context has " + std::to_string(version / 10) + "." +
                std::to_string(version % 10);
        return false;
    }
    switch (config.dialect) {
        case ShaderDialect::Auto:
            gles = glesContext;
            break;
        case ShaderDialect::Desktop:
            if (glesContext) {
                error = "GLSL 3.30 shaders need a desktop OpenGL context";
                return false;
            }
            gles = false;
            break;
        case ShaderDialect::Gles:
            if (!glesContext && !epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) {
                error = "this desktop OpenGL context does not take GLSL ES 3.00 shaders";
                return false;
            }
            gles = true;
            break;
    }
    const std::string fontPath =
        config.fontPath.empty() ? std::string(FontAtlas::kDefaultFontPath) : config.fontPath;
    std::vector<float> sizes = config.fontSizes;
    if (sizes.empty())
        sizes.assign(std::begin(FontAtlas::kDefaultSizes), std::end(FontAtlas::kDefaultSizes));
    if (!font.Load(fontPath, sizes, error))
        return false;
    if (!BuildPrograms(error))
        return false;
    MakeBuffers();
    clipAboveId = Material::PropertyToID("_ClipAbove");
    meshes.reserve(1024);
    opaque.reserve(2048);
    transparent.reserve(512);
    litInstances.reserve(4096);
    instances.reserve(4096);
    for (GlyphStream* g : {&labels, &screen}) {
        g->vertices.reserve(4096 * 4);
        g->held.reserve(4096 * 4);
    }
    canvas = std::make_unique<OverlayCanvas>(font, screen.vertices);
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL reported error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

// Builds the programs in turn and stops at the first failure, leaving the message in `error`.
// Uniform locations are looked up afterwards, once, since name lookups are too slow to repeat for
// each draw.
bool GlBackend::Impl::BuildPrograms(std::string& error) {
    [[maybe_unused]] DriverAllocations driver;
    const std::pair<GLuint*, const sh::Sources*> programs[] = {
        {&lit.id, &sh::kLit},
        {&litLiquid.id, &sh::kLitLiquid},
        {&sky.id, &sh::kSky},
        {&particle.id, &sh::kParticle},
        {&text.id, &sh::kText},
        {&overlayText.id, &sh::kOverlay},
        {&overlaySolid.id, &sh::kOverlaySolid},
    };
    for (const auto& [id, sources] : programs) {
        *id = sh::Build(*sources, gles, error);
        if (!*id)
            return false;
    }
    auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (LitProgram* p : {&lit, &litLiquid}) {
        p->viewProj = loc(p->id, "uViewProj");
        p->lightDir = loc(p->id, "uLightDir");
        p->lightColor = loc(p->id, "uLightColor");
        p->ambient = loc(p->id, "uAmbient");
        p->plane = loc(p->id, "uPlane");
        p->liquid = loc(p->id, "uLiquidColor");
        p->fog = FogUniforms::Of(p->id);
    }
    sky.invViewProj = loc(sky.id, "uInvViewProj");
    sky.tint = loc(sky.id, "uTint");
    particle.model = loc(particle.id, "uModel");
    particle.viewProj = loc(particle.id, "uViewProj");
    particle.cameraRight = loc(particle.id, "uCameraRight");
    particle.cameraUp = loc(particle.id, "uCameraUp");
    particle.tint = loc(particle.id, "uTint");
    particle.fog = FogUniforms::Of(particle.id);
    for (TextProgram* p : {&text, &overlayText, &overlaySolid}) {
        p->viewProj = loc(p->id, "uViewProj");
        p->atlas = loc(p->id, "uAtlas");
        p->lodBias = loc(p->id, "uLodBias");
        p->fog = FogUniforms::Of(p->id);
    }
    return true;
}

void GlBackend::Impl::MakeBuffers() {
    [[maybe_unused]] DriverAllocations driver;
    glGenVertexArrays(1, &emptyVao);

    // The glyph atlas, with a few mip levels so distant labels do not shimmer.
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Particles: one quad, drawn once per live particle.
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    glGenBuffers(1, &cornerVbo);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(sh::kCorner);
    glVertexAttribPointer(sh::kCorner, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &instanceVbo);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    instanceCapacity = 4096 * static_cast<GLsizeiptr>(sizeof(ParticleInstance));
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(sh::kCenterSize);
    glEnableVertexAttribArray(sh::kInstanceColor);
    glVertexAttribDivisor(sh::kCenterSize, 1);
    glVertexAttribDivisor(sh::kInstanceColor, 1);

    // Lit meshes: every view's instances streamed into one buffer, read from each mesh's VAO.
    glGenBuffers(1, &litInstanceVbo);
    glBindBuffer(GL_ARRAY_BUFFER, litInstanceVbo);
    litInstanceCapacity = 2048 * static_cast<GLsizeiptr>(sizeof(LitInstance));
    glBufferData(GL_ARRAY_BUFFER, litInstanceCapacity, nullptr, GL_STREAM_DRAW);

    // Glyphs and overlay quads: streamed vertices over one static index list of quads.
    std::vector<std::uint16_t> quadIndices(kQuadsPerBatch * 6);
    for (std::size_t q = 0; q < kQuadsPerBatch; ++q) {
        const auto v = static_cast<std::uint16_t>(q * 4);
        const std::uint16_t six[] = {
            v, static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + 2),
            v, static_cast<std::uint16_t>(v + 2), static_cast<std::uint16_t>(v + 3)};
        std::copy(std::begin(six), std::end(six), quadIndices.begin() + static_cast<long>(q * 6));
    }
    glGenBuffers(1, &quadIbo);
    for (GlyphStream* g : {&labels, &screen}) {
        glGenVertexArrays(1, &g->vao);
        glBindVertexArray(g->vao);
        glGenBuffers(1, &g->vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        g->capacity = 4096 * 4 * static_cast<GLsizeiptr>(sizeof(GlyphVertex));
        glBufferData(GL_ARRAY_BUFFER, g->capacity, nullptr, GL_DYNAMIC_DRAW);
        glEnableVertexAttribArray(sh::kPosition);
        glEnableVertexAttribArray(sh::kUv);
        glEnableVertexAttribArray(sh::kColor);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        if (g == &labels)
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(quadIndices.size() * sizeof(std::uint16_t)),
                         quadIndices.data(), GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
}

void GlBackend::Impl::Release() {
    for (GLsync& f : inFlight)
        if (f) {
            glDeleteSync(f);
            f = nullptr;
        }
    for (auto& [key, g] : meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    meshes.clear();
    const GLuint programs[] = {lit.id,  litLiquid.id,   sky.id,         particle.id,
                               text.id, overlayText.id, overlaySolid.id};
    for (GLuint p : programs)
        if (p)
            glDeleteProgram(p);
    const GLuint buffers[] = {cornerVbo,  instanceVbo, labels.vbo,
                              screen.vbo, quadIbo,     litInstanceVbo};
    glDeleteBuffers(6, buffers);
    const GLuint vaos[] = {emptyVao, particleVao, labels.vao, screen.vao};
    glDeleteVertexArrays(4, vaos);
    if (atlas)
        glDeleteTextures(1, &atlas);
    if (fbo) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &colorRb);
        glDeleteRenderbuffers(1, &depthRb);
    }
}

// --- Lit meshes: upload, listing into runs, instanced draws --------------------------------------

void GlBackend::Impl::SetFog(const FogUniforms& fog, const RenderSettings& settings,
                             const Vector3& eye) {
    Uniform(fog.color, settings.fogColor);
    const FogCoefficients k = settings.ShaderFog();
    glUniform4f(fog.params, k.ramp, k.offset, k.linear, k.square);
    Uniform(fog.cameraPos, eye);
}

// Returns the GPU copy of a mesh, creating it on first use and sending data only if the version
// changed. It may bind another vertex array and array buffer, so callers bind their own again
// afterwards.
GpuMesh& GlBackend::Impl::Upload(const Mesh& mesh) {
    auto [it, inserted] = meshes.try_emplace(Key(mesh.id()));
    GpuMesh& g = it->second;
    if (inserted) {
        g.id = mesh.id();
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        // Instance attributes are enabled once for the life of the vertex array. The loop needs
        // the locations from sh::kModel0 to sh::kTint to be consecutive; DrawRun sets their
        // pointers.
        for (GLuint a = sh::kModel0; a <= sh::kTint; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    if (g.uploaded && g.version == mesh.version())
        return g;
    const std::size_t n = mesh.vertexCount();
    // An array whose length differs from the vertex count is treated as missing, since reading it
    // per vertex would run past its end.
    const bool hasUv = mesh.uvs().size() == n && n > 0;
    const bool hasColor = mesh.colors().size() == n && n > 0;
    // One buffer, one block per attribute: the mesh's own arrays go up without repacking.
    const auto posBytes = static_cast<GLsizeiptr>(n * sizeof(Vector3));
    const auto uvBytes = hasUv ? static_cast<GLsizeiptr>(n * sizeof(Vector2)) : 0;
    const auto colorBytes = hasColor ? static_cast<GLsizeiptr>(n * sizeof(Color)) : 0;
    // Room for normals is counted even when the mesh has none, so the store may be larger than
    // what is filled.
    const GLsizeiptr total = posBytes * 2 + uvBytes + colorBytes;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The store is replaced only when it is too small; otherwise the new data overwrites the old
    // in place.
    if (total > g.vboCapacity) {
        glBufferData(GL_ARRAY_BUFFER, total, nullptr, GL_STATIC_DRAW);
        g.vboCapacity = total;
    }
    GLintptr offset = 0;
    // Writes one attribute's block at the running offset and points the attribute at it. For 100
    // vertices with all four attributes, positions start at byte 0, normals at 1200, uvs at 2400
    // and colours at 3200.
    auto block = [&](GLuint attr, int comps, GLsizeiptr bytes, const void* data) {
        if (bytes == 0) {
            // With the array off, GL feeds every vertex the attribute's constant value; Render
            // sets those for colour and normal. The disable also matters when a mesh loses an
            // attribute it had before.
            glDisableVertexAttribArray(attr);
            return;
        }
        glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, data);
        glEnableVertexAttribArray(attr);
        glVertexAttribPointer(attr, comps, GL_FLOAT, GL_FALSE, 0,
                              reinterpret_cast<const void*>(offset));
        offset += bytes;
    };
    block(sh::kPosition, 3, posBytes, mesh.positions().data());
    block(sh::kNormal, 3, mesh.normals().size() == n ? posBytes : 0, mesh.normals().data());
    block(sh::kUv, 2, uvBytes, mesh.uvs().data());
    block(sh::kColor, 4, colorBytes, mesh.colors().data());
    // Goes into the vertex array bound above, so DrawRun gets the indices by binding that array
    // alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const auto indexBytes = static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t));
    if (indexBytes > g.iboCapacity) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, nullptr, GL_STATIC_DRAW);
        g.iboCapacity = indexBytes;
    }
    if (indexBytes > 0)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, mesh.indices().data());
    // Recorded after the data has gone up, so that the next call with the same version returns
    // early.
    g.version = mesh.version();
    g.uploaded = true;
    ++stats.meshUploads;
    return g;
}

namespace {

// Extra submeshes reuse the last material, as authored lists often run short.
const Material* SubmeshMaterial(const MeshRenderer& mr, std::size_t i) {
    // With two materials, submeshes 0 and 1 take their own and submesh 5 takes index min(5, 1) =
    // 1. With none the result is null, which callers treat as plain opaque white.
    const std::size_t materials = mr.materialCount();
    return materials ? mr.sharedMaterial(std::min(i, materials - 1)) : nullptr;
}

// A negative index is read as 0, since the cast to an unsigned type would turn it into a huge one.
const Material* PartMaterial(const SkinnedMeshRenderer& sk, const SkinnedMeshPart& part) {
    return sk.sharedMaterial(static_cast<std::size_t>(std::max(part.materialIndex, 0)));
}

// Finds the material again from the item's renderer and part, by the same helpers ListMeshes used,
// so the list, the instance tint and the liquid uniforms agree. Text never gets into the lists, so
// a renderer that is not a Mesh is taken as skinned.
const Material* ItemMaterial(const DrawItem& item) {
    if (item.renderer->kind() == RendererKind::Mesh)
        return SubmeshMaterial(*static_cast<const MeshRenderer*>(item.renderer), item.part);
    const auto* sk = static_cast<const SkinnedMeshRenderer*>(item.renderer);
    return PartMaterial(*sk, sk->parts[item.part]);
}

// The matrix counterpart of ItemMaterial: the renderer's own transform for a mesh, the part's
// matrix for a skinned one.
const Matrix4& ItemModel(const DrawItem& item) {
    if (item.renderer->kind() == RendererKind::Mesh)
        return item.renderer->transform()->localToWorld();
    return static_cast<const SkinnedMeshRenderer*>(item.renderer)->PartMatrix(item.part);
}

}  // namespace

// Sets `pass` from the material, overriding the 0 that callers put in. DrawItems picks the program
// by it.
void GlBackend::Impl::AddItem(std::vector<DrawItem>& to, const DrawItem& item, const Material* m) {
    to.push_back(item);
    to.back().pass = static_cast<std::uint8_t>(Liquid(m) ? 1 : 0);
}

// Round primitives small on screen draw from a coarser copy of the same shape. Opaque items go
// into runs; blended ones keep the listing order.
void GlBackend::Impl::ListMeshes(const CameraView& view) {
    // The results last for one view; clearing keeps the capacity for the next.
    opaque.clear();
    transparent.clear();
    // Numbers the items as they are listed, across both lists, so each one in the view has its own
    // order value.
    std::uint32_t order = 0;
    for (Renderer* r : view.renderers) {
        switch (r->kind()) {
            case RendererKind::Mesh: {
                const auto* mr = static_cast<const MeshRenderer*>(r);
                const Mesh* mesh = mr->mesh();
                if (!mesh || mesh->submeshCount() == 0)
                    break;
                // Objects whose matrix leaves nothing to see are dropped here, before they cost an
                // instance or a draw.
                const Matrix4& model = mr->transform()->localToWorld();
                if (CoversNothing(model))
                    break;
                // The submesh loop below counts on the original mesh but draws from `drawn`, so a
                // coarser copy must have the same submeshes in the same order.
                const Mesh* drawn = lods->ForView(mesh, model, view, height);
                const float depth = ViewDepth(view.view, mr->bounds().center);
                for (std::size_t i = 0; i < mesh->submeshCount(); ++i) {
                    const Material* m = SubmeshMaterial(*mr, i);
                    const auto part = static_cast<std::uint32_t>(i);
                    AddItem(Transparent(m) ? transparent : opaque,
                            {r, part, order++, depth, 0, drawn, part, 0.0f}, m);
                }
                break;
            }
            case RendererKind::SkinnedMesh: {
                const auto* sk = static_cast<const SkinnedMeshRenderer*>(r);
                for (std::size_t p = 0; p < sk->parts.size(); ++p) {
                    const SkinnedMeshPart& part = sk->parts[p];
                    if (!part.mesh)
                        continue;
                    // One material serves the whole part, so all submeshes of a part go to the
                    // same list.
                    const Material* m = PartMaterial(*sk, part);
                    const Matrix4& model = sk->PartMatrix(p);
                    if (CoversNothing(model))
                        continue;
                    const Mesh* drawn = lods->ForView(part.mesh.get(), model, view, height);
                    // The fourth column of the matrix is the part's origin; for plain meshes the
                    // centre of the bounds is used instead.
                    const float depth = ViewDepth(view.view, Vector3(model[3]));
                    for (std::size_t i = 0; i < drawn->submeshCount(); ++i)
                        AddItem(Transparent(m) ? transparent : opaque,
                                {r, static_cast<std::uint32_t>(p), order++, depth, 0, drawn,
                                 static_cast<std::uint32_t>(i), 0.0f},
                                m);
                }
                break;
            }
            case RendererKind::Text:
                break;  // drawn with the other labels
        }
    }
    // Has to happen before UploadInstances, which writes instances in list order; sorting later
    // would give items each other's matrices.
    SortIntoRuns(opaque);
}

// Opaque instances first, then blended ones, in the order they are drawn.
void GlBackend::Impl::UploadInstances() {
    litInstances.clear();
    for (const std::vector<DrawItem>* list : {&opaque, &transparent})
        for (const DrawItem& item : *list) {
            const Matrix4& model = ItemModel(item);
            // The inverse transpose keeps normals perpendicular to surfaces under uneven scale:
            // stretching x by 2 scales a normal's x by 0.5. Translation plays no part, so the 3x3
            // block is enough.
            const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
            const Material* m = ItemMaterial(item);
            // White leaves the shader's colour unchanged for materials without a colour.
            const Color tint = m && m->HasProperty(Material::kColor) ? m->color() : Color(1.0f);
            LitInstance& in = litInstances.emplace_back();
            std::memcpy(in.model, glm::value_ptr(model), sizeof(in.model));
            std::memcpy(in.normal, glm::value_ptr(normal), sizeof(in.normal));
            in.tint[0] = tint.r, in.tint[1] = tint.g, in.tint[2] = tint.b, in.tint[3] = tint.a;
        }
    if (litInstances.empty())
        return;
    const auto bytes = static_cast<GLsizeiptr>(litInstances.size() * sizeof(LitInstance));
    glBindBuffer(GL_ARRAY_BUFFER, litInstanceVbo);
    // Grows to at least double, so a slowly rising count does not change the size each frame. From
    // 2048 instances, 237568 bytes, a need of 300000 goes to 475136.
    if (bytes > litInstanceCapacity)
        litInstanceCapacity = std::max(bytes, litInstanceCapacity * 2);
    // A fresh store each time: the driver need not wait for last frame's draws to finish.
    glBufferData(GL_ARRAY_BUFFER, litInstanceCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, litInstances.data());
}

// Draws `count` instances of one submesh, their records starting at `firstInstance`. The parameter
// `lit` hides the member of that name: uniforms go to the program DrawItems has just made current,
// which may be the liquid one.
void GlBackend::Impl::DrawRun(const LitProgram& lit, const DrawItem* first, std::size_t count,
                              std::size_t firstInstance) {
    const Mesh& mesh = *first->mesh;
    const SubMesh& sub = mesh.submeshes()[first->submesh];
    if (sub.indexCount == 0)
        return;
    const GpuMesh& g = Upload(mesh);
    glBindVertexArray(g.vao);
    // Needed after Upload, which may leave the mesh's own buffer bound: glVertexAttribPointer
    // records whichever array buffer is bound when it is called.
    glBindBuffer(GL_ARRAY_BUFFER, litInstanceVbo);
    // OpenGL 3.3 and ES 3.0 have no base instance for draws, so the start is built into the
    // pointers. Instance 10 begins at byte 10 * 116 = 1160.
    const auto base = static_cast<std::uintptr_t>(firstInstance * sizeof(LitInstance));
    constexpr auto stride = static_cast<GLsizei>(sizeof(LitInstance));
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(sh::kModel0 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + c * 4 * sizeof(float)));
    // Columns are 12 bytes apart: the matrix starts at byte 64 of the record, so its columns sit
    // at 64, 76 and 88, and the tint follows at 100.
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(
            sh::kNormalMatrix0 + c, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(base + offsetof(LitInstance, normal) + c * 12));
    glVertexAttribPointer(sh::kTint, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(LitInstance, tint)));
    const Material* m = ItemMaterial(*first);
    // These values come from the run's first item and hold for all instances of the call.
    if (Liquid(m)) {
        const float bottom = first->renderer->bounds().min().y;
        const Vector4 plane = m->GetVector(Material::kPlanePosition);
        // The second value is the fill height, measured from the bottom of the renderer's bounds:
        // a bottom of 2.0 and a plane y of 0.5 give 2.5. The third turns clipping above it on or
        // off.
        glUniform4f(lit.plane, 1.0f, bottom + plane.y,
                    m->GetFloat(clipAboveId) > 0.5f ? 1.0f : 0.0f, 0.0f);
        Uniform(lit.liquid, m->HasProperty(Material::kTintColor) ? m->GetColor(Material::kTintColor)
                                                                 : kDefaultLiquid);
    }
    // The index offset is in bytes: a submesh starting at index 300 begins at 1200, as mesh
    // indices are 32-bit.
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(sub.indexStart) *
                                      sizeof(std::uint32_t)),
        static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.triangles += sub.indexCount / 3 * count;
}

// Consecutive items of one run go in one call. Opaque lists change program once, at the liquid
// pass; blended ones may switch back and forth.
void GlBackend::Impl::DrawItems(const std::vector<DrawItem>& items, std::size_t firstInstance) {
    // 0 is never a valid program, so the first run always sets its own, whatever was in use
    // before.
    GLuint current = 0;
    for (std::size_t i = 0; i < items.size();) {
        // Extends the run while the next item can share a call with the first one. Since instances
        // lie in list order, a run is also a contiguous stretch of the instance buffer.
        std::size_t n = 1;
        while (i + n < items.size() && SameRun(items[i], items[i + n]))
            ++n;
        const LitProgram& p = items[i].pass ? litLiquid : lit;
        if (p.id != current) {
            glUseProgram(p.id);
            current = p.id;
        }
        // `firstInstance` is where this list starts in the shared buffer: 0 for the opaque items,
        // opaque.size() for the blended ones.
        DrawRun(p, &items[i], n, firstInstance + i);
        i += n;
    }
}

// --- Particles -----------------------------------------------------------------------------------

void GlBackend::Impl::DrawParticles(const CameraView& view) {
    if (view.particleSystems.empty())
        return;
    instances.clear();
    for (const ParticleSystem* ps : view.particleSystems) {
        for (const Particle& p : ps->particles()) {
            // Fade out over the last third of the life instead of popping.
            const float left = p.lifetime > 0.0f ? (p.lifetime - p.age) / p.lifetime : 0.0f;
            // With a lifetime of 3 and an age of 2.5, a sixth is left, times 3 gives 0.5, so alpha
            // is halved; up to age 2 it stays full. A lifetime of 0 gives alpha 0, but the
            // particle is still written to keep the offsets below right.
            const float fade = math::Clamp01(left * 3.0f);
            instances.push_back({p.position.x, p.position.y, p.position.z, p.size, p.color.r,
                                 p.color.g, p.color.b, p.color.a * fade});
        }
    }
    if (instances.empty())
        return;
    const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(ParticleInstance));
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    if (bytes > instanceCapacity) {
        instanceCapacity = std::max(bytes, instanceCapacity * 2);
    }
    // A new store for each call, as in UploadInstances, so the GPU can go on reading the previous
    // one.
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());

    const Transform* camT = view.camera->transform();
    glUseProgram(particle.id);
    Uniform(particle.viewProj, view.viewProjection);
    // The camera's axes in world space, constant for the view, so they are set once outside the
    // loop.
    Uniform(particle.cameraRight, camT->rotation() * math::kRight);
    Uniform(particle.cameraUp, camT->rotation() * math::kUp);
    // Index of the system's first particle in the buffer. This works because both loops visit the
    // systems in the same order and particleCount() agrees with the particles written above.
    std::size_t first = 0;
    for (const ParticleSystem* ps : view.particleSystems) {
        const auto count = static_cast<std::size_t>(ps->particleCount());
        if (count == 0)
            continue;
        // Local particles move with their system's transform; the others have world positions
        // already and get the identity matrix.
        const Matrix4 model = ps->simulationSpace == ParticleSimulationSpace::Local
                                  ? ps->transform()->localToWorld()
                                  : Matrix4(1.0f);
        Uniform(particle.model, model);
        Color tint(1.0f);
        // The tint property wins over the plain colour when a material has both; without a
        // material the particles keep their own colours.
        if (const Material* m = ps->material.get()) {
            if (m->HasProperty(Material::kTintColor))
                tint = m->GetColor(Material::kTintColor);
            else if (m->HasProperty(Material::kColor))
                tint = m->color();
        }
        Uniform(particle.tint, tint);
        const auto base = static_cast<std::uintptr_t>(first * sizeof(ParticleInstance));
        glVertexAttribPointer(sh::kCenterSize, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(base));
        glVertexAttribPointer(sh::kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(base + 4 * sizeof(float)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
        ++stats.drawCalls;
        stats.particles += static_cast<int>(count);
        first += count;
    }
}

// --- Text: 3D labels and the quad streams --------------------------------------------------------

void GlBackend::Impl::LayoutLabel(const TextMesh& label) {
    const std::string_view t = label.text;
    if (t.empty() || label.characterSize <= 0.0f)
        return;
    TextLayout layout;
    layout.size = font.largest();
    layout.scale = label.characterSize / font.lineHeight(layout.size);
    layout.lineAdvance = label.characterSize * label.lineSpacing;
    layout.align = AlignShare(label.alignment);
    const float widest = font.WidestLine(layout.size, t) * layout.scale;
    // The anchor point sits at the local origin, as TextMesh's bounds have it.
    const int a = static_cast<int>(label.anchor);
    const int column = a % 3, row = a / 3;
    const float left = -widest * 0.5f * static_cast<float>(column);
    const float top =
        static_cast<float>(label.lineCount()) * layout.lineAdvance * 0.5f * static_cast<float>(row);
    const float firstBaseline = top - font.ascent(layout.size) * layout.scale;
    const Matrix4& m = label.transform()->localToWorld();
    const Color& c = label.color;
    PushLabelBacking(label, c, left, top, widest, layout.lineAdvance, label.lineCount(), m);
    // A soft dark copy a little down and right goes first: light labels stay readable over the
    // light ground and sky.
    const float shadow = label.characterSize * kLabelShadowOffset;
    for (int pass = 0; pass < 2; ++pass) {
        const bool isShadow = pass == 0;
        const float dx = isShadow ? shadow : 0.0f, dy = isShadow ? -shadow : 0.0f;
        const std::uint8_t r = isShadow ? 0 : Byte(c.r), g = isShadow ? 0 : Byte(c.g),
                           b = isShadow ? 0 : Byte(c.b),
                           al = Byte(isShadow ? c.a * kLabelShadowAlpha : c.a);
        LayOutText(font, t, left + dx + widest * layout.align, firstBaseline + dy, layout,
                   [&](float x0, float y0, float x1, float y1, const Glyph& gl) {
                       const Vector3 p00 = Vector3(m * Vector4(x0, y0, 0, 1));
                       const Vector3 p10 = Vector3(m * Vector4(x1, y0, 0, 1));
                       const Vector3 p11 = Vector3(m * Vector4(x1, y1, 0, 1));
                       const Vector3 p01 = Vector3(m * Vector4(x0, y1, 0, 1));
                       labels.vertices.push_back({p00.x, p00.y, p00.z, gl.u0, gl.v0, r, g, b, al});
                       labels.vertices.push_back({p10.x, p10.y, p10.z, gl.u1, gl.v0, r, g, b, al});
                       labels.vertices.push_back({p11.x, p11.y, p11.z, gl.u1, gl.v1, r, g, b, al});
                       labels.vertices.push_back({p01.x, p01.y, p01.z, gl.u0, gl.v1, r, g, b, al});
                   });
    }
}

void GlBackend::Impl::PushLabelBacking(const TextMesh& label, const Color& c, float left, float top,
                                       float widest, float advance, int lines, const Matrix4& m) {
    const float mx = label.characterSize * kLabelBackingMarginX;
    const float my = label.characterSize * kLabelBackingMarginY;
    const float x0 = left - mx, x1 = left + widest + mx;
    const float y1 = top + my;
    const float y0 = top - static_cast<float>(lines - 1) * advance - label.characterSize - my;
    const bool dark = math::RelativeLuminance(c) > kLabelDarkBackingAbove;
    const std::uint8_t v = dark ? 0 : 255, al = Byte(c.a * kLabelBackingAlpha);
    const Vector3 p00 = Vector3(m * Vector4(x0, y0, 0, 1));
    const Vector3 p10 = Vector3(m * Vector4(x1, y0, 0, 1));
    const Vector3 p11 = Vector3(m * Vector4(x1, y1, 0, 1));
    const Vector3 p01 = Vector3(m * Vector4(x0, y1, 0, 1));
    // A u below 0 is a solid quad to the text shader.
    labels.vertices.push_back({p00.x, p00.y, p00.z, -1.0f, -1.0f, v, v, v, al});
    labels.vertices.push_back({p10.x, p10.y, p10.z, -1.0f, -1.0f, v, v, v, al});
    labels.vertices.push_back({p11.x, p11.y, p11.z, -1.0f, -1.0f, v, v, v, al});
    labels.vertices.push_back({p01.x, p01.y, p01.z, -1.0f, -1.0f, v, v, v, al});
    ++labelBackings;
}

// With `solidProgram`, runs of untextured quads (u below 0) draw with it and the rest with
// `textured`: in a software rasteriser the atlas lookup is most of an overlay pixel's cost.
// Without, everything draws with the program in use.
void GlBackend::Impl::StreamGlyphs(GlyphStream& stream, GLuint textured, GLuint solidProgram) {
    glBindVertexArray(stream.vao);
    glBindBuffer(GL_ARRAY_BUFFER, stream.vbo);
    if (!stream.Holds(stream.vertices)) {
        const auto bytes = static_cast<GLsizeiptr>(stream.vertices.size() * sizeof(GlyphVertex));
        if (bytes > stream.capacity)
            stream.capacity = std::max(bytes, stream.capacity * 2);
        // A fresh store: the driver need not wait for frames still drawing from the old one.
        glBufferData(GL_ARRAY_BUFFER, stream.capacity, nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, stream.vertices.data());
        stream.vertices.swap(stream.held);
        ++stats.textUploads;
    }
    const std::vector<GlyphVertex>& vertices = stream.held;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    GLuint current = 0;
    const std::size_t quads = vertices.size() / 4;
    for (std::size_t q = 0; q < quads; q += kQuadsPerBatch) {
        // No base-vertex draws in GLES 3.0: point the attributes at the batch instead.
        const auto base = static_cast<std::uintptr_t>(q * 4 * sizeof(GlyphVertex));
        glVertexAttribPointer(sh::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(GlyphVertex),
                              reinterpret_cast<const void*>(base));
        glVertexAttribPointer(sh::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(GlyphVertex),
                              reinterpret_cast<const void*>(base + 3 * sizeof(float)));
        glVertexAttribPointer(sh::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlyphVertex),
                              reinterpret_cast<const void*>(base + 5 * sizeof(float)));
        const std::size_t n = std::min(kQuadsPerBatch, quads - q);
        if (!solidProgram) {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
            ++stats.drawCalls;
            stats.triangles += n * 2;
            continue;
        }
        auto solid = [&](std::size_t i) { return vertices[(q + i) * 4].u < 0.0f; };
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            while (j < n && solid(j) == solid(i))
                ++j;
            if (const GLuint want = solid(i) ? solidProgram : textured; want != current) {
                glUseProgram(want);
                current = want;
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((j - i) * 6), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(i * 6 * sizeof(std::uint16_t)));
            ++stats.drawCalls;
            stats.triangles += (j - i) * 2;
            i = j;
        }
    }
}

void GlBackend::Impl::DrawLabels(const CameraView& view) {
    labels.vertices.clear();
    labelBackings = 0;
    for (Renderer* r : view.renderers)
        if (r->kind() == RendererKind::Text)
            LayoutLabel(*static_cast<const TextMesh*>(r));
    labelsViewProj = view.viewProjection;
    if (labels.vertices.empty()) {
        labels.held.clear();
        return;
    }
    glUseProgram(text.id);
    Uniform(text.viewProj, view.viewProjection);
    glUniform1i(text.atlas, 0);
    glUniform1f(text.lodBias, 0.0f);
    // Each glyph has its shadow; each label one backing quad.
    stats.glyphs += static_cast<int>((labels.vertices.size() / 4 - labelBackings) / 2);
    StreamGlyphs(labels);
}

// --- One camera's view: lit passes, sky, blended things ------------------------------------------

void GlBackend::Impl::SetupLit(const LitProgram& p, const CameraView& view,
                               const RenderSettings& settings, const Light* sun,
                               const Vector3& eye) {
    glUseProgram(p.id);
    Uniform(p.viewProj, view.viewProjection);
    if (sun) {
        // Points from the surface towards the light, hence the sign, and has unit length for the
        // lighting term.
        Uniform(p.lightDir, -math::Normalized(sun->direction()));
        Uniform(p.lightColor, Vector3(sun->color) * sun->intensity);
    } else {
        // Without a sun the colour is black, which leaves ambient light alone; the direction still
        // gets a valid unit vector.
        Uniform(p.lightDir, math::kUp);
        Uniform(p.lightColor, Vector3(0.0f));
    }
    Uniform(p.ambient, Vector3(settings.ambientLight));
    SetFog(p.fog, settings, eye);
}

// At the far plane behind everything opaque: the depth test leaves it only the pixels nothing
// covers, where drawn first it would shade the whole screen.
void GlBackend::Impl::DrawSky(const CameraView& view, const Material& skyMat,
                              const Color& fallback) {
    glUseProgram(sky.id);
    // The inverse takes points on the screen back to world space, which is how the sky finds its
    // view directions.
    Uniform(sky.invViewProj, glm::inverse(view.viewProjection));
    Uniform(sky.tint, SkyTint(skyMat, fallback));
    // Leaves culling and depth writes off; DrawView sets the state it needs after this call.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, kSkyVertices);
    ++stats.drawCalls;
}

void GlBackend::Impl::DrawView(const CameraView& view, const RenderSettings& settings,
                               const Light* sun) {
    const Camera& cam = *view.camera;
    const Vector3 eye = cam.transform()->position();
    // glClear obeys the depth mask, so writes must be on or the depth buffer would keep its old
    // contents.
    glDepthMask(GL_TRUE);
    const Material* skyLast = nullptr;
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            if (settings.skybox) {
                // The sky at and below the horizon; DrawSky adds the gradient above it.
                skyLast = settings.skybox.get();
                const Color tint = SkyTint(*skyLast, cam.backgroundColor);
                glClearColor(tint.r, tint.g, tint.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            }
            // A camera that wants a skybox gets the plain background colour when none is set.
            [[fallthrough]];
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            // Keeps the colours of earlier cameras, so this view is laid over them.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // Both are prepared up front, since opaque and blended items alike may need either program.
    SetupLit(litLiquid, view, settings, sun, eye);
    SetupLit(lit, view, settings, sun, eye);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    ListMeshes(view);
    // One upload covers both lists and has to come before the first DrawItems.
    UploadInstances();
    DrawItems(opaque, 0);
    if (skyLast)
        DrawSky(view, *skyLast, cam.backgroundColor);

    // Blended things read depth but leave it alone.
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // The blended items' instances follow the opaque ones in the buffer.
    DrawItems(transparent, opaque.size());
    // Particle and text quads may be seen from either side, and their corners do not follow the
    // clockwise front face rule.
    glDisable(GL_CULL_FACE);
    if (!view.particleSystems.empty()) {
        glUseProgram(particle.id);
        SetFog(particle.fog, settings, eye);
        DrawParticles(view);
    }
    // Made current before SetFog, which writes to the program in use.
    glUseProgram(text.id);
    SetFog(text.fog, settings, eye);
    DrawLabels(view);
    // Put back so that later clears reach the depth buffer.
    glDepthMask(GL_TRUE);
}

// --- Screen overlay ------------------------------------------------------------------------------

void GlBackend::Impl::DrawOverlay() {
    if (!overlay) {
        screen.held.clear();  // the frame drew none: LastFrameQuads has none to give
        return;
    }
    screen.vertices.clear();
    canvas->quads = 0;
    canvas->Begin(width, height);
    overlay->Paint(*canvas);
    stats.overlayQuads = canvas->quads;
    if (screen.vertices.empty()) {
        screen.held.clear();
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    screenProj =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glUseProgram(overlaySolid.id);
    Uniform(overlaySolid.viewProj, screenProj);
    glUseProgram(overlayText.id);
    Uniform(overlayText.viewProj, screenProj);
    glUniform1i(overlayText.atlas, 0);
    // Screen text is drawn from the next baked size up, at most about 1.4 times too big: the full
    // atlas level keeps it sharp where the mip blend would soften it.
    glUniform1f(overlayText.lodBias, -1.0f);
    StreamGlyphs(screen, overlayText.id, overlaySolid.id);
    glEnable(GL_DEPTH_TEST);
}

// --- The frame: fences, sweeping, Render ---------------------------------------------------------

// Waits for the frame that used this fence slot before (kFramesInFlight frames ago), then marks
// the end of this one.
void GlBackend::Impl::ThrottleFrames() {
    GLsync& fence = inFlight[fenceSlot];
    if (fence) {
        // The flush flag makes sure the fence has reached the GPU; waiting on one still in the
        // queue might never end early. The result is not looked at: after the timeout the frame
        // goes on.
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNs);
        glDeleteSync(fence);
    }
    fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Hands the commands over now, which also matters offscreen, where no swap would flush them.
    glFlush();
    // With two slots, frame 3 waits for frame 1, frame 4 for frame 2, and so on.
    fenceSlot = (fenceSlot + 1) % kFramesInFlight;
}

// Frees the buffers of meshes whose id no longer resolves to a live object. It must not run
// between an Upload and the use of its result; Render calls it after drawing.
void GlBackend::Impl::Sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (Object::Resolve(it->second.id)) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        // erase returns the next entry, so the loop does not advance by itself here.
        it = meshes.erase(it);
    }
}

void GlBackend::Impl::Render(RenderWorld& world) {
    Engine& eng = world.engine();
    stats = GlFrameStats{};
    stats.frame = eng.frameCount();
    if (!drawing)
        return;
    stats.drawn = true;
    stats.cameras = static_cast<int>(world.views().size());
    lods = &PrimitiveLods::Of(eng);
    if (offscreen) {
        width = fboWidth;
        height = fboHeight;
    } else {
        width = std::max(eng.screenWidth(), 1);
        height = std::max(eng.screenHeight(), 1);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? fbo : 0);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // see mesh.h: front faces run clockwise on screen
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glVertexAttrib4f(sh::kColor, 1.0f, 1.0f, 1.0f, 1.0f);   // meshes without vertex colours
    glVertexAttrib4f(sh::kNormal, 0.0f, 1.0f, 0.0f, 0.0f);  // and without normals

    const auto views = world.views();
    const bool firstClearsColor =
        !views.empty() && (views[0].camera->clearFlags == CameraClearFlags::Skybox ||
                           views[0].camera->clearFlags == CameraClearFlags::SolidColor);
    if (!firstClearsColor) {
        const Color& c = config.emptyColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const RenderSettings& settings = eng.Extension<RenderSettings>();
    const Light* sun = world.sun();
    if (views.empty())
        labels.held.clear();
    for (const CameraView& view : views)
        DrawView(view, settings, sun);
    DrawOverlay();
    glBindVertexArray(0);
    ThrottleFrames();
    if (++framesDrawn % kSweepFrames == 0)
        Sweep();
}

// --- GlBackend ----------------------------------------------------------------------------------

GlBackend::GlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl type, which the header
// does not have.
GlBackend::~GlBackend() = default;

// Returns null with `error` filled when setup fails; the half-built Impl then frees its objects as
// it goes out of scope. The context must be current already.
std::unique_ptr<GlBackend> GlBackend::Create(const GlBackendConfig& config, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->config = config;
    if (!impl->Init(error))
        return nullptr;
    return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

void GlBackend::RenderFrame(RenderWorld& world) {
    impl_->Render(world);
}

void GlBackend::RenderToWindow() {
    impl_->offscreen = false;
}

// Creates the offscreen target or resizes it and makes it the target of the next frames. The same
// objects are reused, with new storage for the new size. False means that the size was not
// positive or the driver refused it.
bool GlBackend::RenderOffscreen(int width, int height) {
    Impl& d = *impl_;
    if (width <= 0 || height <= 0) {
        Log::Error("offscreen target of " + std::to_string(width) + "x" + std::to_string(height) +
                   " pixels");
        return false;
    }
    if (!d.fbo) {
        glGenFramebuffers(1, &d.fbo);
        glGenRenderbuffers(1, &d.colorRb);
        glGenRenderbuffers(1, &d.depthRb);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, d.colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, d.depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              d.depthRb);
    // Checked before the size is recorded, so Render never takes the size of a target that cannot
    // be drawn to.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("the driver refuses an offscreen framebuffer of " + std::to_string(width) + "x" +
                   std::to_string(height) + " (status " + std::to_string(status) + ")");
        // Falls back to the window; the objects stay for another attempt and are freed by Release.
        d.offscreen = false;
        return false;
    }
    d.fboWidth = width;
    d.fboHeight = height;
    d.offscreen = true;
    return true;
}

bool GlBackend::offscreen() const {
    return impl_->offscreen;
}
// Size of the last drawn frame: after RenderOffscreen it changes only once a frame has been drawn.
int GlBackend::targetWidth() const {
    return impl_->width;
}
int GlBackend::targetHeight() const {
    return impl_->height;
}

// Fills `out` with RGBA bytes, upper row first, in the size of the last drawn frame. Before the
// first one the size is 0 and the result false. The call waits until the GPU has finished drawing.
bool GlBackend::ReadPixels(std::vector<std::uint8_t>& out, int& width, int& height) {
    Impl& d = *impl_;
    width = d.width;
    height = d.height;
    if (width <= 0 || height <= 0)
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.offscreen ? d.fbo : 0);
    // Rows are stored without padding, matching the `row` stride used for the flip.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    out.resize(row * static_cast<std::size_t>(height));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom-up; images top-down.
    for (std::size_t y = 0; y < static_cast<std::size_t>(height) / 2; ++y) {
        // Swaps rows from the outside in; with a height of 5, rows 0 and 4, then 1 and 3, and the
        // middle one stays.
        auto a = out.begin() + static_cast<long>(y * row);
        auto b = out.begin() + static_cast<long>((static_cast<std::size_t>(height) - 1 - y) * row);
        std::swap_ranges(a, a + static_cast<long>(row), b);
    }
    return glGetError() == GL_NO_ERROR;
}

bool GlBackend::SaveScreenshot(const std::string& path, std::string& error) {
    int w = 0, h = 0;
    std::vector<std::uint8_t>& px = impl_->readback;
    if (!ReadPixels(px, w, h)) {
        error = "cannot read the frame back from the GPU";
        return false;
    }
    // Opaque RGB: packed in place over the RGBA rows.
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (std::size_t i = 0; i < n; ++i) {
        px[i * 3 + 0] = px[i * 4 + 0];
        px[i * 3 + 1] = px[i * 4 + 1];
        px[i * 3 + 2] = px[i * 4 + 2];
    }
    // Whole or not at all: a full disk leaves no broken PNG behind.
    WholeFile file;
    std::string why;
    if (!file.Open(path, why)) {
        error = "cannot write the screenshot " + Quote(path) + ": " + why;
        return false;
    }
    const auto sink = [](void* context, void* data, int size) {
        static_cast<WholeFile*>(context)->Write(data, static_cast<std::size_t>(size));
    };
    const bool encoded = stbi_write_png_to_func(sink, &file, w, h, 3, px.data(), w * 3) != 0;
    if (!encoded) {
        error = "cannot encode the screenshot " + Quote(path);
        return false;
    }
    if (!file.Commit(why)) {
        error = "cannot write the screenshot " + Quote(path) + ": " + why;
        return false;
    }
    return true;
}

// Blocks until the GPU has carried out everything issued so far, unlike the flush at the end of a
// frame.
void GlBackend::Finish() {
    glFinish();
}

// While off, RenderFrame still resets the statistics and records the frame number, but issues no
// GL calls.
void GlBackend::SetDrawing(bool on) {
    impl_->drawing = on;
}

bool GlBackend::drawing() const {
    return impl_->drawing;
}

// Null removes the overlay. The painter is not owned, so it has to be removed before it is
// destroyed.
void GlBackend::SetOverlay(OverlayPainter* overlay) {
    impl_->overlay = overlay;
}

void GlBackend::LastFrameQuads(std::vector<Vector4>& labels, std::vector<Vector4>& overlay) const {
    const Impl& d = *impl_;
    auto corners = [](const GlyphStream& stream, const Matrix4& proj, std::vector<Vector4>& out) {
        out.clear();
        for (const GlyphVertex& v : stream.held)
            out.push_back(proj * Vector4(v.x, v.y, v.z, 1.0f));
    };
    corners(d.labels, d.labelsViewProj, labels);
    corners(d.screen, d.screenProj, overlay);
}

// The reference stays valid as long as the backend, but its contents are replaced by the next
// RenderFrame.
const GlFrameStats& GlBackend::lastFrame() const {
    return impl_->stats;
}

const FontAtlas& GlBackend::font() const {
    return impl_->font;
}

bool GlBackend::glesShaders() const {
    return impl_->gles;
}

std::string GlBackend::DriverInfo() const {
    auto str = [](GLenum e) {
        // glGetString returns null on an error, for instance without a current context, and a
        // std::string must not be built from null.
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("unknown");
    };
    return str(GL_VERSION) + ", " + str(GL_RENDERER);
}

}  // namespace engine
