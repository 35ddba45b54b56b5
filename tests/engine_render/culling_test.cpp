/*
 * Checks what the render world shows, lists and counts, from a single frustum up to whole frames.
 * Most tests place objects, let Frames() run the engine, then read the frame summary kept by the
 * null backend, the per-camera views, or the visibility flag on a renderer. Those results belong
 * to the last frame run, so a change to the scene needs another Frames() call before they show it.
 * The last tests need no frame: they read the fog formulas straight from the render settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// One box and whether the view volume should hold some of it. The numbers sit close to the planes:
// the box at x = 6 starts at 5.5, inside the 5.77 reached at depth 10, while the one at x = 7
// starts at 6.5, outside even the 6.06 reached at its far face, depth 10.5.
struct FrustumCase {
    const char* what;
    Vector3 center;
    Vector3 size;
    bool visible;
};

// The engine fixture is already a gtest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class FrustumTest : public testing_support::EngineTest,
                    public ::testing::WithParamInterface<FrustumCase> {};

TEST_P(FrustumTest, BoxAgainstTheViewVolume) {
    // Camera at the origin looking along +Z, 60° vertical, square screen, near 0.3, far 100.
    auto* cam = eng->CreateGameObject("cam")->AddComponent<Camera>();
    // With an aspect of 1 the horizontal reach equals the vertical one, so the same limit serves
    // the cases on x and on y.
    cam->aspectOverride = 1.0f;
    // Puts "beyondFar" just outside: its box runs from z = 100.5 to 101.5.
    cam->farClipPlane = 100.0f;
    const Frustum f = cam->frustum();
    const FrustumCase& c = GetParam();
    // The whole box counts, not its centre: "huge" is centred behind the camera at z = -50 but
    // spans -150 to 50, so it must be reported as visible.
    EXPECT_EQ(f.Intersects(Bounds(c.center, c.size)), c.visible);
}

// At depth 10 the view reaches tan(30°) × 10 ≈ 5.77 to each side.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FrustumTest,
    ::testing::Values(FrustumCase{"ahead", Vector3(0, 0, 10), Vector3(1), true},
                      FrustumCase{"behind", Vector3(0, 0, -10), Vector3(1), false},
                      FrustumCase{"right", Vector3(7, 0, 10), Vector3(1), false},
                      FrustumCase{"touchingRight", Vector3(6, 0, 10), Vector3(1), true},
                      FrustumCase{"above", Vector3(0, 7, 10), Vector3(1), false},
                      FrustumCase{"beyondFar", Vector3(0, 0, 101), Vector3(1), false},
                      FrustumCase{"straddlingNear", Vector3(0, 0, 0), Vector3(1), true},
                      FrustumCase{"huge", Vector3(0, 0, -50), Vector3(200), true}),
    [](const auto& info) { return std::string(info.param.what); });

// Starts each test with one camera at the origin looking along +Z, so a box at positive z is ahead
// of it and one at negative z is behind.
class NullBackendTest : public testing_support::EngineTest {
protected:
    NullBackendTest() {
        camGo = eng->CreateGameObject("Main Camera");
        camGo->SetTag("MainCamera");
        cam = camGo->AddComponent<Camera>();
    }
    RenderWorld& world() { return RenderWorld::Of(*eng); }
    // The cast is unchecked, so call this only while a NullBackend is installed. Tests that swap
    // or drop the backend read the new one through its own reference instead.
    const FrameSummary& summary() {
        return static_cast<NullBackend*>(world().backend())->lastFrame();
    }
    GameObject* Box(const Vector3& pos) {
        GameObject* go = world().CreatePrimitive(PrimitiveType::Box);
        go->transform()->SetLocalPosition(pos);
        return go;
    }

    // Plain pointers to objects the engine created; the fixture does not free them.
    GameObject* camGo;
    Camera* cam;
};

TEST_F(NullBackendTest, IsTheDefaultBackend) {
    ASSERT_NE(world().backend(), nullptr);
    EXPECT_STREQ(world().backend()->name(), "null");
}

// Five boxes, each with its own reason to be counted or not: two in view, one behind, one on a
// masked layer, one disabled.
TEST_F(NullBackendTest, CountsWhatTheCameraSeesEachFrame) {
    GameObject* ahead = Box(Vector3(0, 0, 10));
    Box(Vector3(1, 1, 20));
    GameObject* behind = Box(Vector3(0, 0, -10));
    GameObject* hidden = Box(Vector3(0, 0, 30));  // on a layer the camera skips
    hidden->SetLayer(5);
    // Clears bit 5 alone, so the other layers stay visible. The box on layer 5 stands in plain
    // view at z = 30, which leaves the mask as the only reason to cull it.
    cam->cullingMask = ~(1u << 5);
    GameObject* off = Box(Vector3(0, 0, 12));
    off->GetComponent<MeshRenderer>()->SetEnabled(false);

    Frames(1);
    const FrameSummary& s = summary();
    EXPECT_EQ(s.frame, eng->frameCount());
    EXPECT_EQ(s.cameras, 1);
    EXPECT_EQ(s.renderers, 4);  // the disabled one is not listed
    EXPECT_EQ(s.visibleRenderers, 2);
    // The box behind and the box on the masked layer: both are listed, so visible and culled add
    // up to the 4 renderers.
    EXPECT_EQ(s.culledRenderers, 2);
    EXPECT_EQ(s.meshRenderers, 2);
    // Two visible boxes of 12 triangles each; culled ones add nothing.
    EXPECT_EQ(s.triangles, 24u);
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_TRUE(ahead->GetComponent<MeshRenderer>()->isVisible());
    EXPECT_FALSE(behind->GetComponent<MeshRenderer>()->isVisible());
    EXPECT_FALSE(hidden->GetComponent<MeshRenderer>()->isVisible());

    // Turning round swaps what is seen.
    camGo->transform()->SetLocalEulerAngles(Vector3(0, 180, 0));
    Frames(1);
    // Only the box at z = -10 is ahead now. The one on layer 5 is both masked and behind.
    EXPECT_EQ(summary().visibleRenderers, 1);
    EXPECT_TRUE(behind->GetComponent<MeshRenderer>()->isVisible());
    EXPECT_FALSE(ahead->GetComponent<MeshRenderer>()->isVisible());
    // With no enabled camera there is no view, so nothing can be visible even though the boxes are
    // still listed.
    cam->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(summary().cameras, 0);
    EXPECT_EQ(summary().visibleRenderers, 0);
}

TEST_F(NullBackendTest, ListingFollowsTheLifecycle) {
    GameObject* a = Box(Vector3(0, 0, 10));
    GameObject* b = Box(Vector3(0, 0, 11));
    GameObject* c = Box(Vector3(0, 0, 12));
    GameObject* copy = eng->Instantiate(*b);  // a copy is listed on its own
    // Collects the owners of the listed renderers. Sorting by pointer on both sides makes this a
    // comparison of sets, so the test does not depend on listing order.
    auto listed = [&] {
        std::vector<GameObject*> out;
        for (Renderer* r : world().renderers())
            out.push_back(r->gameObject());
        std::sort(out.begin(), out.end());
        return out;
    };
    auto sorted = [](std::vector<GameObject*> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(listed(), sorted({a, b, c, copy}));
    b->SetActive(false);
    // Destroy takes effect at the end of the frame, while SetActive(false) drops b before drawing.
    // The next frame therefore still draws a, c and the copy, and the one after it only c and the
    // copy.
    eng->Destroy(a);
    Frames(1);
    EXPECT_EQ(listed(), sorted({c, copy}));
    EXPECT_EQ(summary().visibleRenderers, 3);  // destroyed at the end of the frame it was drawn in
    Frames(1);
    EXPECT_EQ(summary().visibleRenderers, 2);
    b->SetActive(true);
    // Checked without running a frame: activation puts the renderer back in the list at once.
    EXPECT_EQ(listed(), sorted({b, c, copy}));
    // A template kept out of the scene is never listed.
    std::unique_ptr<GameObject> kept = world().MakePrimitive(PrimitiveType::Cone);
    Frames(1);
    EXPECT_EQ(summary().renderers, 3);
}

TEST_F(NullBackendTest, EveryCameraCullsOnItsOwn) {
    Box(Vector3(0, 0, 10));
    Box(Vector3(0, 0, -10));
    GameObject* back = eng->CreateGameObject("back");
    back->transform()->SetLocalEulerAngles(Vector3(0, 180, 0));
    auto* second = back->AddComponent<Camera>();
    // Created after the main camera, so only the lower depth can bring its view to the front.
    second->depth = -1;
    Frames(1);
    ASSERT_EQ(world().views().size(), 2u);
    EXPECT_EQ(world().views()[0].camera, second);  // lower depth first
    EXPECT_EQ(world().views()[1].camera, cam);
    EXPECT_EQ(world().views()[0].renderers.size(), 1u);
    EXPECT_EQ(world().views()[1].renderers.size(), 1u);
    // The cameras face opposite ways, so each view must hold a different box. Together they make
    // the 2 visible renderers in the summary.
    EXPECT_NE(world().views()[0].renderers[0], world().views()[1].renderers[0]);
    EXPECT_EQ(summary().visibleRenderers, 2);
}

TEST_F(NullBackendTest, WalksLabelsBodiesParticlesAndSettings) {
    auto* label = eng->CreateGameObject("sign")->AddComponent<TextMesh>();
    label->gameObject()->transform()->SetLocalPosition(Vector3(0, 0, 8));
    label->SetText("WAIT FOR DANGER\nTO PASS");
    GameObject* body = eng->CreateGameObject("body");
    body->transform()->SetLocalPosition(Vector3(0, 0, 6));
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    // The two parts differ in triangle count, which lets the total below show that both were
    // drawn: 768 for the capsule and 720 for the sphere.
    skin->parts.push_back({world().PrimitiveMesh(PrimitiveType::Capsule), nullptr, 0});
    skin->parts.push_back({world().PrimitiveMesh(PrimitiveType::Sphere), nullptr, 0});
    GameObject* fx = eng->CreateGameObject("trail");
    fx->transform()->SetLocalPosition(Vector3(0, 0, 5));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 60.0f;
    auto* sun = eng->CreateGameObject("sun")->AddComponent<Light>();

    auto& settings = eng->Extension<RenderSettings>();
    settings.fog = true;
    settings.fogColor = Color(0.2f, 0.3f, 0.4f, 1);
    settings.skybox = std::make_shared<Material>("Skybox");
    settings.skybox->SetColor("_TintColor", Color(0.2f, 0.3f, 0.4f, 1));

    // Three frames rather than one, so that the particle count shows emission adding up from frame
    // to frame.
    Frames(3);
    const FrameSummary& s = summary();
    EXPECT_EQ(s.textLabels, 1);
    // Spaces count and the line break does not: 15 characters in the first line and 7 in the
    // second.
    EXPECT_EQ(s.glyphs, 22u);
    EXPECT_EQ(s.skinnedRenderers, 1);
    // Only the skinned parts add triangles here; the label and the particles are drawn without
    // changing this figure.
    EXPECT_EQ(s.triangles, 768u + 720u);
    EXPECT_EQ(s.particleSystems, 1);
    EXPECT_EQ(s.particlesAlive, ps->particleCount());
    EXPECT_EQ(s.particlesAlive, 3);  // one a frame at 60 per second
    EXPECT_EQ(s.visibleParticleSystems, 1);
    // One for the label, one for each of the two body parts, one for the particle system.
    EXPECT_EQ(s.drawCalls, 1 + 2 + 1);
    EXPECT_EQ(s.lights, 1);
    EXPECT_TRUE(s.hasSun);
    EXPECT_EQ(world().sun(), sun);
    EXPECT_TRUE(s.fog);
    EXPECT_EQ(s.fogColor, Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_TRUE(s.hasSkybox);
    EXPECT_EQ(s.skyTint, Color(0.2f, 0.3f, 0.4f, 1));
}

TEST_F(NullBackendTest, ABackendCanBeSwapped) {
    // Adds up the views it is handed, so one camera over two frames gives 2. That shows the world
    // prepares its views before calling a backend, whichever one is installed.
    struct Counting final : RenderBackend {
        const char* name() const override { return "counting"; }
        void RenderFrame(RenderWorld& w) override { seen += static_cast<int>(w.views().size()); }
        int seen = 0;
    };
    Counting& c = world().EmplaceBackend<Counting>();
    Frames(2);
    EXPECT_EQ(c.seen, 2);
    EXPECT_EQ(world().framesRendered(), 2u);
}

// A run that draws nothing drops the backend: the render step still feeds particles, but
// culls nothing, and a backend set again culls from the next frame on.
TEST_F(NullBackendTest, WithoutABackendNothingIsCulledButParticlesRun) {
    GameObject* ahead = Box(Vector3(0, 0, 10));
    auto* ps = eng->CreateGameObject("trail")->AddComponent<ParticleSystem>();
    ps->transform()->SetLocalPosition(Vector3(0, 0, 5));
    ps->rateOverTime = 60.0f;
    Frames(1);
    ASSERT_TRUE(ahead->GetComponent<MeshRenderer>()->isVisible());
    ASSERT_EQ(world().views().size(), 1u);

    // Dropping the backend clears the views and the visibility flags right away, as the next two
    // checks run before a new frame. Otherwise renderers would go on reporting what an earlier
    // frame saw.
    world().SetBackend(nullptr);
    EXPECT_FALSE(ahead->GetComponent<MeshRenderer>()->isVisible());
    EXPECT_TRUE(world().views().empty());
    const std::uint64_t before = world().framesRendered();
    Frames(2);
    EXPECT_TRUE(world().views().empty());
    EXPECT_FALSE(ahead->GetComponent<MeshRenderer>()->isVisible());
    // The world counts its render steps even when there is no backend to draw them.
    EXPECT_EQ(world().framesRendered(), before + 2);
    EXPECT_EQ(ps->particleCount(), 3);  // simulated on every step all the same

    NullBackend& backend = world().EmplaceBackend<NullBackend>();
    Frames(1);
    // The new backend keeps its own count from zero, apart from the world's running total.
    EXPECT_EQ(backend.framesRendered(), 1u);
    EXPECT_EQ(backend.lastFrame().visibleRenderers, 1);
    EXPECT_EQ(backend.lastFrame().visibleParticleSystems, 1);
    EXPECT_TRUE(ahead->GetComponent<MeshRenderer>()->isVisible());
}

TEST_F(NullBackendTest, SunIsTheChosenOrFirstDirectionalLight) {
    EXPECT_EQ(world().sun(), nullptr);
    auto* first = eng->CreateGameObject("key")->AddComponent<Light>();
    auto* second = eng->CreateGameObject("fill")->AddComponent<Light>();
    EXPECT_EQ(world().sun(), first);
    // A light named in the settings wins over the first one made. Once it is disabled the choice
    // falls back to the first, although the settings still name it.
    eng->Extension<RenderSettings>().sun = second;
    EXPECT_EQ(world().sun(), second);
    second->SetEnabled(false);
    EXPECT_EQ(world().sun(), first);
    // Light travels along the object's forward axis.
    first->transform()->SetLocalEulerAngles(Vector3(90, 0, 0));
    // A quarter turn about X carries the forward axis from +Z to -Y, so the light shines straight
    // down.
    EXPECT_NEAR(first->direction().y, -1.0f, 1e-5f);
}

class RenderSettingsTest : public testing_support::EngineTest {};

// Linear fog is (end - d) / (end - start), held between 0 and 1: with 10 and 30, a distance of 20
// gives 10 / 20 = 0.5. Exponential gives exp(-density × d), here exp(-0.1 × 10). The squared mode
// squares that product first: (0.1 × 20)² = 4.
TEST_F(RenderSettingsTest, FogFactorByMode) {
    RenderSettings& s = RenderSettings::Current();
    EXPECT_EQ(&s, &eng->Extension<RenderSettings>());
    EXPECT_FLOAT_EQ(s.FogFactor(50.0f), 1.0f);  // fog off
    s.fog = true;
    s.fogMode = FogMode::Linear;
    s.fogStartDistance = 10;
    s.fogEndDistance = 30;
    EXPECT_FLOAT_EQ(s.FogFactor(5), 1.0f);
    EXPECT_FLOAT_EQ(s.FogFactor(20), 0.5f);
    EXPECT_FLOAT_EQ(s.FogFactor(40), 0.0f);
    s.fogMode = FogMode::Exponential;
    s.fogDensity = 0.1f;
    EXPECT_NEAR(s.FogFactor(10), std::exp(-1.0f), 1e-6f);
    s.fogMode = FogMode::ExponentialSquared;
    EXPECT_NEAR(s.FogFactor(20), std::exp(-4.0f), 1e-6f);
}

// The shaders' branch-free fog gives what FogFactor gives, for every mode and distance.
TEST_F(RenderSettingsTest, ShaderFogMatchesFogFactor) {
    struct Case {
        const char* name;
        bool fog;
        FogMode mode;
        float density, start, end;
    };
    // "off" carries a real density and range, so the fog switch itself must cancel them. "linear
    // step" starts and ends at 25, where the linear formula would divide by zero.
    const Case cases[] = {
        {"off", false, FogMode::Linear, 0.1f, 10, 30},
        {"linear", true, FogMode::Linear, 0.0f, 20, 120},
        {"linear from the eye", true, FogMode::Linear, 0.0f, 0, 50},
        {"linear step", true, FogMode::Linear, 0.0f, 25, 25},
        {"exp", true, FogMode::Exponential, 0.05f, 0, 0},
        {"exp2", true, FogMode::ExponentialSquared, 0.03f, 0, 0},
    };
    // Picked around the edges of the cases: 24 and 26 lie on either side of the step at 25, 19.5
    // and 119 just before the start and end of the 20 to 120 range, and -3 behind the eye.
    const float distances[] = {-3.0f, 0.0f, 1.0f, 19.5f, 24.0f, 26.0f, 70.0f, 119.0f, 400.0f};
    RenderSettings& s = RenderSettings::Current();
    for (const Case& c : cases) {
        s.fog = c.fog;
        s.fogMode = c.mode;
        s.fogDensity = c.density;
        s.fogStartDistance = c.start;
        s.fogEndDistance = c.end;
        // Worked out once per case and used for all distances, so the coefficients cannot depend
        // on the distance.
        const FogCoefficients k = s.ShaderFog();
        for (float d : distances)
            EXPECT_NEAR(k.Factor(d), s.FogFactor(d), 1e-5f) << c.name << " at " << d;
    }
}

}  // namespace
