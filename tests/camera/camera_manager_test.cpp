// The follow camera: registration, the follow step, offsets, the player target from the hub and
// the damage shake that replaces a running one.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/camera/camera_manager.h"
#include "support/game_fixture.h"

namespace {

using Corvane::Game::Camera::CameraManager;
using engine::Vector3;
using PlayerCharacterController = CameraManager::PlayerCharacterController;

// Stands for the spawned player: the hub passes it by its game class, which these tests cannot
// name, so its address is handed over as that class.
class PlayerStandIn : public engine::Component {
    PL_COMPONENT(PlayerStandIn, engine::Component, "Test.Camera.PlayerStandIn")
};
PL_REGISTER_COMPONENT(PlayerStandIn);

PlayerCharacterController* AsPlayer(PlayerStandIn* p) {
    return reinterpret_cast<PlayerCharacterController*>(static_cast<void*>(p));
}

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public testing_support::GameTest {
protected:
    // Motor, level manager with the hub, and a rig at (1, 2, 3) turned 40° down with the camera
    // on a child; the manager is created before the first frame.
    void Build(float speed = 7.5f) {
        AddMotor();
        AddLevelManager();
        rig = eng->CreateGameObject("Rig");
        rig->transform()->SetPosition(Vector3(1, 2, 3));
        rig->transform()->SetLocalEulerAngles(Vector3(40, 0, 0));
        cam = eng->CreateGameObject("Cam", rig->transform())->AddComponent<engine::Camera>();
        cm = rig->AddComponent<CameraManager>();
        cm->fFollowSpeed = speed;
        cm->v3FollowingOffset = Vector3(0, 10, -8);
        player = eng->CreateGameObject("Player")->AddComponent<PlayerStandIn>();
        player->transform()->SetPosition(Vector3(5, 0, 20));
    }
    Corvane::Game::LevelManagement::EventsManager* hub() { return levelManager->eventsManager; }
    Vector3 rigPos() const { return rig->transform()->position(); }
    engine::Transform* camTr() const { return cam->transform(); }

    engine::GameObject* rig = nullptr;
    engine::Camera* cam = nullptr;
    CameraManager* cm = nullptr;
    PlayerStandIn* player = nullptr;
};

TEST_F(CameraTest, RegistersFindsItsCameraAndRecordsTheStartPose) {
    Build();
    EXPECT_EQ(motor->CameraManager(), cm);
    EXPECT_EQ(cm->camera.get(), cam);
    ExpectNear(cm->GetStartPosition(), Vector3(1, 2, 3));
    ExpectNear(cm->GetStartEulerAngles(), Vector3(40, 0, 0));
    EXPECT_FALSE(cm->IsFollowing());
    Frames(1);
    EXPECT_TRUE(cm->IsFollowing());
    ExpectNear(cm->GetFollowOffset(), Vector3(0, 10, -8));
    // Nothing to follow yet: the rig stays where it is.
    Frames(10);
    ExpectNear(rigPos(), Vector3(1, 2, 3));
}

struct FollowCase {
    const char* name;
    float speed;
    float share;  // of the gap closed per 1/60 s frame
};

void PrintTo(const FollowCase& c, std::ostream* os) {
    *os << c.name;
}

class FollowTest : public CameraTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowTest, ClosesAShareOfTheGapEachFrameAndKeepsTheRotation) {
    const FollowCase& c = GetParam();
    Build(c.speed);
    Frames(1);
    hub()->PlayerSpawned(AsPlayer(player));
    ASSERT_EQ(cm->GetFollowTarget(), player->transform());
    const Vector3 desired = Vector3(5, 10, 12);
    Vector3 expected(1, 2, 3);
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        expected = expected + (desired - expected) * c.share;
        ExpectNear(rigPos(), expected, 1e-3f);
    }
    ExpectNear(rig->transform()->localEulerAngles(), Vector3(40, 0, 0), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FollowTest,
                         ::testing::Values(FollowCase{"Default", 7.5f, 0.125f},
                                           FollowCase{"Zero", 0.0f, 0.0f},
                                           FollowCase{"Huge", 1000.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ANewSpawnReplacesTheTargetAndAGoneTargetFreezesTheRig) {
    Build(1000.0f);
    Frames(1);
    hub()->PlayerSpawned(AsPlayer(player));
    Frames(1);
    ExpectNear(rigPos(), Vector3(5, 10, 12));
    PlayerStandIn* second = eng->CreateGameObject("Player2")->AddComponent<PlayerStandIn>();
    second->transform()->SetPosition(Vector3(-3, 1, 0));
    hub()->PlayerSpawned(AsPlayer(second));
    Frames(1);
    ExpectNear(rigPos(), Vector3(-3, 11, -8));
    eng->Destroy(second->gameObject());
    Frames(3);
    EXPECT_EQ(cm->GetFollowTarget(), nullptr);
    ExpectNear(rigPos(), Vector3(-3, 11, -8));
}

TEST_F(CameraTest, OffsetsAreAbsoluteOrMeasuredFromTheTarget) {
    Build();
    Frames(1);
    cm->SetFollowOffset(Vector3(4, 4, 4));
    ExpectNear(cm->GetFollowOffset(), Vector3(4, 4, 4));
    cm->SetFollowTarget(player->transform());
    cm->SetFollowOffset(Vector3(4, 4, 4));
    ExpectNear(cm->GetFollowOffset(), Vector3(-1, 4, -16));
    cm->SetFollowOffsetAbsolute(Vector3(0, 1, 2));
    ExpectNear(cm->GetFollowOffset(), Vector3(0, 1, 2));
}

TEST_F(CameraTest, AHitShakesTheCameraAndASecondHitReplacesTheRunningShake) {
    Build();
    Frames(1);
    // No target: a hit still shakes.
    ASSERT_EQ(cm->GetFollowTarget(), nullptr);
    const Vector3 rest = camTr()->localPosition();
    hub()->PlayerGotDamageAtPoint(nullptr, Vector3(9, 9, 9));
    EXPECT_EQ(engine::tween::CountOf(camTr()), 1);
    Frames(5);
    const Vector3 shaken = camTr()->localPosition();
    EXPECT_GT(
        std::abs(shaken.x - rest.x) + std::abs(shaken.y - rest.y) + std::abs(shaken.z - rest.z),
        0.0f);

    // The running shake is finished at once (back at rest) and one new shake runs.
    hub()->PlayerGotDamageAtPoint(nullptr, Vector3(0));
    ExpectNear(camTr()->localPosition(), rest);
    EXPECT_EQ(engine::tween::CountOf(camTr()), 1);
    hub()->PlayerGotDamageAtPoint(nullptr, Vector3(0));
    EXPECT_EQ(engine::tween::CountOf(camTr()), 1);

    // At most 0.5 s, then the camera is back at rest.
    Frames(32);
    EXPECT_EQ(engine::tween::CountOf(camTr()), 0);
    ExpectNear(camTr()->localPosition(), rest);
    // The rig itself was never moved by the shake.
    ExpectNear(rigPos(), Vector3(1, 2, 3));
}

TEST_F(CameraTest, ADisabledManagerIgnoresSpawnsAndHits) {
    Build();
    Frames(1);
    cm->SetEnabled(false);
    hub()->PlayerSpawned(AsPlayer(player));
    hub()->PlayerGotDamageAtPoint(AsPlayer(player), Vector3(0));
    EXPECT_EQ(cm->GetFollowTarget(), nullptr);
    EXPECT_EQ(engine::tween::CountOf(camTr()), 0);
}

}  // namespace
