// The minion's animation keys on the shipped minion template: it runs after its setup and after
// every activation from the pool, and listens to nothing else.
#include <gtest/gtest.h>

#include <string>

#include "animations_fixture.h"
#include "game/level_mechanics/character/minion_animations_controller.h"

using Corvane::Game::LevelMechanics::Character::MinionAnimationsController;

namespace {

// Checks when a spawned minion asks for "Run-1", and that the request waits for Init before it
// reaches the animator. Activation and Init both record the key at once, while the state follows
// in later frames. The fixture stops short of calling Init, so each test chooses when firing may
// begin.
enum class Cause { Init, Reactivated };

struct Row {
    const char* name;
    Cause cause;
    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }
};

const Row kRows[] = {{"Init", Cause::Init}, {"ActivatedFromThePool", Cause::Reactivated}};

class MinionAnimations : public animations_test::AnimationsTest {
protected:
    void SetUp() override {
        AnimationsTest::SetUp();
        minion = Spawn("templates/minion.json");
        ASSERT_NE(minion, nullptr);
        anim = minion->GetComponent<MinionAnimationsController>();
        ASSERT_NE(anim, nullptr);
        // The animator is looked up during the first frame, so its pointer is read only
        // afterwards.
        Frames(1);
        animator = anim->animator.get();
        ASSERT_NE(animator, nullptr);
    }

    engine::GameObject* minion = nullptr;
    MinionAnimationsController* anim = nullptr;
    engine::Animator* animator = nullptr;
};

class MinionKeyTable : public MinionAnimations, public ::testing::WithParamInterface<Row> {};

TEST_P(MinionKeyTable, RunsAfterwards) {
    anim->Init(nullptr);
    Frames(2);
    // Leaves the running state first, so that "Run-1" below can only come from the cause under
    // test.
    anim->TriggerAnimation("Idle-1");
    Frames(2);
    ASSERT_TRUE(animator->IsInState("Idle-1"));
    if (GetParam().cause == Cause::Init) {
        anim->Init(nullptr);
    } else {
        // Off and on again is what a pooled minion goes through. Init is not repeated, as the
        // earlier call still counts.
        minion->SetActive(false);
        minion->SetActive(true);
    }
    EXPECT_EQ(anim->strCurrentAnimKey, "Run-1");
    Frames(2);
    EXPECT_TRUE(animator->IsInState("Run-1")) << animator->currentStateName();
}

INSTANTIATE_TEST_SUITE_P(Rows, MinionKeyTable, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MinionAnimations, FirstActivationBeforeTheAnimatorIsFoundIsLost) {
    // Spawning already activated the minion, but that left no key and nothing waiting. "Idle-1" is
    // where the animator stands without any request.
    EXPECT_EQ(anim->strCurrentAnimKey, "");
    EXPECT_TRUE(anim->bIsAnimUpdated);
    EXPECT_TRUE(animator->IsInState("Idle-1"));
}

TEST_F(MinionAnimations, NothingIsFiredBeforeInit) {
    minion->SetActive(false);
    minion->SetActive(true);
    // The request is recorded, yet three frames later the animator has still not moved.
    EXPECT_EQ(anim->strCurrentAnimKey, "Run-1");
    Frames(3);
    EXPECT_TRUE(animator->IsInState("Idle-1"));
    anim->Init(nullptr);
    Frames(2);
    EXPECT_TRUE(animator->IsInState("Run-1"));
}

TEST_F(MinionAnimations, JumpReturnsToRun) {
    anim->Init(nullptr);
    // Replaces the "Run-1" that Init has just requested, because no frame has run in between.
    anim->TriggerAnimation("Jump-1");
    Frames(2);
    ASSERT_TRUE(animator->IsInState("Jump-1"));
    // Long enough for the jump to end, after which the minion runs again without a new request
    // from the test.
    Frames(240);
    EXPECT_TRUE(animator->IsInState("Run-1"));
}

}  // namespace
