// Writing the pose a transform already has changes nothing (no dirtying, no pose version), any
// other write reaches the whole subtree, and the cached world matrix is the product
// parent * translate * rotate * scale.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class TransformWrites : public testing_support::EngineTest {
protected:
    TransformWrites() {
        parent = eng->CreateGameObject("parent");
        parent->transform()->SetPosition(Vector3(1.0f, 2.0f, 3.0f));
        parent->transform()->SetRotation(math::Euler(10.0f, 20.0f, 30.0f));
        parent->transform()->SetLocalScale(Vector3(2.0f, 1.5f, 0.5f));
        child = eng->CreateGameObject("child");
        child->transform()->SetParent(parent->transform(), false);
        child->transform()->SetLocalPosition(Vector3(0.3f, -0.7f, 1.1f));
        child->transform()->SetLocalRotation(math::Euler(-5.0f, 40.0f, 12.0f));
        grandchild = eng->CreateGameObject("grandchild");
        grandchild->transform()->SetParent(child->transform(), false);
    }
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;
};

struct WriteCase {
    const char* name;
    std::function<void(Transform&)> write;
    bool changes;
};

class TransformWriteCases : public TransformWrites,
                            public testing::WithParamInterface<WriteCase> {};

TEST_P(TransformWriteCases, OnlyAChangeBumpsTheSubtree) {
    Transform& t = *child->transform();
    const std::uint32_t own = t.poseVersion();
    const std::uint32_t below = grandchild->transform()->poseVersion();
    GetParam().write(t);
    EXPECT_EQ(t.poseVersion() != own, GetParam().changes);
    EXPECT_EQ(grandchild->transform()->poseVersion() != below, GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, TransformWriteCases,
    testing::Values(
        WriteCase{"SameLocalPosition", [](Transform& t) { t.SetLocalPosition(t.localPosition()); },
                  false},
        WriteCase{"SameLocalRotation", [](Transform& t) { t.SetLocalRotation(t.localRotation()); },
                  false},
        WriteCase{"SameLocalScale", [](Transform& t) { t.SetLocalScale(t.localScale()); }, false},
        WriteCase{
            "SameWorldPoseAgain",
            [](Transform& t) {
                t.SetPositionAndRotation(Vector3(4.0f, 5.0f, 6.0f), math::Euler(0.0f, 90.0f, 0.0f));
                const std::uint32_t v = t.poseVersion();
                t.SetPositionAndRotation(Vector3(4.0f, 5.0f, 6.0f), math::Euler(0.0f, 90.0f, 0.0f));
                EXPECT_EQ(t.poseVersion(), v);
            },
            true},
        WriteCase{"OtherLocalPosition",
                  [](Transform& t) { t.SetLocalPosition(t.localPosition() + Vector3(0, 1, 0)); },
                  true},
        WriteCase{"OtherLocalScale", [](Transform& t) { t.SetLocalScale(Vector3(3.0f)); }, true},
        WriteCase{"OnlyTheRotationOfAWorldPose",
                  [](Transform& t) {
                      t.SetPositionAndRotation(t.position(), math::Euler(0.0f, 45.0f, 0.0f));
                  },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// Marking stops at a subtree that is still dirty and unread; a watcher anywhere below must still
// see every move made after its last read, however the writes and reads interleave.
TEST_F(TransformWrites, AWatcherBelowSeesEveryMoveAfterItsLastRead) {
    Transform& top = *parent->transform();
    Transform& watched = *grandchild->transform();
    auto moved = [&watched, last = watched.poseVersion()]() mutable {
        const std::uint32_t now = watched.poseVersion();
        const bool changed = now != last;
        last = now;
        return changed;
    };
    top.SetLocalPosition(Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(moved()) << "first move";
    // The parent has not been cleaned or read itself since its mark: only the read below
    // tells the next mark to walk down again.
    top.SetLocalPosition(Vector3(6.0f, 0.0f, 0.0f));
    EXPECT_TRUE(moved()) << "second move of a still-dirty ancestor";
    top.SetLocalPosition(Vector3(7.0f, 0.0f, 0.0f));
    child->transform()->SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    top.SetLocalPosition(Vector3(8.0f, 0.0f, 0.0f));
    EXPECT_TRUE(moved()) << "several marks between reads";
    EXPECT_FALSE(moved()) << "no write, no change";
    // Moved under another unread subtree, then that subtree moves.
    GameObject* other = eng->CreateGameObject("other");
    other->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, 9.0f));
    grandchild->transform()->SetParent(other->transform(), false);
    EXPECT_TRUE(moved()) << "reparented";
    other->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, 10.0f));
    EXPECT_TRUE(moved()) << "new parent moved";
    EXPECT_NEAR(watched.position().z, 10.0f, 1e-6f);
}

TEST_F(TransformWrites, WorldMatrixIsTheProductOfTheChain) {
    auto local = [](const Transform& t) {
        return glm::translate(Matrix4(1.0f), t.localPosition()) *
               glm::mat4_cast(t.localRotation()) * glm::scale(Matrix4(1.0f), t.localScale());
    };
    const Matrix4 expected = local(*parent->transform()) * local(*child->transform());
    const Matrix4& world = child->transform()->localToWorld();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(world[c][r], expected[c][r], 1e-6f) << c << "," << r;
    // A parent's move reaches the cached matrix below it.
    parent->transform()->SetPosition(Vector3(-8.0f, 0.0f, 0.0f));
    EXPECT_NEAR(grandchild->transform()->position().x,
                (local(*parent->transform()) * local(*child->transform()))[3][0], 1e-5f);
}

// A parent scaled to nothing (a tower before it pops up) cannot be inverted: a world write below
// it keeps the child's local position on the lost axes instead of turning it into NaN, and the
// child is back in its place when the parent grows.
TEST_F(TransformWrites, WorldWritesUnderAParentScaledToNothingKeepTheLocalPlace) {
    struct Case {
        const char* name;
        Vector3 scale;
        Vector3 expectedLocal;  // after writing the world point below
    };
    const Vector3 authored(0.3f, -0.7f, 1.1f);
    const Case cases[] = {
        {"every axis", Vector3(0.0f), authored},
        // Along y the write still lands: the parent's y axis has a length of 1.5.
        {"x and z", Vector3(0.0f, 1.5f, 0.0f), Vector3(0.3f, 0.0f, 1.1f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& p = *parent->transform();
        Transform& t = *child->transform();
        t.SetLocalPosition(authored);
        p.SetLocalScale(c.scale);
        // Where the parent's lost axes put it, moved along the kept one to the parent's height.
        const Vector3 at = t.position() - p.up() * (authored.y * c.scale.y);
        t.SetPositionAndRotation(at, t.rotation());
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(t.localPosition()[a], c.expectedLocal[a], 1e-5f) << "axis " << a;
        EXPECT_NEAR(glm::length(t.position() - at), 0.0f, 1e-5f) << "lands where written";
        t.SetPosition(at);
        EXPECT_NEAR(t.localPosition().x, c.expectedLocal.x, 1e-5f) << "SetPosition the same";
        const Vector3 inv = p.InverseTransformPoint(at);
        EXPECT_FALSE(glm::any(glm::isnan(inv)));
        p.SetLocalScale(Vector3(2.0f, 1.5f, 0.5f));
        EXPECT_FALSE(glm::any(glm::isnan(t.position())));
    }
}

}  // namespace
