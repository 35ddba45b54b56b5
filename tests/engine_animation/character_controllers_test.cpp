// The character controllers in tests/engine_animation/controllers/ (player, minion, enemy): every
// animation key the characters request is a trigger leading to its own state, the clip events the
// characters listen for are there, and on the primitive rig the poses visibly move.
//
// Rig: the animator's object stands at the feet; "Body" (pivot at the hips, local (0, 0.6, 0))
// carries the torso, "Body/Head" and the shoulders "Body/ArmL", "Body/ArmR"; "LegL" and "LegR"
// hang from the hips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "paintline_paths.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

struct CharacterCase {
    const char* file;
    std::vector<std::string> keys;
    std::vector<std::string> attackCompleteClips;
    std::vector<std::string> dieCompleteClips;
    const char* moveKey;   // a clip that must visibly move
    const char* movePart;  // and the part it swings
    friend void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.file; }
};

std::vector<CharacterCase> Characters() {
    return {
        {"player",
         {"Idle-1", "Idle-Sneaky-1", "Walk-1", "Walk-Sneaky-1", "Run-1", "Run-Funny-1", "Die-1",
          "Attack-Left-1", "Attack-Right-1", "Attack-Run-Left-1", "Attack-Run-Right-1",
          "Attack-Run-Sneaky-Left-1", "Attack-Run-Sneaky-Right-1"},
         {"Attack-Left-1", "Attack-Right-1"},
         {"Die-1"},
         "Run-1",
         "LegL"},
        {"minion", {"Idle-1", "Jump-1", "Run-1"}, {}, {}, "Run-1", "LegL"},
        {"enemy",
         {"Idle-1", "Idle-2", "Die-1", "Attack-1"},
         {"Attack-1"},
         {"Die-1"},
         "Attack-1",
         "Body/ArmR"},
    };
}

std::string PathOf(const char* file) {
    return std::string(PAINTLINE_SOURCE_DIR) + "/tests/engine_animation/controllers/" + file +
           ".json";
}

bool HasEvent(const AnimationClip& clip, const std::string& function) {
    for (const AnimationEvent& e : clip.events)
        if (e.function == function)
            return true;
    return false;
}

class CharacterControllers : public testing_support::EngineTest,
                             public ::testing::WithParamInterface<CharacterCase> {
protected:
    GameObject* MakeRig() {
        GameObject* root = eng->CreateGameObject("Model");
        Transform* body = eng->CreateGameObject("Body", root->transform())->transform();
        body->SetLocalPosition(Vector3(0, 0.6f, 0));
        for (const char* part : {"Head", "ArmL", "ArmR"})
            eng->CreateGameObject(part, body);
        for (const char* leg : {"LegL", "LegR"})
            eng->CreateGameObject(leg, root->transform());
        return root;
    }
};

TEST_P(CharacterControllers, KeysTriggersAndEvents) {
    const CharacterCase& c = GetParam();
    std::string error;
    auto controller = AnimatorController::LoadFile(PathOf(c.file), error);
    ASSERT_TRUE(controller) << error;
    const int speed = controller->FindParameter("fWalkingSpeed");
    ASSERT_GE(speed, 0);
    EXPECT_EQ(controller->parameters()[static_cast<std::size_t>(speed)].type,
              AnimatorParameterType::Float);
    for (const std::string& clip : c.attackCompleteClips)
        EXPECT_TRUE(
            HasEvent(controller->clips()[static_cast<std::size_t>(controller->FindClip(clip))],
                     "AttackComplete"))
            << clip;
    for (const std::string& clip : c.dieCompleteClips)
        EXPECT_TRUE(
            HasEvent(controller->clips()[static_cast<std::size_t>(controller->FindClip(clip))],
                     "DieComplete"))
            << clip;

    GameObject* rig = MakeRig();
    Animator* animator = rig->AddComponent<Animator>();
    animator->SetController(controller);
    EXPECT_FALSE(log.Contains("which is not below it"));
    for (const std::string& key : c.keys) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(animator->HasParameter(key));
        animator->SetTrigger(key);
        Frames(1);
        EXPECT_EQ(animator->currentStateName(), key);
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Running swings the legs (throwing the arm); dying lays the body down.
TEST_P(CharacterControllers, PosesMove) {
    std::string error;
    auto controller = AnimatorController::LoadFile(PathOf(GetParam().file), error);
    ASSERT_TRUE(controller) << error;
    GameObject* rig = MakeRig();
    Animator* animator = rig->AddComponent<Animator>();
    animator->SetController(controller);
    Transform* part = rig->transform()->Find(GetParam().movePart);
    animator->SetTrigger(GetParam().moveKey);
    float widest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        widest = std::max(widest, math::Angle(part->localRotation(), math::Identity()));
    }
    EXPECT_GT(widest, 30.0f);
    if (controller->FindState("Die-1") >= 0) {
        animator->SetTrigger("Die-1");
        Frames(90);
        const Vector3 up = rig->transform()->Find("Body")->up();
        EXPECT_LT(std::abs(up.y), 0.1f);  // the torso lies flat
    }
}

INSTANTIATE_TEST_SUITE_P(Animator, CharacterControllers, ::testing::ValuesIn(Characters()),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
