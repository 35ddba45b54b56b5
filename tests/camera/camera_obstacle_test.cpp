// The follow camera keeps out of solid colliders between its target and itself, and a won level
// frames the last tower that went down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "game/camera/camera_manager.h"
#include "support/game_fixture.h"

namespace {

using Corvane::Game::Camera::CameraManager;
using engine::Vector3;

// Stand for the spawned player and a tower: the hub passes them by their game classes, which
// these tests cannot name, so their addresses are handed over as those classes.
class TargetStandIn : public engine::Component {
    PL_COMPONENT(TargetStandIn, engine::Component, "Test.CameraObstacle.TargetStandIn")
};
PL_REGISTER_COMPONENT(TargetStandIn);

CameraManager::PlayerCharacterController* AsPlayer(TargetStandIn* p) {
    return reinterpret_cast<CameraManager::PlayerCharacterController*>(static_cast<void*>(p));
}
CameraManager::EnemyTowerController* AsTower(TargetStandIn* p) {
    return reinterpret_cast<CameraManager::EnemyTowerController*>(static_cast<void*>(p));
}

constexpr int kTowerLayer = 9;
constexpr int kPlayerLayer = 8;

enum class Shape { Capsule, Box, TurnedBox, Sphere };

// Distance from `p` to the surface of the obstacle (negative inside), worked out from the
// obstacle's own description rather than the camera's ray code.
struct Obstacle {
    Shape shape;
    Vector3 position;
    Vector3 scale;
    float turnY = 0.0f;  // degrees

    float Distance(const Vector3& p) const {
        switch (shape) {
            case Shape::Capsule: {
                // radius 0.5 and height 2 about y, scaled.
                const float r = 0.5f * std::max(scale.x, scale.z);
                const float half = std::max(scale.y - r, 0.0f);
                const Vector3 a = position - Vector3(0, half, 0);
                const Vector3 b = position + Vector3(0, half, 0);
                const Vector3 ab = b - a;
                const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                return glm::length(p - (a + ab * t)) - r;
            }
            case Shape::Sphere:
                return glm::length(p - position) - 0.5f * std::max({scale.x, scale.y, scale.z});
            case Shape::Box:
            case Shape::TurnedBox: {
                const float a = glm::radians(-turnY);
                const Vector3 d = p - position;
                // Into the box's frame: undo the turn about y.
                const Vector3 local(d.x * std::cos(a) + d.z * std::sin(a), d.y,
                                    -d.x * std::sin(a) + d.z * std::cos(a));
                const Vector3 q = glm::abs(local) - scale * 0.5f;
                const float outside = glm::length(glm::max(q, Vector3(0.0f)));
                return outside + std::min(std::max({q.x, q.y, q.z}), 0.0f);
            }
        }
        return 0.0f;
    }
};

// Distance from the segment a-b to the obstacle, sampled finely.
float SegmentDistance(const Obstacle& o, const Vector3& a, const Vector3& b) {
    float best = 1e9f;
    for (int i = 0; i <= 400; ++i)
        best = std::min(best, o.Distance(a + (b - a) * (static_cast<float>(i) / 400.0f)));
    return best;
}

class CameraObstacleTest : public testing_support::GameTest {
protected:
    // Motor, hub and a rig that snaps to the player at (0, 0, 0) plus (0, 10, -10).
    void Build() {
        AddMotor();
        AddLevelManager();
        rig = eng->CreateGameObject("Rig");
        rig->transform()->SetLocalEulerAngles(Vector3(40, 0, 0));
        eng->CreateGameObject("Cam", rig->transform())->AddComponent<engine::Camera>();
        cm = rig->AddComponent<CameraManager>();
        cm->fFollowSpeed = 1000.0f;
        cm->v3FollowingOffset = Vector3(0, 10, -10);
        player = MakeTarget("Player", Vector3(0));
        player->gameObject()->SetLayer(kPlayerLayer);
        player->gameObject()->AddComponent<engine::CapsuleCollider>();
        Frames(1);
        hub()->PlayerSpawned(AsPlayer(player));
    }
    TargetStandIn* MakeTarget(const char* name, const Vector3& at) {
        TargetStandIn* t = eng->CreateGameObject(name)->AddComponent<TargetStandIn>();
        t->transform()->SetPosition(at);
        return t;
    }
    engine::GameObject* Place(const Obstacle& o, int layer = kTowerLayer, bool trigger = false) {
        engine::GameObject* go = eng->CreateGameObject("Obstacle");
        go->SetLayer(layer);
        go->transform()->SetPosition(o.position);
        go->transform()->SetLocalEulerAngles(Vector3(0, o.turnY, 0));
        go->transform()->SetLocalScale(o.scale);
        engine::Collider* c = nullptr;
        switch (o.shape) {
            case Shape::Capsule:
                c = go->AddComponent<engine::CapsuleCollider>();
                break;
            case Shape::Sphere:
                c = go->AddComponent<engine::SphereCollider>();
                break;
            case Shape::Box:
            case Shape::TurnedBox:
                c = go->AddComponent<engine::BoxCollider>();
                break;
        }
        c->SetIsTrigger(trigger);
        return go;
    }
    Corvane::Game::LevelManagement::EventsManager* hub() { return levelManager->eventsManager; }
    Vector3 rigPos() const { return rig->transform()->position(); }
    // The pivot the line of sight starts from.
    Vector3 pivot() const {
        return player->transform()->position() + Vector3(0, cm->fPivotHeight, 0);
    }

