// The enemy's animation keys on the shipped enemy template: idle from its setup, the attack on its
// own shots, the death when its tower dies, and the clip events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animations_fixture.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/animation_events_handler.h"
#include "game/level_mechanics/character/enemy_animations_controller.h"
#include "game/level_mechanics/character/enemy_character_controller.h"
#include "game/level_mechanics/character/enemy_interaction_controller.h"

using Corvane::Game::LevelMechanics::Building::EnemyTowerController;
using Corvane::Game::LevelMechanics::Character::EnemyAnimationsController;
using Corvane::Game::LevelMechanics::Character::EnemyCharacterController;

namespace {

// Drives one animations controller on a spawned enemy template and checks which key it asks for
// and which state its animator ends in. Events go in through the hub or the clip events handler,
// the controller records a key at once, and later frames turn that key into an animator trigger
// and a state change. Because of that delay, the tests read strCurrentAnimKey straight away but
// step frames before they look at the state. The fixture adds a second enemy and two towers, so
// that events about others can be told from the enemy's own.
const std::vector<std::string> kKeys = {"Idle-1", "Idle-2", "Die-1", "Attack-1"};

enum class Cause { OwnShot, OtherShot, OwnTowerDies, OtherTowerDies, AttackComplete, DieComplete };

struct Row {
    const char* name;
    Cause cause;
    // Set with Play on the animator itself, so strCurrentAnimKey still holds the "Idle-1" that
    // Init requested.
    const char* from;  // state the enemy is in before
    const char* key;   // "" when nothing is requested
    const char* state;
    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }
};

const Row kRows[] = {
    {"OwnShot", Cause::OwnShot, "Idle-1", "Attack-1", "Attack-1"},
    {"OtherEnemysShot", Cause::OtherShot, "Idle-1", "", "Idle-1"},
    {"OwnTowerDies", Cause::OwnTowerDies, "Idle-1", "Die-1", "Die-1"},
    {"OtherTowerDies", Cause::OtherTowerDies, "Attack-1", "", "Attack-1"},
    {"AttackComplete", Cause::AttackComplete, "Attack-1", "Idle-1", "Idle-1"},
    {"DieComplete", Cause::DieComplete, "Die-1", "Die-1", "Die-1"},
};

class EnemyAnimations : public animations_test::AnimationsTest {
protected:
    void SetUp() override {
        AnimationsTest::SetUp();
        enemyGo = Spawn("templates/enemy.json");
        ASSERT_NE(enemyGo, nullptr);
        anim = enemyGo->GetComponent<EnemyAnimationsController>();
        ASSERT_NE(anim, nullptr);
        // Owners and towers asleep: only their identity and enemy lists matter here.
        engine::GameObject* sleeping = eng->CreateGameObject("Sleeping");
        // Switched off before any child is added, so the enemies and towers created under it never
        // start up on their own.
        sleeping->SetActive(false);
        owner = eng->CreateGameObject("Enemy", sleeping->transform())
                    ->AddComponent<EnemyCharacterController>();
        other = eng->CreateGameObject("Other", sleeping->transform())
                    ->AddComponent<EnemyCharacterController>();
        ownTower = eng->CreateGameObject("Tower", sleeping->transform())
                       ->AddComponent<EnemyTowerController>();
        // The other enemy goes in first, so the owner is recognised only by a search through the
        // whole list, not by a look at its first entry.
        ownTower->listEnemies.emplace_back(other);
        ownTower->listEnemies.emplace_back(owner);
        otherTower = eng->CreateGameObject("Tower2", sleeping->transform())
                         ->AddComponent<EnemyTowerController>();
        otherTower->listEnemies.emplace_back(other);
        // The controller has its animator only after a frame has run, so the pointer is read after
        // this step.
        Frames(1);
        animator = anim->animator.get();
        ASSERT_NE(animator, nullptr);
        // Ties the controller to the enemy whose shots and tower it answers to. The first key is
        // requested inside the call, and the two frames after it let the trigger be set and then
        // taken.
        anim->Init(owner);
        EXPECT_EQ(anim->strCurrentAnimKey, "Idle-1");
        Frames(2);
        ASSERT_TRUE(animator->IsInState("Idle-1"));
    }

    engine::GameObject* enemyGo = nullptr;
    EnemyAnimationsController* anim = nullptr;
    EnemyCharacterController* owner = nullptr;
    EnemyCharacterController* other = nullptr;
    EnemyTowerController* ownTower = nullptr;
    EnemyTowerController* otherTower = nullptr;
    engine::Animator* animator = nullptr;
};

