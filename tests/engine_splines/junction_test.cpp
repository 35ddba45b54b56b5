/*
 * Drives a follower along paths that carry junction nodes and checks which crossings it reports,
 * how often and in what order. The fixture subscribes a recorder to the follower's passing event,
 * and the tests then move the follower by hand or by frames and read the recorded passes. Later
 * tests look at the list of junctions a path holds, which has to follow connections being added,
 * edited or removed, nodes being destroyed and object trees being copied. The last one changes the
 * follower's path from inside the event handler.
 */
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "engine/splines/junction_node.h"
#include "engine/splines/spline_follower.h"
#include "support/engine_fixture.h"
#include "tests/engine_splines/spline_test_util.h"

using namespace engine;
using namespace engine::splines;
using spline_test::MakePath;
using spline_test::StraightPath;

namespace {

// Flat copy of one reported junction. The span handed to the handler does not own its elements, so
// the values are copied out for checks made after the call returns.
struct Pass {
    JunctionNode* node;
    int connection;
    int point;
};

// Passes pile up over all calls while raises counts the calls, so three points crossed in one step
// show as three passes and one raise. A test that wants one step alone has to clear the list
// first.
struct Recorder {
    std::vector<Pass> passes;
    int raises = 0;
    void OnNodes(std::span<const PassedJunction> passed) {
        ++raises;
        for (const auto& p : passed)
            passes.push_back({p.node.get(), p.connectionIndex, p.pointIndex});
    }
};

class JunctionTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        path = StraightPath(*eng, 10.0, 4);  // points every 2.5 units
        follower = eng->CreateGameObject("rider")->AddComponent<SplineFollower>();
        // With zero speed, running frames does not carry the follower along, so a test controls
        // the distance through Move unless it sets a speed itself.
        follower->followSpeed = 0.0f;
        follower->SetPath(path);
        // The event is given the address of rec, which is why the recorder is a fixture member and
        // not a local of SetUp.
        follower->onNodesPassed.Subscribe(&rec, &Recorder::OnNodes);
    }
    // The connection made here is the first on a new node, so its index is 0.
    JunctionNode* Node(const char* name, SplinePath* p, int point) {
        auto* n = eng->CreateGameObject(name)->AddComponent<JunctionNode>();
        n->AddConnection(p, point);
        return n;
    }

    SplinePath* path = nullptr;
    SplineFollower* follower = nullptr;
    Recorder rec;
};

}  // namespace

TEST_F(JunctionTest, CrossingAPointReportsItsConnectionExactlyOnce) {
    // The unrelated path is connected first, which puts the followed path at connection 1. With
    // point index 2 the two numbers differ, so a mix-up between them would show.
    SplinePath* other = StraightPath(*eng, 5.0, 1, "other");
    auto* node = eng->CreateGameObject("node")->AddComponent<JunctionNode>();
    node->AddConnection(other, 0);
    node->AddConnection(path, 2);  // fraction 0.5
    follower->followSpeed = 3.0f;  // 0.05 units a frame
    // 200 frames at 0.05 units cover the whole 10 units, leaving about 100 frames after the
    // crossing in which a second report would be caught.
    Frames(200);                   // passes 5 units at about frame 100
    ASSERT_EQ(rec.passes.size(), 1u);
    EXPECT_EQ(rec.raises, 1);
    EXPECT_EQ(rec.passes[0].node, node);
    EXPECT_EQ(rec.passes[0].connection, 1);
    EXPECT_EQ(rec.passes[0].point, 2);
    // The reported connection number is an index into the node's own connection list, and leads
    // back to the path that was being followed.
    const auto& c = node->GetConnections()[static_cast<std::size_t>(rec.passes[0].connection)];
    EXPECT_EQ(c.path.get(), path);
    EXPECT_EQ(node->FindConnection(path), 1);
    EXPECT_EQ(node->FindConnection(other), 0);
}