    engine::GameObject* rig = nullptr;
    CameraManager* cm = nullptr;
    TargetStandIn* player = nullptr;
};

struct BlockCase {
    const char* name;
    Obstacle obstacle;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockedViewTest : public CameraObstacleTest,
                        public ::testing::WithParamInterface<BlockCase> {};

// Each obstacle meets the unobstructed line from the pivot to (0, 10, -10) or comes within the
// clearance of the camera there.
TEST_P(BlockedViewTest, TheCameraComesInAlongItsLineAndKeepsItsClearance) {
    const Obstacle& o = GetParam().obstacle;
    Build();
    const Vector3 open(0, 10, -10);
    ASSERT_LT(SegmentDistance(o, pivot(), open), cm->fObstacleClearance)
        << "the case must block the open view";
    Place(o);
    Frames(3);
    const Vector3 at = rigPos();
    // Clear of the obstacle by its clearance, and nothing solid between it and the target.
    EXPECT_GE(o.Distance(at), cm->fObstacleClearance - 1e-3f) << at.x << " " << at.y << " " << at.z;
    EXPECT_GE(SegmentDistance(o, pivot(), at), cm->fObstacleClearance - 2e-2f);
    // Still on the line from the pivot to where it would be: the target keeps its screen place.
    const Vector3 wantDir = glm::normalize(open - pivot());
    const Vector3 gotDir = glm::normalize(at - pivot());
    EXPECT_GT(glm::dot(wantDir, gotDir), 0.9999f);
    EXPECT_LT(glm::length(at - pivot()), glm::length(open - pivot()) - 1e-3f);
    // The rotation is never touched.
    EXPECT_NEAR(rig->transform()->localEulerAngles().x, 40.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BlockedViewTest,
    ::testing::Values(
        // A tall tower half way: the view line runs into its side.
        BlockCase{"TowerInTheWay", {Shape::Capsule, Vector3(0, 4, -5), Vector3(3, 4, 3)}},
        // A tower top just under the camera: within the clearance, not on the line.
        BlockCase{"TowerTopUnderTheCamera",
                  {Shape::Capsule, Vector3(0, 4, -10), Vector3(2, 5.2f, 2)}},
        BlockCase{"WallAcross", {Shape::Box, Vector3(0, 3, -4), Vector3(20, 10, 1)}},
        BlockCase{"TurnedBlock",
                  {Shape::TurnedBox, Vector3(0.5f, 6, -6), Vector3(1.5f, 3, 6), 35.0f}},
        BlockCase{"BallOnTheLine", {Shape::Sphere, Vector3(0.3f, 7, -7), Vector3(2)}}),
    [](const auto& info) { return std::string(info.param.name); });

struct IgnoredCase {
    const char* name;
    Obstacle obstacle;
    int layer;
    bool trigger;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) {
    *os << c.name;
}

class IgnoredObstacleTest : public CameraObstacleTest,
                            public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredObstacleTest, LeavesTheCameraWhereItFollows) {
    const IgnoredCase& c = GetParam();
    Build();
    Place(c.obstacle, c.layer, c.trigger);
    Frames(3);
    const Vector3 at = rigPos();
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at.y, 10.0f, 1e-3f);
    EXPECT_NEAR(at.z, -10.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredObstacleTest,
    ::testing::Values(
        IgnoredCase{
            "Trigger", {Shape::Box, Vector3(0, 3, -4), Vector3(20, 10, 1)}, kTowerLayer, true},
        IgnoredCase{
            "LayerNotAnObstacle", {Shape::Box, Vector3(0, 3, -4), Vector3(20, 10, 1)}, 15, false},
        // A tower off to the side and one behind the camera.
        IgnoredCase{
            "Beside", {Shape::Capsule, Vector3(6, 4, -5), Vector3(3, 4, 3)}, kTowerLayer, false},
        IgnoredCase{
            "Behind", {Shape::Capsule, Vector3(0, 4, -16), Vector3(3, 4, 3)}, kTowerLayer, false},
        // Holding the pivot: the target's own body.
        IgnoredCase{"AroundTheTarget",
                    {Shape::Sphere, Vector3(0, 1, 0), Vector3(1.5f)},
                    kTowerLayer,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraObstacleTest, EasesBackOutOnceTheWayIsClear) {
    Build();
    cm->fFollowSpeed = 7.5f;
    engine::GameObject* wall = Place({Shape::Box, Vector3(0, 3, -4), Vector3(20, 10, 1)});
    Frames(1);
    const float inLength = glm::length(rigPos() - pivot());
    ASSERT_LT(inLength, 5.0f);
    wall->SetActive(false);
    Frames(1);
    // One follow step, not a jump.
    const float next = glm::length(rigPos() - pivot());
    EXPECT_GT(next, inLength);
    EXPECT_LT(next, glm::length(Vector3(0, 10, -10) - pivot()) - 1.0f);
    Frames(120);
    EXPECT_NEAR(rigPos().y, 10.0f, 1e-2f);
    EXPECT_NEAR(rigPos().z, -10.0f, 1e-2f);
}

TEST_F(CameraObstacleTest, FollowingAPlayerRoundARowOfTowersNeverEntersOne) {
    Build();
    cm->fFollowSpeed = 7.5f;
    // Towers taller than the camera stands, on the line it looks along; the road weaves round
    // them, so each one passes between the player and the camera.
    std::vector<Obstacle> towers;
    for (int i = 1; i <= 6; ++i)
        towers.push_back(
            {Shape::Capsule, Vector3(0, 6, 6.0f * static_cast<float>(i)), Vector3(3.2f, 6, 3.2f)});
    for (const Obstacle& o : towers)
        Place(o);
    constexpr float kPi = 3.14159265f;
    bool bWasBlocked = false;
    for (int f = 0; f < 300; ++f) {
        const float z = 0.15f * static_cast<float>(f);
        player->transform()->SetPosition(Vector3(3.5f * std::cos(kPi * z / 6.0f), 0, z));
        Frames(1);
        const Vector3 open = player->transform()->position() + cm->v3FollowingOffset;
        for (const Obstacle& o : towers) {
            ASSERT_GE(o.Distance(rigPos()), cm->fObstacleClearance - 1e-3f) << "frame " << f;
            bWasBlocked = bWasBlocked || o.Distance(open) < 0.0f;
        }
    }
    // The run is one that needs the camera to come in.
    EXPECT_TRUE(bWasBlocked);
}

// The win is reported from inside the last tower's death, before or after the camera hears of the
// death, depending on who subscribed first.
class WinFramingTest : public CameraObstacleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WinFramingTest, AWinFramesTheLastTowerDownAndTheNextStartFollowsThePlayer) {
    const bool bWinFirst = GetParam();
    Build();
    TargetStandIn* first = MakeTarget("Tower1", Vector3(-20, 4, 5));
    // A drawn tower 6 tall: its top rests where the player did.
    engine::GameObject* drawn =
        engine::RenderWorld::Of(*eng).CreatePrimitive(engine::PrimitiveType::Cylinder);
    drawn->transform()->SetPosition(Vector3(25, 3, 30));
    drawn->transform()->SetLocalScale(Vector3(2.4f, 3, 2.4f));
    TargetStandIn* last = drawn->AddComponent<TargetStandIn>();
    hub()->EnemyTowerDie(AsTower(first));
    Frames(2);
    EXPECT_EQ(cm->FramedTower(), nullptr);
    EXPECT_NEAR(rigPos().x, 0.0f, 1e-3f);
    if (bWinFirst) {
        hub()->CompleteLevel(1);
        hub()->EnemyTowerDie(AsTower(last));
    } else {
        hub()->EnemyTowerDie(AsTower(last));
        hub()->CompleteLevel(1);
    }
    EXPECT_EQ(cm->FramedTower(), last->transform());
    Frames(2);
    EXPECT_NEAR(rigPos().x, 25.0f, 1e-3f);
    EXPECT_NEAR(rigPos().y, 6.0f + 10.0f, 1e-3f);
    EXPECT_NEAR(rigPos().z, 20.0f, 1e-3f);

    hub()->StartLevel(2);
    EXPECT_EQ(cm->FramedTower(), nullptr);
    EXPECT_EQ(cm->GetFollowTarget(), player->transform());
    Frames(2);
    EXPECT_NEAR(rigPos().x, 0.0f, 1e-3f);
    EXPECT_NEAR(rigPos().y, 10.0f, 1e-3f);
    // A tower reported down in the last level is not framed by the next win.
    hub()->CompleteLevel(2);
    EXPECT_EQ(cm->FramedTower(), nullptr);
    EXPECT_EQ(cm->GetFollowTarget(), player->transform());
}

INSTANTIATE_TEST_SUITE_P(Orders, WinFramingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WinFirst" : "DeathFirst"; });

}  // namespace
