/*
 * Checks the life of a collectible: its setup on enabling, the grab with its animation and timed
 * comeback, the level label, and the test for a nearby player. Most tests create one on a path,
 * call OnCollectibleGrabbed and step the scene by game time, looking at states between the timed
 * steps. The scene has no player, so a comeback here depends on time alone. The nearness limits
 * are covered separately by a table that calls the static function directly.
 */
#include <gtest/gtest.h>

#include "engine/render/text_mesh.h"
#include "engine/tween/tween.h"
#include "level_objects_fixture.h"

namespace level_objects_test {
namespace {

using Type = CollectibleController::CollectibleType;

class CollectibleTest : public LevelObjectsTest {
protected:
    void SetUp() override { BuildScene(); }
    // Frames of 1/60 s for `seconds` of game time.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
};

TEST_F(CollectibleTest, EnableSetsRigidBodyAndMakesItAvailable) {
    CollectibleController* c = MakeCollectible(MakePath(), 0.5);
    engine::Rigidbody* body = c->GetComponent<engine::Rigidbody>();
    EXPECT_EQ(c->rb.get(), body);
    EXPECT_FALSE(body->useGravity);
    EXPECT_FLOAT_EQ(body->mass, 0.25f);
    EXPECT_FLOAT_EQ(body->drag, 1.5f);
    EXPECT_FLOAT_EQ(body->angularDrag, 0.05f);
    EXPECT_TRUE(c->IsEnabled());
    EXPECT_EQ(c->GetLevel(), 1);
    EXPECT_EQ(c->splinePositioner.get(), c->GetComponent<engine::splines::SplinePositioner>());

    // Gravity is switched on by hand first, since it is already off and the reset on deactivation
    // would not show otherwise.
    body->useGravity = true;
    c->gameObject()->SetActive(false);
    EXPECT_FALSE(body->useGravity);
}

// The object has a positioner of its own, but one assigned before the first frame takes precedence
// over it.
TEST_F(CollectibleTest, AuthoredPositionerIsKept) {
    auto* other = eng->CreateGameObject("Other")->AddComponent<engine::splines::SplinePositioner>();
    engine::GameObject* go = eng->CreateGameObject("C");
    go->AddComponent<engine::splines::SplinePositioner>();
    auto* c = go->AddComponent<CollectibleController>();
    c->SetSplinePositioner(other);
    Frames(1);
    EXPECT_EQ(c->splinePositioner.get(), other);
}

// Elapsed times are 0.45, 0.9, 2.95 and 3.1 s, each placed between two steps of the routine so
// that small timing shifts do not matter.
TEST_F(CollectibleTest, GrabJumpsUpShrinksStaysAwayThreeSecondsAndComesBackAtScaleOne) {
    engine::splines::SplinePath* path = MakePath();
    CollectibleController* c = MakeCollectible(path, 0.3);
    engine::Transform* tr = c->transform();
    // Starting at 0.7 shows that the comeback grows to 1 and not to the size before the grab.
    tr->SetLocalScale(engine::Vector3(0.7f));
    const float y0 = tr->localPosition().y;
    auto* sp = c->GetComponent<engine::splines::SplinePositioner>();

    c->OnCollectibleGrabbed();
    EXPECT_FALSE(c->IsEnabled());
    // An enabled positioner would hold the object on its path and work against the jump, so it is
    // off until the comeback.
    EXPECT_FALSE(sp->enabled());
    EXPECT_TRUE(c->IsGrabRoutineRunning());

    Seconds(0.45);  // shrunk, jump not begun (delayed 0.5 s)
    EXPECT_NEAR(tr->localScale().x, 0.0f, 1e-5f);
    EXPECT_NEAR(tr->localPosition().y, y0, 1e-5f);
    // The jump runs from 0.5 to 0.85 s after the grab, and this check comes at 0.9 s.
    Seconds(0.45);  // jump of 0.35 s over: one unit up
    EXPECT_NEAR(tr->localPosition().y, y0 + 1.0f, 1e-4f);

    Seconds(2.05);  // 2.95 s after the grab: still away
    EXPECT_FALSE(c->IsEnabled());
    EXPECT_FALSE(sp->enabled());

    Seconds(0.15);  // past 3.0 s: back, no player to wait for
    EXPECT_TRUE(c->IsEnabled());
    EXPECT_TRUE(sp->enabled());
    EXPECT_FALSE(c->IsGrabRoutineRunning());
    // Availability returns at once, but the size needs about a second more to grow back.
    Seconds(1.1);
    EXPECT_NEAR(tr->localScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(tr->localScale().z, 1.0f, 1e-5f);
    // The positioner holds it on its path again.
    Frames(1);
    EXPECT_NEAR(tr->localPosition().y, y0, 1e-4f);
    // Fraction 0.3 of the path lies at z = 3.0, so the jump has left no offset behind.
    EXPECT_NEAR(tr->localPosition().z, 3.0f, 1e-4f);
}

// Flag and object are checked separately, because the flag can be set even when no label object
// exists.
TEST_F(CollectibleTest, GrabbedCollectibleHidesItsLabel) {
    CollectibleController* c = MakeCollectible(MakePath(), 0.3);
    engine::GameObject* label = eng->CreateGameObject("Label", c->transform());
    c->goObjectText = label;
    c->EnableObjectLabel(true);
    EXPECT_TRUE(c->IsLevelLabelEnabled());
    EXPECT_TRUE(label->activeSelf());
    c->OnCollectibleGrabbed();
    EXPECT_FALSE(c->IsLevelLabelEnabled());
    EXPECT_FALSE(label->activeSelf());
}

// Covers the types for which a grab is final; the grab tests above use the default type of
// MakeCollectible, which does come back.
class OtherTypeTable : public CollectibleTest, public ::testing::WithParamInterface<Type> {};

TEST_P(OtherTypeTable, GrabDisablesForGoodWithoutAnimation) {
    CollectibleController* c = MakeCollectible(MakePath(), 0.3, GetParam());
    c->OnCollectibleGrabbed();
    EXPECT_FALSE(c->IsGrabRoutineRunning());
    EXPECT_EQ(engine::tween::CountOf(c->transform()), 0);
    // Well past the 3.0 s after which the other type returns.
    Seconds(5.0);
    EXPECT_FALSE(c->IsEnabled());
    EXPECT_EQ(c->transform()->localScale(), engine::Vector3(1.0f));
    // No jump takes place for these types, so the positioner has no need to let go of the object.
    EXPECT_TRUE(c->GetComponent<engine::splines::SplinePositioner>()->enabled());
}

INSTANTIATE_TEST_SUITE_P(Types, OtherTypeTable, ::testing::Values(Type::None, Type::Money),
                         [](const auto& info) {
                             return info.param == Type::None ? "None" : "Money";
                         });

// Deactivating ends the comeback routine, so activation itself has to restore availability.
// Otherwise the collectible would stay grabbed for good.
TEST_F(CollectibleTest, ReactivatingMakesItAvailableAtOnce) {
    CollectibleController* c = MakeCollectible(MakePath(), 0.3);
    c->OnCollectibleGrabbed();
    c->gameObject()->SetActive(false);
    EXPECT_FALSE(c->IsGrabRoutineRunning());
    c->gameObject()->SetActive(true);
    EXPECT_TRUE(c->IsEnabled());
}

// A routine handle taken over from the source would make the copy look busy, and grabbing the copy
// could then stop the source's comeback. Both must run their own routine.
TEST_F(CollectibleTest, CopyOfAGrabbedCollectibleLeavesTheSourceRoutineAlone) {
    CollectibleController* source = MakeCollectible(MakePath(), 0.3);
    source->OnCollectibleGrabbed();
    engine::GameObject* copyObject = eng->Instantiate(*source->gameObject());
    auto* copy = copyObject->GetComponent<CollectibleController>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsGrabRoutineRunning());
    copy->OnCollectibleGrabbed();
    EXPECT_TRUE(source->IsGrabRoutineRunning());
    EXPECT_TRUE(copy->IsGrabRoutineRunning());
}

// While the label is hidden, SetLevel stores 7 but leaves the text at "old". Once it is visible, a
// new level is written out, negative ones with their sign, and SetText can replace it with free
// text.
TEST_F(CollectibleTest, LevelReachesTheLabelOnlyWhileVisible) {
    CollectibleController* c = MakeCollectible(MakePath(), 0.3);
    engine::GameObject* label = eng->CreateGameObject("Label", c->transform());
    auto* text = label->AddComponent<engine::TextMesh>();
    text->SetText("old");
    c->goObjectText = label;
    c->textPower = text;

    c->EnableObjectLabel(false);
    c->SetLevel(7);
    EXPECT_EQ(c->GetLevel(), 7);
    EXPECT_EQ(text->text, "old");

    c->EnableObjectLabel(true);
    c->SetLevel(-12);
    EXPECT_EQ(text->text, "-12");
    c->SetText("x2");
    EXPECT_EQ(text->text, "x2");
}

// Neither the label object nor its text is assigned, so the calls must skip them and still keep
// the flag and the level.
TEST_F(CollectibleTest, LabelOperationsWithoutLabelObjectsKeepTheFlag) {
    CollectibleController* c = MakeCollectible(MakePath(), 0.3);
    c->EnableObjectLabel(true);
    c->SetLevel(3);
    c->SetText("ignored");
    EXPECT_TRUE(c->IsLevelLabelEnabled());
    EXPECT_EQ(c->GetLevel(), 3);
}

struct NearCase {
    double p, q;
    bool near;
};
class NearnessTable : public ::testing::TestWithParam<NearCase> {};

// The first value counts as near within 0.15 on either side of the second. For 0.349 and 0.2 the
// upper limit is about 0.35, so the result is true; for 0.5 and 0.2 it is false.
TEST_P(NearnessTable, LimitIsRoundedToFloatAndClamped) {
    EXPECT_EQ(CollectibleController::IsPlayerNear(GetParam().p, GetParam().q), GetParam().near)
        << "p=" << GetParam().p << " q=" << GetParam().q;
}

// The cases at 0.0 and 1.0 show that the clamped ends themselves count as near: for 0.9 the upper
// limit 1.05 becomes 1, and 1.0 still passes. The cases on the limits depend on rounding to float,
// so computing them in double could change their results.
INSTANTIATE_TEST_SUITE_P(
    Fractions, NearnessTable,
    ::testing::Values(NearCase{0.99, 0.95, true},   // limit 1.1 clamped to 1
                      NearCase{0.79, 0.95, false},  // limit 0.80
                      // 0.95 - 0.15 rounds to the float 0.800000012, just above 0.8
                      NearCase{0.80, 0.95, false},
                      // 0.2 + 0.15 rounds to the float 0.349999994, just below 0.35
                      NearCase{0.35, 0.2, false}, NearCase{0.349, 0.2, true},
                      NearCase{0.5, 0.5, true}, NearCase{0.0, 0.1, true}, NearCase{1.0, 0.9, true},
                      NearCase{0.5, 0.2, false}, NearCase{0.1, 0.5, false}));

}  // namespace
}  // namespace level_objects_test
