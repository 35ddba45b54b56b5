// A rendered frame of the heaviest shipped level, offscreen on the machine's GL (Mesa's software
// renderer here) at the phone resolution 1080×1920 and at the window's 540×960. The level is the
// shipped one that spawns the most renderers; the bot plays it for a few seconds (road, towers
// filling, enemies, minions, paint, effects and the play view's UI), then the render step alone
// is timed on that frozen frame, finished on the GPU each time. Heap allocations are counted over
// steady rendered frames.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gl/gl_backend.h"
#include "engine/gl/ui_overlay.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/render/draw_order.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_lod.h"
#include "engine/render/render_world.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "framework/game/motor.h"

namespace {

constexpr int kShippedLevels = 6;
constexpr double kPlaySeconds = 4.0;

engine::Window* SharedContext() {
    static std::unique_ptr<engine::Window> window = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowConfig wc;
        wc.width = 64;
        wc.height = 64;
        wc.vsync = false;
        std::string error;
        auto w = engine::Window::Open(wc, error);
        if (!w)
            std::fprintf(stderr, "render_level: no OpenGL context: %s\n", error.c_str());
        return w;
    }();
    return window.get();
}

std::string FreshDataDir(int level) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("paintline_render_level_" + std::to_string(level));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The run data picks the level after the highest finished one.
    engine::Prefs::Open(dir)->SetInt("Stats_MaxFinishedLevel", level - 1);
    return dir.string();
}

// A bot run of `level`, stepped until it has played for `seconds` (or the level ended).
std::unique_ptr<app::HeadlessGame> PlayLevel(int level, double seconds) {
    app::Options o;
    o.autoplay = true;
    o.levels = 1;
    o.seed = 1;
    o.logLevel = "off";
    o.dataDir = FreshDataDir(level);
    auto game = std::make_unique<app::HeadlessGame>(o);
    if (!game->Start())
        return nullptr;
    double playSince = -1.0;
    for (int frame = 0; frame < 60 * 120 && !game->done(); ++frame) {
        auto* motor = Corvane::Framework::Game::Motor::Instance();
        const double now = game->engine().time().time;
        if (motor && motor->IsGamePlaying() && playSince < 0.0)
            playSince = now;
        if (playSince >= 0.0 && now - playSince >= seconds)
            break;
        game->StepFrame();
    }
    return playSince >= 0.0 ? std::move(game) : nullptr;
}

// The shipped level whose play spawns the most renderers.
int HeaviestLevel(std::size_t& renderers) {
    static int best = 0;
    static std::size_t bestCount = 0;
    if (best == 0) {
        for (int level = 1; level <= kShippedLevels; ++level) {
            auto game = PlayLevel(level, 0.5);
            if (!game)
                continue;
            const std::size_t n = engine::RenderWorld::Of(game->engine()).renderers().size();
            if (n > bestCount)
                best = level, bestCount = n;
        }
    }
    renderers = bestCount;
    return best;
}

// The floor of a rendered frame: a minimal GL program drawing the triangles the frame drew into
// a target of the same size. The meshes go in world space in one buffer, indexed as the game's
// are, in one call with one light and no fog, sky or blending; the quads of the 3D labels (depth
// tested, as in the frame) and of the screen overlay follow in one flat colour, unblended and
// untextured. Whatever the game frame costs beyond it is the renderer's. What is scaled to
// nothing the frame skips, and so does the floor.
class GlFloor {
public:
    // Round primitives take the coarser copy the game's frame draws them with.
    GlFloor(engine::RenderWorld& world, const engine::GlBackend& gl, int w, int h) : w_(w), h_(h) {
        std::vector<float> v;
        std::vector<std::uint32_t> idx;
        engine::PrimitiveLods& lods = engine::PrimitiveLods::Of(world.engine());
        for (const engine::CameraView& view : world.views()) {
            viewProj_ = view.viewProjection;
            for (engine::Renderer* r : view.renderers) {
                if (r->kind() == engine::RendererKind::Mesh) {
                    const auto* mr = static_cast<const engine::MeshRenderer*>(r);
                    if (mr->mesh() && !engine::CoversNothing(mr->transform()->localToWorld()))
                        Add(*lods.ForView(mr->mesh(), mr->transform()->localToWorld(), view, h),
                            mr->transform()->localToWorld(), v, idx);
                } else if (r->kind() == engine::RendererKind::SkinnedMesh) {
                    const auto* sk = static_cast<const engine::SkinnedMeshRenderer*>(r);
                    for (std::size_t p = 0; p < sk->parts.size(); ++p) {
                        const engine::Mesh* mesh = sk->parts[p].mesh.get();
                        if (!mesh)
                            continue;
                        const engine::Matrix4& m = sk->PartMatrix(p);
                        if (engine::CoversNothing(m))
                            continue;
                        Add(*lods.ForView(mesh, m, view, h), m, v, idx);
                    }
                }
            }
            break;  // the main camera's view
        }
        meshIndices_ = static_cast<GLsizei>(idx.size());
        std::vector<engine::Vector4> labels, overlay;
        gl.LastFrameQuads(labels, overlay);
        labelQuads_ = static_cast<GLsizei>(labels.size() / 4);
        overlayQuads_ = static_cast<GLsizei>(overlay.size() / 4);
        labels.insert(labels.end(), overlay.begin(), overlay.end());

        static const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
out vec3 vNormal;
void main() { vNormal = aNormal; gl_Position = uViewProj * vec4(aPosition, 1.0); })";
        static const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
layout(location = 0) out vec4 fragColor;
void main() {
    float d = max(dot(normalize(vNormal), normalize(vec3(0.3, 0.8, -0.5))), 0.0);
    fragColor = vec4(vec3(0.8, 0.7, 0.6) * (0.35 + d), 1.0);
})";
        static const char* kQuadVs = R"(#version 330 core
