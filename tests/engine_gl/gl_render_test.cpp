// The GL backend drawing real frames into an offscreen framebuffer on Mesa's software renderer
// (SDL's offscreen video driver, no display needed), checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gl/font_atlas.h"
#include "engine/gl/gl_backend.h"
#include "engine/gl/screenshot_recorder.h"
#include "engine/gl/ui_overlay.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "engine/render/text_mesh.h"
#include "engine/splines/spline_mesh_generator.h"
#include "engine/splines/spline_path.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/view.h"
#include "support/run_program.h"

using namespace engine;

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;
const Color kSky{0.30f, 0.50f, 0.90f, 1.0f};
const Color kFog{0.85f, 0.80f, 0.40f, 1.0f};
const Color kRed{0.95f, 0.05f, 0.05f, 1.0f};

float Distance(const Color& a, const Color& b) {
    return glm::length(Vector3(a) - Vector3(b));
}

class GlRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The program's own choice for headless rendering; a driver set from outside wins.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowConfig wc;
        wc.width = 64;
        wc.height = 64;
        wc.vsync = false;
        wc.resizable = false;
        window_ = Window::Open(wc, contextError_).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override { Start({}); }
    void Start(const GlBackendConfig& config) {
        ASSERT_NE(window_, nullptr)
            << "no OpenGL context with SDL_VIDEODRIVER=" << std::getenv("SDL_VIDEODRIVER")
            << " (Mesa's libgl1-mesa-dri is needed): " << contextError_;
        Log::SetConsole(false);
        eng = std::make_unique<Engine>();
        eng->SetScreenSize(kWidth, kHeight);
        std::string error;
        auto backend = GlBackend::Create(config, error);
        ASSERT_TRUE(backend) << error;
        gl = backend.get();
        ASSERT_TRUE(gl->RenderOffscreen(kWidth, kHeight));
        RenderWorld::Of(*eng).SetBackend(std::move(backend));
    }
    void TearDown() override {
        eng.reset();
        Log::SetConsole(true);
    }

    Camera* AddCamera(const Vector3& pos, const Vector3& target) {
        GameObject* go = eng->CreateGameObject("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetLocalPosition(pos);
        go->transform()->LookAt(target);
        Camera* cam = go->AddComponent<Camera>();
        cam->farClipPlane = 200.0f;
        return cam;
    }

    // Sky, sun and fog of the small test world.
    void AddWorld(bool fog) {
        RenderSettings& rs = eng->Extension<RenderSettings>();
        rs.skybox = std::make_shared<Material>("Skybox");
        rs.skybox->SetColor(Material::kTintColor, kSky);
        rs.fog = fog;
        rs.fogMode = FogMode::Linear;
        rs.fogStartDistance = 15.0f;
        rs.fogEndDistance = 70.0f;
        rs.fogColor = kFog;
        rs.ambientLight = Color(0.45f, 0.45f, 0.45f, 1.0f);
        GameObject* sun = eng->CreateGameObject("Sun");
        sun->transform()->SetLocalRotation(math::Euler(40.0f, 20.0f, 0.0f));
        sun->AddComponent<Light>()->intensity = 0.8f;
    }

    MeshRenderer* AddPrimitive(PrimitiveType type, const Vector3& pos, const Color& color,
                               const Vector3& scale = Vector3(1.0f)) {
        GameObject* go = RenderWorld::Of(*eng).CreatePrimitive(type);
        go->transform()->SetLocalPosition(pos);
        go->transform()->SetLocalScale(scale);
        auto* mr = go->GetComponent<MeshRenderer>();
        mr->materials[0] = std::make_shared<Material>("Standard");
        mr->materials[0]->SetColor(color);
        return mr;
    }

    // A centred label at `pos`.
    TextMesh* AddLabel(const Vector3& pos, const char* text, float size, const Color& color) {
        GameObject* go = eng->CreateGameObject("Label");
        go->transform()->SetLocalPosition(pos);
        auto* label = go->AddComponent<TextMesh>();
        label->SetText(text);
        label->characterSize = size;
        label->alignment = TextAlignment::Center;
        label->SetColor(color);
        return label;
    }

    void Render() {
        eng->Step();
        int w = 0, h = 0;
        ASSERT_TRUE(gl->ReadPixels(pixels, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }

    // The colour at a screen point (pixels, origin bottom-left, as Camera gives them).
    Color At(const Vector3& screen) const {
        return At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    Color At(int x, int y) const {
        x = std::clamp(x, 0, kWidth - 1);
        y = std::clamp(y, 0, kHeight - 1);
        const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        return Color(pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f,
                     pixels[i + 3] / 255.0f);
    }
    Color AtWorld(const Camera& cam, const Vector3& world) const {
        return At(cam.WorldToScreenPoint(world));
    }
    // Pixels in a screen box whose colour is within `tolerance` of `c`.
    int CountNear(const Color& c, float tolerance, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x)
                n += Distance(At(x, y), c) < tolerance;
        return n;
    }

    static inline Window* window_ = nullptr;
    static inline std::string contextError_;
    std::unique_ptr<Engine> eng;
    GlBackend* gl = nullptr;
    std::vector<std::uint8_t> pixels;
};

TEST_F(GlRenderTest, LitBoxOverSkyAndFarBoxFogged) {
    AddWorld(true);
    Camera* cam = AddCamera(Vector3(0, 2, -8), Vector3(0, 1, 0));
    AddPrimitive(PrimitiveType::Box, Vector3(0, 1, 0), kRed, Vector3(2.0f));
    // Same material colour, far away and large enough to cover pixels.
    AddPrimitive(PrimitiveType::Box, Vector3(-14, 6, 55), kRed, Vector3(8.0f));
    Render();

    const Color box = AtWorld(*cam, Vector3(0, 1, -1.0f));  // centre of the front face
    EXPECT_GT(box.r, 0.45f) << "box " << box.r << " " << box.g << " " << box.b;
    EXPECT_GT(box.r, box.g + 0.3f);
    EXPECT_GT(box.r, box.b + 0.3f);

    const Color sky = At(kWidth - 4, kHeight - 4);
    EXPECT_GT(Distance(sky, box), 0.5f);
    EXPECT_GT(sky.b, sky.r) << "the sky takes the blue tint";

    // Linear fog from 15 to 70: the far box (about 61 units away) keeps under a fifth of its red.
    const Color far = AtWorld(*cam, Vector3(-14, 6, 51));
    EXPECT_LT(Distance(far, kFog), 0.25f) << far.r << " " << far.g << " " << far.b;
    EXPECT_LT(Distance(far, kFog), Distance(box, kFog) - 0.3f);
}

// The phone dialect: the same programs built as GLSL ES 3.00 (Mesa's desktop context takes them)
// draw the same picture.
TEST_F(GlRenderTest, GlesShadersDrawTheSameFrame) {
    auto scene = [this] {
        AddWorld(true);
        Camera* cam = AddCamera(Vector3(0, 2, -8), Vector3(0, 1, 0));
        MeshRenderer* box = AddPrimitive(PrimitiveType::Box, Vector3(0, 1, 0), kRed, Vector3(2.0f));
        box->material(0)->SetVector(Material::kPlanePosition, Vector4(0, 1.0f, 0, 0));
        GameObject* go = eng->CreateGameObject("Label");
        go->transform()->SetLocalPosition(Vector3(0, 3.2f, 0));
        go->AddComponent<TextMesh>()->SetText("LEVEL 3");
        return cam;
    };
    scene();
    Render();
    const std::vector<std::uint8_t> desktop = pixels;

    eng.reset();
    GlBackendConfig config;
    config.dialect = ShaderDialect::Gles;
    Start(config);
    ASSERT_TRUE(gl->glesShaders());
    Camera* cam = scene();
    Render();
    ASSERT_EQ(pixels.size(), desktop.size());
    int differing = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        differing += std::abs(int(pixels[i]) - int(desktop[i])) > 8;
    EXPECT_LT(differing, 50);
    // Below the fill plane the liquid's default paint colour, above it the red shell.
    const Color low = AtWorld(*cam, Vector3(0, 0.5f, -1.0f));
    const Color high = AtWorld(*cam, Vector3(0, 1.5f, -1.0f));
    EXPECT_GT(low.b, 0.3f);
    EXPECT_LT(high.b, 0.2f);
    EXPECT_GT(high.r, 0.5f);
}

// Nothing in view: below the horizon the sky is its tint, above it the gradient deepens towards
// the zenith colour, row by row.
TEST_F(GlRenderTest, SkyIsTheTintBelowTheHorizonAndDeepensAbove) {
    AddWorld(false);
    Camera* cam = AddCamera(Vector3(0, 2, 0), Vector3(0, 2, 10));
    Render();
    for (int y : {2, kHeight / 4, kHeight / 2 - 3})
        EXPECT_LT(Distance(At(kWidth / 2, y), kSky), 0.01f) << "row " << y;
    const Vector3 zenith = Vector3(kSky.r, kSky.g, kSky.b) * Vector3(0.62f, 0.74f, 0.92f);
    auto expected = [&](float rayY) {
        const float t = math::Clamp01(rayY / 0.75f);
        const float k = t * t * (3.0f - 2.0f * t);
        return Color(kSky.r + (zenith.x - kSky.r) * k, kSky.g + (zenith.y - kSky.g) * k,
                     kSky.b + (zenith.z - kSky.b) * k, 1.0f);
    };
    // The top row looks up by half the vertical field of view.
    const float top = std::sin(glm::radians(cam->fieldOfView * 0.5f));
    EXPECT_LT(Distance(At(kWidth / 2, kHeight - 1), expected(top)), 0.02f);
    float previous = 2.0f;
    for (int y = kHeight / 2 + 4; y < kHeight; y += 16) {
        const float b = At(kWidth / 2, y).b;
        EXPECT_LE(b, previous + 0.004f) << "row " << y;
        previous = b;
    }
    EXPECT_LT(previous, kSky.b - 0.03f);
}

TEST_F(GlRenderTest, FogOffLeavesFarBoxItsColour) {
    AddWorld(false);
    Camera* cam = AddCamera(Vector3(0, 2, -8), Vector3(0, 1, 0));
    AddPrimitive(PrimitiveType::Box, Vector3(-14, 6, 55), kRed, Vector3(8.0f));
    Render();
    const Color far = AtWorld(*cam, Vector3(-14, 6, 51));
    EXPECT_GT(far.r, far.g + 0.3f) << far.r << " " << far.g << " " << far.b;
}

TEST_F(GlRenderTest, LiquidFillsTowerUpToPlanePositionAndRises) {
    AddWorld(false);
    Camera* cam = AddCamera(Vector3(0, 3, -9), Vector3(0, 3, 0));
    // A cylinder 2 tall scaled to 6: world bounds from y 0 to 6.
    MeshRenderer* tower = AddPrimitive(PrimitiveType::Cylinder, Vector3(0, 3, 0),
                                       Color(0.8f, 0.8f, 0.8f, 1.0f), Vector3(2.0f, 3.0f, 2.0f));
    Material* liquid = tower->material(0);
    const Color paint{0.1f, 0.9f, 0.15f, 1.0f};
    liquid->SetColor(Material::kTintColor, paint);
    liquid->SetVector(Material::kPlanePosition, Vector4(0, 2.0f, 0, 0));
    Render();

    const Vector3 low(0, 1.0f, -1.0f), high(0, 4.0f, -1.0f);  // on the front of the wall
    const Color lowC = AtWorld(*cam, low), highC = AtWorld(*cam, high);
    EXPECT_GT(lowC.g, lowC.r + 0.3f) << "below the plane the paint shows";
    EXPECT_LT(std::abs(highC.r - highC.g), 0.1f) << "above it the grey shell";

    liquid->SetVector(Material::kPlanePosition, Vector4(0, 5.0f, 0, 0));
    Render();
    const Color risen = AtWorld(*cam, high);
    EXPECT_GT(risen.g, risen.r + 0.3f) << "the liquid rose past y = 4";

    // Clipping mode: above the plane nothing is drawn and the sky shows through.
    liquid->SetFloat("_ClipAbove", 1.0f);
    liquid->SetVector(Material::kPlanePosition, Vector4(0, 2.0f, 0, 0));
    Render();
    const Color clipped = AtWorld(*cam, high);
    EXPECT_GT(clipped.b, clipped.r + 0.2f) << clipped.r << " " << clipped.g << " " << clipped.b;
    EXPECT_GT(AtWorld(*cam, low).g, 0.5f);
}

TEST_F(GlRenderTest, TextLabelDrawsGlyphPixels) {
    AddWorld(false);
    Camera* cam = AddCamera(Vector3(0, 2, -8), Vector3(0, 2, 0));
    GameObject* go = eng->CreateGameObject("Label");
    go->transform()->SetLocalPosition(Vector3(0, 2, 0));
    auto* label = go->AddComponent<TextMesh>();
    label->SetText("WAIT\nHERE");
    label->characterSize = 1.2f;
    label->alignment = TextAlignment::Center;
    const Color yellow{1.0f, 0.95f, 0.0f, 1.0f};
    label->SetColor(yellow);
    Render();

    const Vector3 c = cam->WorldToScreenPoint(Vector3(0, 2, 0));
    const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
    const int lit = CountNear(yellow, 0.25f, x - 60, y - 50, x + 60, y + 50);
    EXPECT_GT(lit, 150) << "glyph pixels around the label";
    EXPECT_EQ(CountNear(yellow, 0.25f, 0, 0, 30, 30), 0) << "nothing far from it";
    EXPECT_GT(gl->lastFrame().glyphs, 7);

    // Some pixels are only partly covered: glyph edges blend with the sky, not hard blocks.
    int blended = 0;
    for (int yy = y - 50; yy < y + 50; ++yy)
        for (int xx = x - 60; xx < x + 60; ++xx) {
            const Color p = At(xx, yy);
            blended += Distance(p, yellow) > 0.25f && p.r > 0.45f;
        }
    EXPECT_GT(blended, 10);
}

// A white label over a light sky would vanish: its dark drop shadow keeps it readable.
TEST_F(GlRenderTest, LabelCastsADarkShadowDownRight) {
    AddWorld(false);
    Camera* cam = AddCamera(Vector3(0, 2, -8), Vector3(0, 2, 0));
    AddLabel(Vector3(0, 2, 0), "DANGER", 1.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
    Render();
    const Vector3 c = cam->WorldToScreenPoint(Vector3(0, 2, 0));
    const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
    const Color sky = At(4, kHeight - 4);
    int dark = 0, white = 0;
    for (int yy = y - 40; yy < y + 40; ++yy)
        for (int xx = x - 100; xx < x + 100; ++xx) {
            const Color p = At(xx, yy);
            dark += p.r + p.g + p.b < sky.r + sky.g + sky.b - 0.6f;
            white += Distance(p, Color(1.0f)) < 0.1f;
        }
    EXPECT_GT(white, 60) << "the letters themselves";
    EXPECT_GT(dark, 40) << "the shadow beside them";
}

TEST_F(GlRenderTest, FrontFacesRunClockwiseBackFacesAreCulled) {
    AddWorld(false);
    // A plane faces +Y: seen from above it shows, from below it is culled.
    AddPrimitive(PrimitiveType::Plane, Vector3(0, 0, 0), kRed);
    Camera* cam = AddCamera(Vector3(0, 6, -6), Vector3(0, 0, 0));
    Render();
    EXPECT_GT(AtWorld(*cam, Vector3(0, 0, 0)).r, 0.5f);

    cam->transform()->SetLocalPosition(Vector3(0, -6, -6));
    cam->transform()->LookAt(Vector3(0, 0, 0));
    Render();
    const Color under = AtWorld(*cam, Vector3(0, 0, 0));
    EXPECT_LT(under.r, under.b) << "the back of the plane is not drawn";
}

// A road swept along a path: the road channel in its material, the danger stretch in its own,
// and a recoloured lane material (the danger cycle's path tint) shows at once.
TEST_F(GlRenderTest, SplineRoadDrawsEachChannelInItsMaterial) {
    AddWorld(false);
    Camera* cam = AddCamera(Vector3(0, 14, -2), Vector3(0, 0, 8));
    GameObject* go = eng->CreateGameObject("Road");
    auto* path = go->AddComponent<splines::SplinePath>();
    path->type = splines::SplineType::Linear;
    path->SetPoints({Vector3(0, 0, 0), Vector3(0, 0, 16)});
    auto* gen = go->AddComponent<splines::SplineMeshGenerator>();
    gen->width = 3.0f;
    gen->AddChannel("road");
    const int danger = gen->AddChannel("danger", 0.5, 1.0);
    gen->GetChannel(danger)->offset = {0.0f, 0.01f};
    const int lane = gen->AddChannel("lane");
    gen->GetChannel(lane)->widthScale = 0.3f;
    gen->GetChannel(lane)->offset = {0.0f, 0.02f};
    go->AddComponent<MeshFilter>();
    auto* mr = go->AddComponent<MeshRenderer>();
    const Color grey{0.45f, 0.45f, 0.48f, 1.0f}, white{1.0f, 1.0f, 1.0f, 1.0f};
    for (const Color& c : {grey, kRed, white}) {
        mr->materials.push_back(std::make_shared<Material>("Standard"));
        mr->materials.back()->SetColor(c);
    }
    Render();

    const Color road = AtWorld(*cam, Vector3(1.0f, 0, 4));
    const Color stretch = AtWorld(*cam, Vector3(1.0f, 0, 12));
    const Color laneSafe = AtWorld(*cam, Vector3(0, 0, 4));
    const Color beside = AtWorld(*cam, Vector3(3.5f, 0, 4));
    EXPECT_LT(std::abs(road.r - road.b), 0.1f) << "grey road " << road.r << " " << road.b;
    EXPECT_GT(stretch.r, stretch.g + 0.3f) << "red danger stretch";
    EXPECT_GT(laneSafe.g, road.g + 0.2f) << "the bright lane over the road";
    EXPECT_GT(Distance(beside, road), 0.2f) << "nothing drawn beside the road";

    mr->material(2)->SetColor(Color(0.1f, 0.3f, 1.0f, 1.0f));
    Render();
    const Color laneDanger = AtWorld(*cam, Vector3(0, 0, 4));
    EXPECT_GT(laneDanger.b, laneDanger.r + 0.3f) << "the retinted lane";
}

TEST_F(GlRenderTest, ParticlesDrawAsQuads) {
    AddWorld(false);
    Camera* cam = AddCamera(Vector3(0, 2, -8), Vector3(0, 2, 0));
    GameObject* fx = eng->CreateGameObject("fx");
    fx->transform()->SetLocalPosition(Vector3(0, 2, 0));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->startSpeed = 0.0f;
    ps->startSize = 1.5f;
    ps->shapeRadius = 0.01f;
    ps->rateOverTime = 0.0f;
    ps->startColor = Color(1.0f, 0.0f, 1.0f, 1.0f);
    ps->Emit(5);
    Render();
    EXPECT_GT(gl->lastFrame().particles, 0);
    const Color centre = AtWorld(*cam, Vector3(0, 2, 0));
    EXPECT_GT(centre.r, 0.8f);
    EXPECT_GT(centre.b, 0.8f);
    EXPECT_LT(centre.g, 0.2f);
}

TEST_F(GlRenderTest, MeshesUploadOncePerVersion) {
    AddWorld(false);
    AddCamera(Vector3(0, 2, -8), Vector3(0, 1, 0));
    auto mesh = std::make_shared<Mesh>("strip");
    MeshBuilder::Box(*mesh, Vector3(1.0f));
    for (int i = 0; i < 3; ++i) {
        GameObject* go = eng->CreateGameObject("box");
        go->transform()->SetLocalPosition(Vector3(static_cast<float>(i) - 1.0f, 1, 0));
        go->AddComponent<MeshFilter>()->mesh = mesh;
        go->AddComponent<MeshRenderer>()->materials.push_back(
            RenderWorld::Of(*eng).defaultMaterial());
    }
    Render();
    EXPECT_EQ(gl->lastFrame().meshUploads, 1) << "one shared mesh, one upload";
    EXPECT_EQ(gl->lastFrame().drawCalls, 2);  // sky, and the three boxes in one run
    Render();
    EXPECT_EQ(gl->lastFrame().meshUploads, 0);
    MeshBuilder::Box(*mesh, Vector3(2.0f));
    Render();
    EXPECT_EQ(gl->lastFrame().meshUploads, 1);
}

// Copies of one mesh go in one instanced call, yet each keeps its own place, size and tint; a
// mesh that differs, or a liquid container, draws on its own.
TEST_F(GlRenderTest, RepeatedMeshesDrawInOneCallEachInItsPlaceAndColour) {
    AddWorld(false);
    Camera* cam = AddCamera(Vector3(0, 2, -8), Vector3(0, 1, 0));
    const Color colours[] = {kRed, Color(0.05f, 0.9f, 0.1f, 1.0f), Color(0.1f, 0.2f, 0.95f, 1.0f)};
    const float xs[] = {-2.5f, 0.0f, 2.5f};
    MeshRenderer* boxes[3];
    for (int i = 0; i < 3; ++i)
        boxes[i] = AddPrimitive(PrimitiveType::Box, Vector3(xs[i], 1, 0), colours[i],
                                Vector3(1.0f + 0.3f * static_cast<float>(i)));
    AddPrimitive(PrimitiveType::Cone, Vector3(0, 3.2f, 0), kRed, Vector3(0.8f));
    Render();
    EXPECT_EQ(gl->lastFrame().drawCalls, 3) << "sky, the boxes' run, the cone";
    EXPECT_EQ(gl->lastFrame().triangles,
              3u * 12u + RenderWorld::Of(*eng).PrimitiveMesh(PrimitiveType::Cone)->triangleCount());
    for (int i = 0; i < 3; ++i) {
        const Color c = AtWorld(*cam, Vector3(xs[i], 1, -0.5f));
        SCOPED_TRACE(i);
        // Lit, so darker than the material, but its own hue.
        const float want[] = {colours[i].r, colours[i].g, colours[i].b};
        const float got[] = {c.r, c.g, c.b};
        const int strongest = static_cast<int>(std::max_element(want, want + 3) - want);
        EXPECT_EQ(static_cast<int>(std::max_element(got, got + 3) - got), strongest);
        EXPECT_GT(got[strongest], 0.35f);
    }
    // Each its own size: the row through its middle crosses more of it the bigger it is.
    int previous = 0;
    for (int i = 0; i < 3; ++i) {
        const Vector3 mid = cam->WorldToScreenPoint(Vector3(xs[i], 1, 0));
        const int x = static_cast<int>(mid.x), y = static_cast<int>(mid.y);
        const int across = CountNear(At(x, y), 0.04f, x - 80, y, x + 80, y + 1);
        EXPECT_GT(across, previous + 4) << "box " << i;
        previous = across;
    }
    // A liquid container takes its own fill plane: it leaves the run.
    boxes[1]->material(0)->SetVector(Material::kPlanePosition, Vector4(0, 0.5f, 0, 0));
    Render();
    EXPECT_EQ(gl->lastFrame().drawCalls, 4);
}

TEST_F(GlRenderTest, OverlayPaintsRectsAndTextOnTop) {
    AddWorld(false);
    AddCamera(Vector3(0, 2, -8), Vector3(0, 1, 0));
    AddPrimitive(PrimitiveType::Box, Vector3(0, 1, 0), kRed, Vector3(6.0f));  // fills the view
    struct Painter : OverlayPainter {
        Vector2 size{0.0f};
        void Paint(Canvas2D& c) override {
            c.FillRect(Vector2(0, 0), Vector2(40, 30), Color(0, 1, 0, 1));
            c.DrawText("Level 12", Vector2(120, 200), 40.0f, Color(1, 1, 1, 1),
                       TextAlignment::Center);
            size = c.MeasureText("Level 12", 40.0f);
        }
    } painter;
    gl->SetOverlay(&painter);
    Render();
    EXPECT_LT(Distance(At(10, 10), Color(0, 1, 0, 1)), 0.05f);
    EXPECT_GT(At(60, 10).r, 0.6f) << "outside the rect the scene shows";
    EXPECT_GT(CountNear(Color(1, 1, 1, 1), 0.2f, 40, 185, 200, 240), 60);
    EXPECT_GT(painter.size.x, 80.0f);
    EXPECT_LT(painter.size.x, 220.0f);
    EXPECT_NEAR(painter.size.y,
                40.0f * gl->font().lineHeight(gl->font().SizeFor(40.0f)) /
                    gl->font().pixelSize(gl->font().SizeFor(40.0f)),
                0.01f);
    gl->SetOverlay(nullptr);
}

// Text that stands still is sent to the GPU once and drawn from what the buffer holds; a change
// to a label or to the overlay sends that list again, and the frame shows the change.
TEST_F(GlRenderTest, StillTextIsSentOnceAndChangesShow) {
    AddWorld(false);
    AddCamera(Vector3(0, 2, -8), Vector3(0, 2, 0));
    TextMesh* label = AddLabel(Vector3(0, 3, 0), "12", 1.0f, Color(1.0f, 0.95f, 0.0f, 1.0f));
    Transform* at = label->transform();
    struct Painter : OverlayPainter {
        std::string text = "Coins 5";
        void Paint(Canvas2D& c) override {
            c.FillRect(Vector2(0, 0), Vector2(240, 40), Color(0, 0, 0, 1));
            c.DrawText(text, Vector2(10.0f, 12.0f), 20.0f, Color(1, 1, 1, 1));
        }
    } painter;
    gl->SetOverlay(&painter);
    Render();
    EXPECT_EQ(gl->lastFrame().textUploads, 2) << "labels and overlay, the first time";
    const std::vector<std::uint8_t> first = pixels;

    struct Step {
        const char* what;
        const char* labelText;
        const char* overlayText;
        int uploads;
        bool samePixels;
    };
    const Step steps[] = {
        {"nothing changed", "12", "Coins 5", 0, true},
        {"again", "12", "Coins 5", 0, true},
        {"the label's text", "13", "Coins 5", 1, false},
        {"the overlay's text", "13", "Coins 6", 1, false},
        {"both back", "12", "Coins 5", 2, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        label->SetText(step.labelText);
        painter.text = step.overlayText;
        Render();
        EXPECT_EQ(gl->lastFrame().textUploads, step.uploads);
        EXPECT_EQ(pixels == first, step.samePixels);
    }

    // A moved label lays out to other vertices: sent again, drawn in its new place.
    at->SetLocalPosition(Vector3(1.5f, 3, 0));
    Render();
    EXPECT_EQ(gl->lastFrame().textUploads, 1);
    EXPECT_NE(pixels, first);

    // Nothing left to draw: the next text is sent, not taken for what was held.
    label->SetText("");
    gl->SetOverlay(nullptr);
    Render();
    EXPECT_EQ(gl->lastFrame().textUploads, 0);
    label->SetText("12");
    at->SetLocalPosition(Vector3(0, 3, 0));
    gl->SetOverlay(&painter);
    Render();
    EXPECT_EQ(gl->lastFrame().textUploads, 2);
    EXPECT_EQ(pixels, first);
    gl->SetOverlay(nullptr);
}

// Screen text lands on whole pixels, as its glyphs were baked: a fractional origin draws the same
// pixels as the whole one, so labels keep their edges at any layout position.
TEST_F(GlRenderTest, OverlayTextSnapsToWholePixels) {
    AddWorld(false);
    AddCamera(Vector3(0, 2, -8), Vector3(0, 1, 0));
    struct Painter : OverlayPainter {
        float x = 0.0f;
        void Paint(Canvas2D& c) override {
            c.FillRect(Vector2(0, 150), Vector2(240, 260), Color(0, 0, 0, 1));
            c.DrawText("Coins 1230", Vector2(x, 200.0f), 28.0f, Color(1, 1, 1, 1));
        }
    } painter;
    gl->SetOverlay(&painter);
    painter.x = 20.0f;
    Render();
    const std::vector<std::uint8_t> whole = pixels;
    painter.x = 20.3f;
    Render();
    EXPECT_EQ(pixels, whole);
    // Stems of the baked size are fully covered: the text is not smeared across pixels.
    EXPECT_GT(CountNear(Color(1, 1, 1, 1), 0.02f, 0, 150, 240, 260), 100);
    gl->SetOverlay(nullptr);
}

TEST_F(GlRenderTest, UiCanvasDrawsImagesAndLabelsButNotHiddenViews) {
    AddWorld(false);
    AddCamera(Vector3(0, 2, -8), Vector3(0, 1, 0));
    AddPrimitive(PrimitiveType::Box, Vector3(0, 1, 0), kRed, Vector3(6.0f));
    GameObject* canvas = eng->CreateGameObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    // Rects in canvas units (1080x1920 reference), from the canvas' bottom-left corner.
    auto rect = [&](GameObject* parent, const char* name, Vector2 centre, Vector2 size) {
        GameObject* go = eng->CreateGameObject(name, parent->transform());
        auto* rt = go->AddComponent<ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = Vector2(0.0f);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return go;
    };
    // Matching the width, the 240x320 screen is 1080x1440 canvas units.
    rect(canvas, "Panel", {540, 600}, {540, 480})->AddComponent<ui::Image>()->color =
        Color(0, 1, 0, 1);
    auto* label = rect(canvas, "Label", {540, 1200}, {1000, 240})->AddComponent<ui::Text>();
    label->text = "LEVEL 7";
    label->fontSize = 160.0f;
    label->color = Color(1, 1, 1, 1);
    GameObject* hidden = rect(canvas, "Hidden", {540, 300}, {1080, 400});
    hidden->AddComponent<ui::View>();  // starts hidden
    rect(hidden, "Cover", {540, 200}, {1080, 400})->AddComponent<ui::Image>()->color =
        Color(0, 0, 1, 1);
    UiOverlay overlay(*eng);
    gl->SetOverlay(&overlay);
    Render();
    EXPECT_LT(Distance(At(kWidth / 2, 133), Color(0, 1, 0, 1)), 0.05f);
    // The label's rect spans screen y 240..293.
    EXPECT_GT(CountNear(Color(1, 1, 1, 1), 0.2f, 0, 240, kWidth, 294), 40);
    EXPECT_EQ(CountNear(Color(1, 1, 1, 1), 0.2f, 0, 295, kWidth, kHeight), 0);
    EXPECT_GT(At(kWidth / 2, 20).r, 0.6f) << "a hidden view draws nothing";
    gl->SetOverlay(nullptr);
}

TEST_F(GlRenderTest, ScreenshotsEverySecondOfGameTime) {
    AddWorld(false);
    AddCamera(Vector3(0, 2, -8), Vector3(0, 1, 0));
    const std::filesystem::path dir =
        std::filesystem::path(testing_support::MakeTempDir("paintline-gl")) / "shots";
    ScreenshotRecorder rec(dir.string(), 0.5);
    std::string error;
    ASSERT_TRUE(rec.Open(error)) << error;
    for (int i = 0; i < 70; ++i) {  // 70 frames of 1/60 s: shots at 0, 0.5 and 1 s
        eng->Step();
        rec.AfterFrame(*gl, eng->frameCount(), eng->time().time);
    }
    EXPECT_EQ(rec.written(), 3);
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 3u);
    std::ifstream png(files[0], std::ios::binary);
    unsigned char head[24] = {};
    png.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');
    const auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), kWidth);
    EXPECT_EQ(be32(20), kHeight);
    std::filesystem::remove_all(dir);
}

TEST(FontAtlas, BakesSeveralSizesAndFallsBackForUnknownCodePoints) {
    FontAtlas font;
    std::string error;
    ASSERT_TRUE(font.Load(FontAtlas::kDefaultFontPath, FontAtlas::kDefaultSizes, error)) << error;
    ASSERT_EQ(font.sizeCount(), static_cast<int>(std::size(FontAtlas::kDefaultSizes)));
    EXPECT_EQ(font.SizeFor(10.0f), 0);
    EXPECT_EQ(font.SizeFor(30.0f), 3);
    EXPECT_EQ(font.SizeFor(500.0f), font.largest());
    // Larger sizes give proportionally wider text.
    const float small = font.LineWidth(0, "Paintline"),
                big = font.LineWidth(font.largest(), "Paintline");
    EXPECT_NEAR(big / small, font.pixelSize(font.largest()) / font.pixelSize(0), 0.35f);
    EXPECT_EQ(font.LineWidth(2, "ab\ncdef"), font.LineWidth(2, "ab"));
    const Glyph& cjk = font.glyph(2, U'\u4E2D');
    const Glyph& replacement = font.glyph(2, U'\uFFFD');
    EXPECT_EQ(&cjk, &replacement);
    EXPECT_GT(font.glyph(2, U'\u00E9').advance, 0.0f);                    // é
    EXPECT_GT(font.glyph(2, U'\u20AC').x1, font.glyph(2, U'\u20AC').x0);  // €

    FontAtlas missing;
    EXPECT_FALSE(missing.Load("/nonexistent/font.ttf", FontAtlas::kDefaultSizes, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

// Lines sit by their anchor share: left ends, centres or right ends line up under the anchor,
// whatever the lengths of the lines; baselines step down by the line advance; snapped text lies
// on whole units with its glyphs' baked sizes.
TEST(FontAtlas, LaysOutLinesByTheirAnchor) {
    FontAtlas font;
    std::string error;
    ASSERT_TRUE(font.Load(FontAtlas::kDefaultFontPath, FontAtlas::kDefaultSizes, error)) << error;
    struct Quad {
        float x0, y0, x1, y1;
    };
    struct Case {
        const char* text;
        float align;
        bool snap;
        std::size_t a, b;  // quads that must share their left edge
    };
    // "A" alone and the A in the same place in a longer line.
    const Case cases[] = {
        {"AX\nA", 0.0f, false, 0, 2}, {"XA\nA", 1.0f, false, 1, 2}, {"XAX\nA", 0.5f, false, 1, 3},
        {"AX\nA", 0.0f, true, 0, 2},  {"XA\nA", 1.0f, true, 1, 2},  {"A\nXAX", 0.5f, false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " align " + std::to_string(c.align) +
                     (c.snap ? " snapped" : ""));
        TextLayout layout;
        layout.size = 3;
        layout.scale = 1.25f;
        layout.lineAdvance = 50.0f;
        layout.align = c.align;
        layout.snap = c.snap;
        std::vector<Quad> quads;
        LayOutText(font, c.text, 100.3f, 200.0f, layout,
                   [&](float x0, float y0, float x1, float y1, const Glyph&) {
                       quads.push_back({x0, y0, x1, y1});
                   });
        ASSERT_EQ(quads.size(), std::string_view(c.text).size() - 1) << "every glyph but '\\n'";
        EXPECT_NEAR(quads[c.a].x0, quads[c.b].x0, c.snap ? 1.0f : 1e-3f);
        EXPECT_NEAR(quads[c.a].y0 - quads[c.b].y0, c.a < c.b ? 50.0f : -50.0f, 1.0f);
        if (c.snap)
            for (const Quad& q : quads) {
                EXPECT_EQ(q.x0, std::round(q.x0));
                EXPECT_EQ(q.y0, std::round(q.y0));
            }
        // The anchor lies within the line's span by its share.
        const float width = font.LineWidth(3, "A") * 1.25f;
        const std::size_t lone =
            std::string_view(c.text).find("\nA") != std::string_view::npos ? quads.size() - 1 : 0;
        const Glyph& g = font.glyph(3, U'A');
        const float pen = quads[lone].x0 - g.x0 * 1.25f;
        EXPECT_NEAR(pen + width * c.align, 100.3f, c.snap ? 1.0f : 1e-3f);
    }
    int none = 0;
    for (const char* empty : {"", "\n", "\n\n"})
        LayOutText(font, empty, 0.0f, 0.0f, TextLayout{},
                   [&](float, float, float, float, const Glyph&) { ++none; });
    EXPECT_EQ(none, 0);
    EXPECT_EQ(font.WidestLine(2, "ab\ncdef\ng"), font.LineWidth(2, "cdef"));
}

}  // namespace