TEST_F(JunctionTest, LandingExactlyOnThePointCountsOnce) {
    JunctionNode* node = Node("node", path, 2);
    // Arriving on the point counts at once. The next step starts on it and leaves, and the zero
    // step goes nowhere, so neither adds a pass.
    follower->Move(5.0);  // exactly onto fraction 0.5
    follower->Move(1.0);
    follower->Move(0.0);
    ASSERT_EQ(rec.passes.size(), 1u);
    EXPECT_EQ(rec.passes[0].node, node);
    // Starting on a point and leaving it does not count; coming back over it does.
    follower->direction = Direction::Backward;
    // Runs from 6 back to 4 and so crosses the point at 5 a second time.
    follower->Move(2.0);
    EXPECT_EQ(rec.passes.size(), 2u);
}

TEST_F(JunctionTest, SeveralPointsInOneStepComeInTravelOrder) {
    // The nodes sit at 2.5, 7.5 and 5 units, deliberately created out of path order, so the
    // expected a, c, b can come from sorting by position but not from creation order.
    JunctionNode* a = Node("a", path, 1);
    JunctionNode* b = Node("b", path, 3);
    JunctionNode* c = Node("c", path, 2);
    follower->Move(9.0);
    ASSERT_EQ(rec.passes.size(), 3u);
    EXPECT_EQ(rec.raises, 1);
    EXPECT_EQ(rec.passes[0].node, a);
    EXPECT_EQ(rec.passes[1].node, c);
    EXPECT_EQ(rec.passes[2].node, b);
    rec.passes.clear();
    follower->direction = Direction::Backward;
    // From 9 back to 0 the same points are met at 7.5, 5 and 2.5, so the order is reversed.
    follower->Move(9.0);
    ASSERT_EQ(rec.passes.size(), 3u);
    EXPECT_EQ(rec.passes[0].node, b);
    EXPECT_EQ(rec.passes[1].node, c);
    EXPECT_EQ(rec.passes[2].node, a);
}

TEST_F(JunctionTest, FirstPointOfAClosedPathIsPassedOncePerCrossing) {
    SplinePath* ring =
        MakePath(*eng, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true, SplineType::Linear);
    follower->SetPath(ring);
    follower->wrapMode = WrapMode::Loop;
    // On a closed path point 0 lies at both fraction 0 and fraction 1. A step over the seam
    // touches both ends, yet has to give one pass.
    JunctionNode* node = Node("seam", ring, 0);
    follower->SetFraction(0.95);
    follower->Move(4.0);  // 2 units before the seam, 2 after
    ASSERT_EQ(rec.passes.size(), 1u);
    EXPECT_EQ(rec.passes[0].node, node);
    follower->Move(1.0);
    EXPECT_EQ(rec.passes.size(), 1u);
    follower->direction = Direction::Backward;
    // The follower stands at 3 of 40 units here, so 5 back takes it over the seam to 38. The step
    // after that stays on the last side and adds nothing.
    follower->Move(5.0);
    EXPECT_EQ(rec.passes.size(), 2u);
    follower->Move(1.0);
    EXPECT_EQ(rec.passes.size(), 2u);
}

TEST_F(JunctionTest, EndPointOfAnOpenPathIsPassedWhenArriving) {
    Node("end", path, 4);
    follower->wrapMode = WrapMode::PingPong;
    follower->SetFraction(0.9);
    // Goes from 9 to 10 and back to 9. The end point is reached and left within one step and still
    // counts once.
    follower->Move(2.0);  // to the end and one unit back
    EXPECT_EQ(rec.passes.size(), 1u);
    EXPECT_EQ(follower->direction, Direction::Backward);
}

TEST_F(JunctionTest, DisabledNodesAndOtherPathsAreNotReported) {
    JunctionNode* node = Node("node", path, 2);
    SplinePath* other = StraightPath(*eng, 10.0, 4, "other");
    // Same point index and same position as the first node, but on a path that is not being
    // followed, so it must stay out of both counts below.
    Node("elsewhere", other, 2);
    node->SetEnabled(false);
    follower->Move(6.0);
    EXPECT_TRUE(rec.passes.empty());
    node->SetEnabled(true);
    follower->direction = Direction::Backward;
    follower->Move(6.0);
    EXPECT_EQ(rec.passes.size(), 1u);
    eng->Destroy(node->gameObject());
    // The frame runs before the check, so the destroyed node has to be off the path's list by the
    // end of it, not already when Destroy returns.
    Frames(1);
    EXPECT_TRUE(path->junctions().empty());
}

