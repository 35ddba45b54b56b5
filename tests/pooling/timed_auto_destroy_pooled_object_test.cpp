#include <gtest/gtest.h>

#include "pool_fixture.h"

using namespace pooling_test;
using engine::GameObject;

namespace {

// Frames of the fixed 1/60 s step.
constexpr int kHalfSecond = 30;

class TimedReleaseTest : public PoolTest {
protected:
    // One timed bullet with a 1 s delay; `activeTemplate` stores the template active.
    GameObject* OneTimedBullet(bool activeTemplate = false, int count = 1) {
        MakePool({Def(kBullet, {Template("t", kBullet, "Untagged", activeTemplate, 1.0f)}, count,
                      false)});
        return Entries().front();
    }
    static bool Taken(const GameObject* go) { return go->activeInHierarchy(); }
};

}  // namespace

TEST_F(TimedReleaseTest, ReleasesItsObjectTheDelayAfterActivation) {
    GameObject* go = OneTimedBullet(false, 2);
    ASSERT_EQ(Take(kBullet), go);
    Frames(2 * kHalfSecond - 3);
    EXPECT_TRUE(Taken(go));
    Frames(6);
    EXPECT_FALSE(Taken(go));
    EXPECT_EQ(Entries().back(), go);
    // Free again: the next request gets the other copy first.
    EXPECT_NE(Take(kBullet), go);
}

TEST_F(TimedReleaseTest, ScheduledReleaseSurvivesDeactivation) {
    GameObject* go = OneTimedBullet(false, 2);
    GameObject* holder = eng->CreateGameObject("level");
    Take(kBullet);
    go->transform()->SetParent(holder->transform());
    Frames(kHalfSecond);
    // The user switches it off without releasing it; the timer still gives it back.
    go->SetActive(false);
    Frames(kHalfSecond + 3);
    EXPECT_EQ(go->parent(), nullptr);
    EXPECT_EQ(Entries().back(), go);
}

TEST_F(TimedReleaseTest, StaleTimerDoesNotPullBackAnObjectTakenAgain) {
    GameObject* go = OneTimedBullet();
    ASSERT_EQ(Take(kBullet), go);  // release due at 1.0 s
    Frames(kHalfSecond);
    pool->ReleaseAllPooledObjects();  // early release at 0.5 s
    EXPECT_FALSE(Taken(go));
    Frames(12);
    ASSERT_EQ(Take(kBullet), go);  // taken again at 0.7 s: its own release is due at 1.7 s
    Frames(kHalfSecond);           // past the first deadline
    EXPECT_TRUE(Taken(go));
    Frames(kHalfSecond + 6);  // past its own deadline
    EXPECT_FALSE(Taken(go));
}

TEST_F(TimedReleaseTest, CopyOfActiveTemplateTakenSoonAfterPreCreationKeepsItsFullDelay) {
    // The copy was live for a moment at pre-creation, which scheduled a release then.
    GameObject* go = OneTimedBullet(true);
    auto* timed = go->GetComponent<Timed>();
    ASSERT_NE(timed, nullptr);
    EXPECT_TRUE(timed->IsInvoking(Timed::strReleaseObject));
    EXPECT_FALSE(Taken(go));
    Frames(kHalfSecond);
    ASSERT_EQ(Take(kBullet), go);
    Frames(kHalfSecond + 6);  // past the pre-creation deadline
    EXPECT_TRUE(Taken(go));
    Frames(kHalfSecond);
    EXPECT_FALSE(Taken(go));
}

TEST_F(TimedReleaseTest, PendingReleaseOfAFreeCopyOnlyMovesItToTheEnd) {
    // Both copies of the active template scheduled a release at pre-creation, due at 1.0 s.
    GameObject* first = OneTimedBullet(true, 2);
    GameObject* second = Entries()[1];
    Frames(kHalfSecond);
    pool->ReleasePooledObject(first, false);
    EXPECT_EQ((std::vector<GameObject*>{second, first}), Entries());
    Frames(kHalfSecond + 3);
    // The pending releases ran on free copies, in the order they were scheduled.
    EXPECT_FALSE(Taken(first));
    EXPECT_FALSE(Taken(second));
    EXPECT_EQ((std::vector<GameObject*>{first, second}), Entries());
}

TEST_F(TimedReleaseTest, StartTimerReschedulesAndReleaseObjectGivesBackAtOnce) {
    GameObject* go = OneTimedBullet();
    auto* timed = go->GetComponent<Timed>();
    Take(kBullet);
    Frames(kHalfSecond + kHalfSecond / 2);
    timed->StartTimer();  // at 0.75 s: due at 1.75 s instead of 1.0 s
    Frames(kHalfSecond);
    EXPECT_TRUE(Taken(go));
    Frames(kHalfSecond);
    EXPECT_FALSE(Taken(go));

    Take(kBullet);
    timed->ReleaseObject();
    EXPECT_FALSE(Taken(go));
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3(1.0f));  // no scale-down
}

TEST_F(TimedReleaseTest, WithoutAPoolReleaseObjectDoesNothing) {
    auto tmpl = std::make_unique<GameObject>("loose");
    tmpl->AddComponent<Timed>()->fDestroyAfterSecs = 0.1f;
    GameObject* go = eng->Instantiate(*tmpl);
    Frames(12);
    EXPECT_TRUE(go->activeSelf());
}
