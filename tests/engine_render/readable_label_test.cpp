// 3D labels are kept readable and on screen: the scale that lifts a line to the least readable
// height, and the shift that brings a label cut by a screen edge back inside.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/readable_label.h"
#include "engine/render/text_mesh.h"
#include "support/engine_fixture.h"

namespace {

using engine::ReadableLabel;
using engine::Vector2;

TEST(ReadableLabel, SmallLabelsGrowAndCutLabelsMoveInside) {
    const Vector2 screen(1000.0f, 2000.0f);  // 2.5 % of the height: 50 px, margin 20 x 40 px
    struct Case {
        const char* what;
        Vector2 anchor;
        float linePx;
        int column, row;
        float scale;
        Vector2 shift;
    };
    // A centred one-line label 10 line heights wide.
    const Case cases[] = {
        {"readable and inside", {500, 1000}, 60, 1, 1, 1.0f, {0, 0}},
        {"too small grows", {500, 1000}, 25, 1, 1, 2.0f, {0, 0}},
        {"growth is capped", {500, 1000}, 5, 1, 1, 4.0f, {0, 0}},
        {"cut at the right edge", {900, 1000}, 50, 1, 1, 1.0f, {-170, 0}},
        {"cut at the left edge", {100, 1000}, 50, 1, 1, 1.0f, {170, 0}},
        {"cut at the top", {500, 1990}, 50, 1, 1, 1.0f, {0, -55}},
        {"left anchor reaches right", {600, 1000}, 50, 0, 1, 1.0f, {-120, 0}},
        {"wholly off screen stays", {1600, 1000}, 50, 1, 1, 1.0f, {0, 0}},
        {"grown, then kept inside", {100, 1000}, 25, 1, 1, 2.0f, {170, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadableLabel::Fit fit = ReadableLabel::FitOnScreen(
            c.anchor, c.linePx, Vector2(10.0f, 1.0f), c.column, c.row, screen, 0.025f, 4.0f, 0.02f);
        EXPECT_FLOAT_EQ(fit.scale, c.scale);
        EXPECT_NEAR(fit.shift.x, c.shift.x, 1e-3);
        EXPECT_NEAR(fit.shift.y, c.shift.y, 1e-3);
    }
}

TEST(ReadableLabel, ALabelSeenFromBehindIsTurnedRoundNotMirrored) {
    using engine::Vector3;
    struct Case {
        const char* what;
        Vector3 label, forward, camera;
        bool behind;
    };
    // Text reads looking along its +Z.
    const Case cases[] = {
        {"camera in front of the text", {0, 0, 10}, {0, 0, 1}, {0, 2, 0}, false},
        {"camera behind it", {0, 0, 10}, {0, 0, 1}, {0, 2, 20}, true},
        {"turned to face the other way", {0, 0, 10}, {0, 0, -1}, {0, 2, 20}, false},
        {"from the side, a little behind", {0, 0, 10}, {1, 0, 0}, {12, 0, 11}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadableLabel::SeenFromBehind(c.label, c.forward, c.camera), c.behind) << c.what;
}

class ReadableLabelScene : public testing_support::EngineTest {};

// A caption over a unit turned along a bend, seen from a camera looking down at it: facing the
// camera, it takes the camera's rotation whatever its unit's turn, from the front or behind;
// otherwise it keeps its unit's turn (or the half turn from behind).
TEST_F(ReadableLabelScene, ALabelThatFacesTheCameraTakesItsRotation) {
    using engine::Vector3;
    engine::Camera* cam = eng->CreateGameObject("Cam")->AddComponent<engine::Camera>();
    cam->gameObject()->SetTag("MainCamera");
    cam->transform()->SetPosition(Vector3(0, 12, -13));
    cam->transform()->SetLocalEulerAngles(Vector3(30, 0, 0));
    struct Case {
        const char* what;
        float unitTurn;
        bool faceCamera;
    };
    const Case cases[] = {{"facing, turned 70", 70, true},
                          {"facing, turned 200 (seen from behind)", 200, true},
                          {"not facing, turned 70", 70, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* unit = eng->CreateGameObject("Unit");
        unit->transform()->SetLocalEulerAngles(Vector3(0, c.unitTurn, 0));
        engine::GameObject* caption = eng->CreateGameObject("Caption", unit->transform());
        caption->transform()->SetLocalPosition(Vector3(0, 3, 0));
        caption->AddComponent<engine::TextMesh>()->text = "UPGRADE";
        caption->AddComponent<engine::ReadableLabel>()->faceCamera = c.faceCamera;
        Frames(2);
        const engine::Quaternion got = caption->transform()->rotation();
        const engine::Quaternion want =
            c.faceCamera ? cam->transform()->rotation() : unit->transform()->rotation();
        EXPECT_GT(std::abs(glm::dot(got, want)), 0.9999f);
        eng->Destroy(unit);
        Frames(1);
    }
}

}  // namespace