layout(location = 0) in vec4 aClip;
void main() { gl_Position = aClip; })";
        static const char* kQuadFs = R"(#version 330 core
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(0.2, 0.2, 0.25, 1.0); })";
        meshProgram_ = Program(kMeshVs, kMeshFs);
        quadProgram_ = Program(kQuadVs, kQuadFs);
        ok_ = meshProgram_ && quadProgram_ && meshIndices_ > 0;
        viewProjLoc_ = glGetUniformLocation(meshProgram_, "uViewProj");

        glGenVertexArrays(2, vao_);
        glGenBuffers(3, buffers_);
        glBindVertexArray(vao_[0]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_STATIC_DRAW);

        // Quads as the frame draws them: four corners each over an index list of two triangles.
        std::vector<std::uint32_t> quadIdx;
        for (std::uint32_t q = 0; q < static_cast<std::uint32_t>(labels.size() / 4); ++q)
            quadIdx.insert(quadIdx.end(),
                           {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
        glBindVertexArray(vao_[1]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[2]);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(labels.size() * sizeof(engine::Vector4)),
                     labels.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(engine::Vector4), nullptr);
        glGenBuffers(1, &quadIbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(quadIdx.size() * sizeof(std::uint32_t)),
                     quadIdx.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);

        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(2, rb_);
        glBindRenderbuffer(GL_RENDERBUFFER, rb_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, rb_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  rb_[1]);
        ok_ = ok_ && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~GlFloor() {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(2, rb_);
        glDeleteBuffers(3, buffers_);
        glDeleteBuffers(1, &quadIbo_);
        glDeleteVertexArrays(2, vao_);
        glDeleteProgram(meshProgram_);
        glDeleteProgram(quadProgram_);
    }
    GlFloor(const GlFloor&) = delete;
    GlFloor& operator=(const GlFloor&) = delete;

    bool ok() const { return ok_; }
    std::size_t meshTriangles() const { return static_cast<std::size_t>(meshIndices_ / 3); }
    std::size_t triangles() const {
        return meshTriangles() + static_cast<std::size_t>(labelQuads_ + overlayQuads_) * 2;
    }
    // With `quads` false only the meshes: the floor as it stood before the frame's quads counted.
    void Draw(bool quads = true) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, w_, h_);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glClearColor(0.55f, 0.75f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(meshProgram_);
        glUniformMatrix4fv(viewProjLoc_, 1, GL_FALSE, &viewProj_[0][0]);
        glBindVertexArray(vao_[0]);
        glDrawElements(GL_TRIANGLES, meshIndices_, GL_UNSIGNED_INT, nullptr);
        if (quads && labelQuads_ + overlayQuads_ > 0) {
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            glUseProgram(quadProgram_);
            glBindVertexArray(vao_[1]);
            glDrawElements(GL_TRIANGLES, labelQuads_ * 6, GL_UNSIGNED_INT, nullptr);
            glDisable(GL_DEPTH_TEST);
            glDrawElements(GL_TRIANGLES, overlayQuads_ * 6, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::uintptr_t>(
                               labelQuads_ * 6 * sizeof(std::uint32_t))));
        }
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

