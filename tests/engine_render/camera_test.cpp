/*
 * Checks projection to the screen and back, the winding of faces on screen, and the choice of the
 * main camera. MakeCamera puts each camera on its own game object at a given pose, and expected
 * pixels assume the fixture's 1080 × 1920 screen unless a test resizes it. In screen points x and
 * y are pixels and z is the depth in front of the camera, which is what lets a screen point be
 * turned back into a world point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/render_world.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The tolerance has no default because callers compare pixels, viewport fractions and world units,
// which need different ones.
void ExpectNear(const Vector3& a, const Vector3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public testing_support::EngineTest {
protected:
    // With the default pose the camera sits at the origin and looks along +Z.
    Camera* MakeCamera(const char* name, const Vector3& pos = Vector3(0.0f),
                       const Vector3& euler = Vector3(0.0f)) {
        GameObject* go = eng->CreateGameObject(name);
        go->transform()->SetLocalPosition(pos);
        go->transform()->SetLocalEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, ProjectsWithScreenPixelsFromTheBottomLeft) {
    // Headless screen 1080 × 1920, vertical field of view 60°.
    Camera* cam = MakeCamera("cam");
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
    // Half the height of the view at depth 1, about 0.577. At depth 10 the top edge is therefore
    // at y = 5.77, which must land on pixel row 1920.
    const float t = std::tan(30.0f * math::kDeg2Rad);
    ExpectNear(cam->WorldToScreenPoint(Vector3(0, 0, 10)), Vector3(540, 960, 10), 1e-3f);
    ExpectNear(cam->WorldToScreenPoint(Vector3(0, t * 10, 10)), Vector3(540, 1920, 10), 1e-2f);
    // Half the width is the half height times the aspect, so at depth 5 the left edge is at about
    // x = -0.577 * 0.5625 * 5 = -1.62.
    ExpectNear(cam->WorldToScreenPoint(Vector3(-t * cam->aspect() * 5, 0, 5)), Vector3(0, 960, 5),
               1e-2f);
    // Viewport points run from 0 to 1 instead of in pixels, so the bottom edge has y = 0.
    ExpectNear(cam->WorldToViewportPoint(Vector3(0, -t * 2, 2)), Vector3(0.5f, 0, 2), 1e-5f);
    // The sign of z is what tells a caller that the point is behind the camera.
    EXPECT_LT(cam->WorldToScreenPoint(Vector3(0, 0, -3)).z, 0.0f);  // behind

    // The aspect follows the engine's screen.
    eng->SetScreenSize(1920, 1080);
    EXPECT_FLOAT_EQ(cam->aspect(), 16.0f / 9.0f);
    EXPECT_EQ(cam->pixelWidth(), 1920);
    ExpectNear(cam->WorldToScreenPoint(Vector3(0, 0, 10)), Vector3(960, 540, 10), 1e-3f);
    // The override wins over the ratio of the screen, which is still 16:9 here.
    cam->aspectOverride = 1.0f;
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
}

TEST_F(CameraTest, FollowCameraSeesItsTargetAtTheCentre) {
    // The follow rig: 13.5 up and 13 back, pitched down onto the target.
    const Vector3 target(4, 0, 20);
    Camera* cam = MakeCamera("cam", target + Vector3(0, 13.5f, -13));
    cam->transform()->LookAt(target);
    const Vector3 s = cam->WorldToScreenPoint(target);
    // The target lies on the view axis, so its depth equals its straight distance, sqrt(182.25 +
    // 169), about 18.74.
    ExpectNear(s, Vector3(540, 960, std::sqrt(13.5f * 13.5f + 13 * 13)), 1e-2f);
    // Higher in the world is higher on the screen, right is right.
    EXPECT_GT(cam->WorldToScreenPoint(target + Vector3(0, 1, 0)).y, s.y);
    EXPECT_GT(cam->WorldToScreenPoint(target + Vector3(1, 0, 0)).x, s.x);
}

TEST_F(CameraTest, FrontFacesRunClockwiseOnScreen) {
    // The winding contract the GL backend relies on (glFrontFace(GL_CW)).
    Camera* cam = MakeCamera("cam", Vector3(3, 2, -6));
    cam->transform()->LookAt(Vector3(0.0f));
    std::shared_ptr<Mesh> box = RenderWorld::Of(*eng).PrimitiveMesh(PrimitiveType::Box);
    const auto& p = box->positions();
    const auto& idx = box->indices();
    int front = 0, back = 0;
    // Every three indices form one triangle.
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const Vector3 a = p[idx[t]], b = p[idx[t + 1]], c = p[idx[t + 2]];
        // Decides from world geometry alone whether the triangle faces the camera: the normal from
        // its winding must point towards the camera position. The screen test below is then an
        // independent check.
        const bool facesCamera =
            glm::dot(glm::cross(b - a, c - a), cam->transform()->position() - a) > 0.0f;
        const Vector3 sa = cam->WorldToScreenPoint(a), sb = cam->WorldToScreenPoint(b),
                      sc = cam->WorldToScreenPoint(c);
        // Twice the signed area on screen. With y pointing up, a negative value means clockwise:
        // the points (0,0), (0,1), (1,0) give 0 * 0 - 1 * 1 = -1.
        const float area = (sb.x - sa.x) * (sc.y - sa.y) - (sb.y - sa.y) * (sc.x - sa.x);
        if (facesCamera) {
            ++front;
            EXPECT_LT(area, 0.0f) << "triangle " << t / 3;
        } else {
            ++back;
            EXPECT_GT(area, 0.0f) << "triangle " << t / 3;
        }
    }
    // From (3, 2, -6) the camera sees the +X, +Y and -Z faces, two triangles each; the other six
    // of the twelve face away.
    EXPECT_EQ(front, 6);  // three faces seen
    EXPECT_EQ(back, 6);
}

struct RoundTrip {
    bool orthographic;
    Vector3 pos;
    Vector3 euler;
};

class CameraRoundTripTest : public CameraTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(CameraRoundTripTest, ScreenToWorldToScreenAndRays) {
    Camera* cam = MakeCamera("cam", GetParam().pos, GetParam().euler);
    cam->orthographic = GetParam().orthographic;
    // The centre, two opposite corners and two points off the axes, one with a fractional pixel.
    const Vector2 points[] = {{540, 960}, {0, 0}, {1080, 1920}, {100, 1500}, {977.5f, 33}};
    for (const Vector2& p : points) {
        for (const float depth : {1.0f, 13.5f, 200.0f}) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " at " << depth);
            const Vector3 world = cam->ScreenToWorldPoint(Vector3(p, depth));
            const Vector3 back = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, p.x, 0.02f);
            EXPECT_NEAR(back.y, p.y, 0.02f);
            // The allowed depth error grows with depth, from 0.0001 at 1 to 0.02 at 200, in line
            // with float precision.
            EXPECT_NEAR(back.z, depth, 1e-4f * depth);

            const Ray ray = cam->ScreenPointToRay(p);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            // The ray starts on the near plane at that pixel and passes through the point.
            ExpectNear(cam->WorldToScreenPoint(ray.origin), Vector3(p, cam->nearClipPlane), 1e-2f);
            const Vector3 to = world - ray.origin;
            // Splits the offset from the ray's origin into a part along the ray and a remainder.
            // This works because the direction has unit length. The length of the remainder is the
            // distance from the point to the ray.
            const float along = glm::dot(to, ray.direction);
            EXPECT_GT(along, 0.0f);
            EXPECT_LT(glm::length(to - ray.direction * along), 1e-3f * std::max(depth, 1.0f));
        }
    }
}

// The last row is orthographic, where rays run parallel and do not spread from one point, yet the
// same checks have to hold.
INSTANTIATE_TEST_SUITE_P(
    Poses, CameraRoundTripTest,
    ::testing::Values(RoundTrip{false, Vector3(0), Vector3(0)},
                      RoundTrip{false, Vector3(3, 13.5f, -13), Vector3(45, 10, 0)},
                      RoundTrip{false, Vector3(-2, 1, 7), Vector3(-20, 200, 15)},
                      RoundTrip{true, Vector3(1, 2, 3), Vector3(30, -60, 0)}));

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera("ui");
    // A camera without the tag is not used as a fallback.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera("a");
    a->gameObject()->SetTag("MainCamera");
    Camera* b = MakeCamera("b");
    b->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    // Deactivating the game object rules its camera out just as disabling the component does.
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    a->SetEnabled(true);
    // Enabling a camera again makes it eligible without creating or tagging it anew.
    EXPECT_EQ(Camera::main(), a);
    eng->Destroy(a->gameObject());
    Frames(1);
    // The camera a is gone, b sits on an inactive object and the remaining one is untagged.
    EXPECT_EQ(Camera::main(), nullptr);
    // The camera b still exists but is not listed, because its object is inactive.
    EXPECT_EQ(RenderWorld::Of(*eng).cameras().size(), 1u);
    EXPECT_EQ(RenderWorld::Of(*eng).cameras()[0], other);
}

}  // namespace
