#include <gtest/gtest.h>

#include "framework/utility/object_management/timed_self_destroyer.h"
#include "support/engine_fixture.h"

namespace {

using Corvane::Framework::Utility::ObjectManagement::TimedSelfDestroyer;

class TimedSelfDestroyerTest : public testing_support::EngineTest {
protected:
    // Frames until the object is gone, counting the one whose end destroys it.
    int FramesToDestroy(float duration, int pausedFrames = 0) {
        engine::GameObject* go = eng->CreateGameObject("Effect");
        auto* d = go->AddComponent<TimedSelfDestroyer>();
        d->fDuration = duration;
        engine::Ref<engine::GameObject> ref(go);
        d->SetEnabled(false);
        Frames(pausedFrames);
        d->SetEnabled(true);
        for (int frame = 1; frame <= 1000; ++frame) {
            eng->Step();
            if (!ref)
                return frame;
        }
        return -1;
    }
};

TEST_F(TimedSelfDestroyerTest, DestroysInTheFirstFrameThatStartsAtTheDuration) {
    // 180 single-precision sixtieths sum to just under 3, so the 181st frame keeps it.
    EXPECT_EQ(FramesToDestroy(3.0f), 182);
    EXPECT_EQ(FramesToDestroy(0.0f), 1);
    EXPECT_EQ(FramesToDestroy(-1.0f), 1);
}

TEST_F(TimedSelfDestroyerTest, DisablingPausesTheCount) {
    EXPECT_EQ(FramesToDestroy(3.0f, /*pausedFrames=*/50), 182);
}

}  // namespace