private:
    static GLuint Program(const char* vs, const char* fs) {
        const GLuint program = glCreateProgram();
        for (const auto& [stage, src] :
             {std::pair{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs}}) {
            const GLuint sh = glCreateShader(stage);
            glShaderSource(sh, 1, &src, nullptr);
            glCompileShader(sh);
            glAttachShader(program, sh);
            glDeleteShader(sh);
        }
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok)
            return program;
        glDeleteProgram(program);
        return 0;
    }
    // Each mesh's vertices once, in world space, and its indices after them: indexed as the game
    // draws it, so the vertex stage shades what the game's does and no more.
    static void Add(const engine::Mesh& mesh, const engine::Matrix4& m, std::vector<float>& v,
                    std::vector<std::uint32_t>& idx) {
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
        const bool normals = mesh.normals().size() == mesh.positions().size();
        const auto base = static_cast<std::uint32_t>(v.size() / 6);
        for (std::size_t i = 0; i < mesh.positions().size(); ++i) {
            const engine::Vector3 p(m * engine::Vector4(mesh.positions()[i], 1.0f));
            const engine::Vector3 nn = normals ? n * mesh.normals()[i] : engine::Vector3(0, 1, 0);
            v.insert(v.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z});
        }
        for (std::uint32_t i : mesh.indices())
            idx.push_back(base + i);
    }
    int w_, h_;
    engine::Matrix4 viewProj_{1.0f};
    GLuint meshProgram_ = 0, quadProgram_ = 0, vao_[2] = {}, buffers_[3] = {}, quadIbo_ = 0;
    GLuint fbo_ = 0, rb_[2] = {};
    GLint viewProjLoc_ = -1;
    GLsizei meshIndices_ = 0, labelQuads_ = 0, overlayQuads_ = 0;
    bool ok_ = false;
};

double Median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_LevelFrame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    if (!SharedContext()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    std::size_t renderers = 0;
    const int level = HeaviestLevel(renderers);
    auto game = level ? PlayLevel(level, kPlaySeconds) : nullptr;
    if (!game) {
        state.SkipWithError("the shipped levels do not start");
        return;
    }
    engine::Engine& eng = game->engine();
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    eng.SetScreenSize(w, h);
    std::string error;
    auto backend = engine::GlBackend::Create({}, error);
    if (!backend || !backend->RenderOffscreen(w, h)) {
        state.SkipWithError(error.empty() ? "no offscreen target" : error.c_str());
        return;
    }
    engine::GlBackend& gl = *backend;
    engine::UiOverlay overlay(eng);
    gl.SetOverlay(&overlay);
    engine::RenderWorld& world = engine::RenderWorld::Of(eng);
    world.SetBackend(std::move(backend));
    // Drawn play frames first: buffers and caches reach their steady size.
    for (int i = 0; i < 60; ++i)
        game->StepFrame();
    for (int i = 0; i < 30; ++i)
        world.RenderNow();
    gl.Finish();
    const std::uint64_t steady = bench::CountAllocations([&] {
        for (int i = 0; i < 60; ++i)
            world.RenderNow();
    });
    gl.Finish();

    // The floor, from the frame as it stands; measured in turn with the game's frame.
    GlFloor floor(world, gl, w, h);
    if (!floor.ok()) {
        state.SkipWithError("the floor program does not build");
        return;
    }
    for (int i = 0; i < 10; ++i)
        floor.Draw();
    glFinish();
    std::vector<double> ms, floorMs;
    ms.reserve(1 << 16);
    floorMs.reserve(1 << 16);
    auto timed = [](auto&& draw) {
        const auto t0 = std::chrono::steady_clock::now();
        draw();
        glFinish();  // the frame is done when the rasteriser is
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
            .count();
    };
    // Rounds of the game's frame, the floor and the floor's meshes alone, in turn.
    std::vector<double> meshFloorMs;
    meshFloorMs.reserve(1 << 16);
    for (auto _ : state) {
        const double frame = timed([&] { world.RenderNow(); });
        ms.push_back(frame);
        state.SetIterationTime(frame / 1000.0);
        floorMs.push_back(timed([&] { floor.Draw(); }));
        meshFloorMs.push_back(timed([&] { floor.Draw(false); }));
    }
    const double median = Median(ms);
    const double floorMedian = Median(floorMs);
    state.counters["floor_median_ms"] = floorMedian;
    state.counters["ratio"] = median / floorMedian;
    state.counters["ratio_meshes_only"] = median / Median(meshFloorMs);
    state.counters["floor_tris"] = static_cast<double>(floor.triangles());
    state.counters["floor_mesh_tris"] = static_cast<double>(floor.meshTriangles());
    const engine::GlFrameStats& s = gl.lastFrame();
    state.counters["level"] = level;
    state.counters["renderers"] = static_cast<double>(renderers);
    state.counters["median_ms"] = median;
    state.counters["budget_%"] = median / (1000.0 / 60.0) * 100.0;
    state.counters["allocs/frame"] = static_cast<double>(steady) / 60.0;
    state.counters["draws"] = s.drawCalls;
    state.counters["tris"] = static_cast<double>(s.triangles);
    state.counters["particles"] = s.particles;
    state.counters["glyphs"] = s.glyphs;
    state.counters["ui_quads"] = s.overlayQuads;
    state.counters["text_uploads"] = s.textUploads;
    // The engine owns the backend: it goes before the overlay it points at.
    game.reset();
}
BENCHMARK(BM_LevelFrame)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
