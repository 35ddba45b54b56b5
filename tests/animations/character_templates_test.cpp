// The shipped character templates load whole, and through their animation component every key
// of their animator leads to the state of that name, on their own rig.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animations_fixture.h"
#include "engine/animation/animator.h"
#include "engine/core/transform.h"
#include "game/level_mechanics/character/enemy_animations_controller.h"
#include "game/level_mechanics/character/minion_animations_controller.h"
#include "game/level_mechanics/character/player_animations_controller.h"
#include "support/case_name.h"

using namespace Corvane::Game::LevelMechanics::Character;

namespace {

// One template with the keys to request from it; each key is also the name of the state it must
// lead to.
struct TemplateCase {
    const char* path;
    std::vector<std::string> keys;
    // GoogleTest finds this by argument-dependent lookup and shows the path for a case instead of
    // the raw bytes of the struct.
    friend void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.path; }
};

// The keys run in this order on one copy, so each request starts from the state the previous one
// left. Die-1 comes last wherever it is listed.
const TemplateCase kCases[] = {
    {"templates/player.json",
     {"Idle-1", "Idle-Sneaky-1", "Walk-1", "Walk-Sneaky-1", "Run-1", "Run-Funny-1", "Attack-Left-1",
      "Attack-Right-1", "Attack-Run-Left-1", "Attack-Run-Right-1", "Attack-Run-Sneaky-Left-1",
      "Attack-Run-Sneaky-Right-1", "Die-1"}},
    {"templates/minion.json", {"Idle-1", "Jump-1", "Run-1"}},
    {"templates/enemy.json", {"Idle-1", "Idle-2", "Attack-1", "Die-1"}},
};

class CharacterTemplates : public animations_test::AnimationsTest,
                           public ::testing::WithParamInterface<TemplateCase> {
protected:
    // Init through whichever animation component the template carries.
    static bool InitAnimations(engine::GameObject* go) {
        // Each Init gets null, since Spawn has already destroyed the template's other character
        // controllers. False means that no known animation component was found.
        if (auto* p = go->GetComponent<PlayerAnimationsController>()) {
            p->Init(nullptr);
            return true;
        }
        if (auto* m = go->GetComponent<MinionAnimationsController>()) {
            m->Init(nullptr);
            return true;
        }
        if (auto* e = go->GetComponent<EnemyAnimationsController>()) {
            e->Init(nullptr);
            return true;
        }
        return false;
    }
    // Without an animation component this does nothing, so the test asserts InitAnimations before
    // its first request.
    static void Request(engine::GameObject* go, const std::string& key) {
        if (auto* p = go->GetComponent<PlayerAnimationsController>())
            p->TriggerAnimation(key);
        else if (auto* m = go->GetComponent<MinionAnimationsController>())
            m->TriggerAnimation(key);
        else if (auto* e = go->GetComponent<EnemyAnimationsController>())
            e->TriggerAnimation(key);
    }
};

TEST_P(CharacterTemplates, EveryKeyReachesItsState) {
    const TemplateCase& c = GetParam();
    engine::GameObject* go = Spawn(c.path);
    ASSERT_NE(go, nullptr);
    // Spawn activates the copy after its own last frame, so this is the first frame the copy lives
    // through.
    Frames(1);
    auto* animator = go->GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->hasController()) << animator->controllerPath;
    // The animator must sit on a direct child of the character's root, not on the root or deeper.
    EXPECT_EQ(animator->transform()->parent(), go->transform());
    ASSERT_TRUE(InitAnimations(go));
    for (const std::string& key : c.keys) {
        Request(go, key);
        // A request is given two frames to take effect before the state is read.
        Frames(2);
        // EXPECT lets the remaining keys run after a failure, and the message names the state
        // reached instead.
        EXPECT_TRUE(animator->IsInState(key)) << key << " -> " << animator->currentStateName();
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, CharacterTemplates, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // GoogleTest names may not hold the slash and dot of a path, so it is
                             // turned into an identifier first.
                             return testing_support::CaseIdentifier(info.param.path);
                         });

using PlayerTemplate = animations_test::AnimationsTest;

TEST_F(PlayerTemplate, CarriesWeaponMuzzleAndTrails) {
    engine::LoadError error;
    // The template itself is inspected: nothing is copied into the scene and no frame runs.
    engine::GameObject* tmpl =
        engine::AssetDatabase::Of(*eng).LoadTemplate("templates/player.json", &error);
    ASSERT_NE(tmpl, nullptr) << error.ToString();
    // Paths are relative to the template's root, with a slash between levels. Each missing one is
    // reported, not just the first.
    for (const char* path :
         {"Weapon", "Weapon/Muzzle", "FootTrailPaint", "FootTrailRoad", "Model/Body/Head",
          "Model/Body/ArmL", "Model/Body/ArmR", "Model/LegL", "Model/LegR"})
        EXPECT_NE(tmpl->transform()->Find(path), nullptr) << path;
}

}  // namespace