class EnemyKeyTable : public EnemyAnimations, public ::testing::WithParamInterface<Row> {};

TEST_P(EnemyKeyTable, RequestsTheKeyAndReachesItsState) {
    const Row& r = GetParam();
    ASSERT_TRUE(animator->Play(r.from));
    Frames(1);
    // Read after Play has settled, so that entering the starting state is not counted as a
    // reaction to the cause.
    const std::uint32_t serial = animator->stateSerial();
    switch (r.cause) {
        case Cause::OwnShot:
            hub->OnEnemyFiredShotAtPlayer.Raise(owner, nullptr);
            break;
        case Cause::OtherShot:
            hub->OnEnemyFiredShotAtPlayer.Raise(other, nullptr);
            break;
        case Cause::OwnTowerDies:
            hub->OnEnemyTowerDie.Raise(ownTower);
            break;
        case Cause::OtherTowerDies:
            hub->OnEnemyTowerDie.Raise(otherTower);
            break;
        case Cause::AttackComplete:
            anim->animationEventsHandler->AttackComplete();
            break;
        case Cause::DieComplete:
            anim->animationEventsHandler->DieComplete();
            break;
    }
    const std::string key = r.key;
    if (key.empty()) {
        // True means that no request is waiting to be fired.
        EXPECT_TRUE(anim->bIsAnimUpdated);
    } else {
        EXPECT_EQ(anim->strCurrentAnimKey, key);
        Frames(1);
        // The key alone proves little when it was already current, as in AttackComplete, where it
        // is "Idle-1" before and after. A trigger still waiting or a newly entered state shows
        // that a request was really fired.
        EXPECT_TRUE(animator->IsTriggerSet(key) || animator->stateSerial() != serial);
    }
    Frames(1);
    EXPECT_TRUE(animator->IsInState(r.state)) << animator->currentStateName();
}

INSTANTIATE_TEST_SUITE_P(Rows, EnemyKeyTable, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyAnimations, AttackClipEventReturnsToIdle) {
    hub->OnEnemyFiredShotAtPlayer.Raise(owner, nullptr);
    Frames(2);
    ASSERT_TRUE(animator->IsInState("Attack-1"));
    // The attack clip itself has to raise the event here, since the test requests nothing more.
    // The limit of 240 frames turns a missing event into a failure instead of an endless loop.
    for (int i = 0; i < 240 && anim->strCurrentAnimKey != "Idle-1"; ++i)
        Frames(1);
    EXPECT_EQ(anim->strCurrentAnimKey, "Idle-1");
    Frames(2);
    EXPECT_TRUE(animator->IsInState("Idle-1"));
}

TEST_F(EnemyAnimations, DeathClipEventReachesTheOwnerComponent) {
    int dies = 0;
    struct Counter {
        int* n;
        void Hit() { ++*n; }
    } counter{&dies};
    // The counter lives on the stack, so it has to be unsubscribed before the test returns.
    anim->animationEventsHandler->OnDieComplete.Subscribe(&counter, &Counter::Hit);
    hub->OnEnemyTowerDie.Raise(ownTower);
    for (int i = 0; i < 240 && dies == 0; ++i)
        Frames(1);
    EXPECT_EQ(dies, 1);
    Frames(60);
    EXPECT_TRUE(animator->IsInState("Die-1"));
    EXPECT_EQ(dies, 1);  // the death does not replay
    anim->animationEventsHandler->OnDieComplete.Unsubscribe(&counter, &Counter::Hit);
}

TEST_F(EnemyAnimations, DisabledEnemyIgnoresItsShotsAndTower) {
    anim->SetEnabled(false);
    hub->OnEnemyFiredShotAtPlayer.Raise(owner, nullptr);
    hub->OnEnemyTowerDie.Raise(ownTower);
    EXPECT_EQ(anim->strCurrentAnimKey, "Idle-1");
    EXPECT_TRUE(anim->bIsAnimUpdated);
}

TEST_F(EnemyAnimations, EventsHandlerOperationsAreCallableByName) {
    // Moves the key away from "Idle-1" first, so that finding "Idle-1" below can only come from
    // the operation called by name. No frame runs, so only the request is tested.
    anim->TriggerAnimation("Attack-1");
    EXPECT_TRUE(anim->animationEventsHandler->CallOperation("AttackComplete"));
    EXPECT_EQ(anim->strCurrentAnimKey, "Idle-1");
}

}  // namespace