TEST_F(JunctionTest, RemovingAndEditingConnectionsReregisters) {
    JunctionNode* node = Node("node", path, 2);
    ASSERT_EQ(path->junctions().size(), 1u);
    node->connections[0].pointIndex = 3;
    // The point index was written straight into the field, so the path's list is brought up to
    // date by this call. The size staying at 1 shows that the old entry is replaced, not joined by
    // a second.
    node->RefreshConnections();
    ASSERT_EQ(path->junctions().size(), 1u);
    EXPECT_EQ(path->junctions()[0].pointIndex, 3);
    node->RemoveConnection(0);
    EXPECT_TRUE(path->junctions().empty());
}

TEST_F(JunctionTest, CopiedTreesRegisterTheirOwnNodes) {
    auto tmpl = std::make_unique<GameObject>("chunk");
    auto* p = tmpl->AddComponent<SplinePath>();
    p->type = SplineType::Linear;
    p->points = {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}};
    auto child = std::make_unique<GameObject>("node");
    auto* n = child->AddComponent<JunctionNode>();
    // The connection refers to a path inside the same template tree. In each copy it has to point
    // at that copy's path, or both nodes would end up registered on one path.
    n->connections.push_back({Ref<SplinePath>(p), 1});
    tmpl->AddChild(std::move(child));

    GameObject* a = eng->Instantiate(*tmpl);
    GameObject* b = eng->Instantiate(*tmpl);
    auto* pa = a->GetComponent<SplinePath>();
    auto* pb = b->GetComponent<SplinePath>();
    ASSERT_EQ(pa->junctions().size(), 1u);
    ASSERT_EQ(pb->junctions().size(), 1u);
    EXPECT_EQ(pa->junctions()[0].node.get(), a->children()[0]->GetComponent<JunctionNode>());
    EXPECT_EQ(pb->junctions()[0].node.get(), b->children()[0]->GetComponent<JunctionNode>());
    EXPECT_TRUE(p->junctions().empty());  // the template is not in the scene
}

// What a rider switching paths at a junction does: inside the handler, set the new path and the
// fraction reached by the overshoot.
TEST_F(JunctionTest, HandlerMaySwitchPathAndFraction) {
    SplinePath* target = StraightPath(*eng, 20.0, 2, "target");
    auto* node = eng->CreateGameObject("node")->AddComponent<JunctionNode>();
    // The handler relies on this order: connection 0 is the path being left, connection 1 the path
    // being entered.
    node->AddConnection(path, 2);
    node->AddConnection(target, 1);
    struct Switcher {
        SplineFollower* f;
        SplinePath* from;
        SplinePath* to;
        JunctionNode* node;
        int switches = 0;
        void OnNodes(std::span<const PassedJunction> passed) {
            const auto& conns = passed[0].node->GetConnections();
            const double fromFraction = from->GetPointFraction(conns[0].pointIndex);
            // The follower's fraction already includes the full step when the handler runs. It is
            // turned back into a path fraction before measuring, giving 5.3 - 5 = 0.3 units of
            // overshoot.
            const double overshoot =
                from->CalculateLength(fromFraction, f->UnclipFraction(f->GetFraction()));
            // The path is switched before the fractions below are worked out, because Travel has
            // to measure the overshoot along the new path: 0.5 + 0.3 / 20 = 0.515, which is 10.3
            // units.
            f->SetPath(to);
            const double toFraction = f->ClipFraction(to->GetPointFraction(conns[1].pointIndex));
            f->SetFraction(f->Travel(toFraction, overshoot, f->direction));
            ++switches;
        }
    } sw{follower, path, target, node};
    follower->onNodesPassed.Subscribe(&sw, &Switcher::OnNodes);
    follower->SetFraction(0.45);
    follower->Move(0.8);  // 0.3 units past the junction at 5
    EXPECT_EQ(sw.switches, 1);
    EXPECT_EQ(follower->GetPath(), target);
    EXPECT_NEAR(follower->transform()->position().z, 10.3, 1e-4);
    // Goes on from 10.3 to 11.3, already beyond the target's junction point at 10, so the handler
    // must not run again.
    follower->Move(1.0);
    EXPECT_EQ(sw.switches, 1);
}
