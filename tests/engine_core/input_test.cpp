#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input_script.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class InputTest : public testing_support::EngineTest {};
}  // namespace

TEST_F(InputTest, TouchPhasesFollowRawEvents) {
    auto& in = eng->input();
    in.Down(0, {10, 20});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    in.Move(0, {15, 20});
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The movement since the last frame: from x 10 to 15 gives 5, and y stays at 20.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
    in.Up(0);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch is listed for one frame with its last phase and then drops out.
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, DownAndUpInOneFrameAreSeenOverTwoFrames) {
    eng->input().Down(0, {1, 1});
    // Both events arrive before a single frame runs. The release is held back to the next frame,
    // so the game does not miss the press.
    eng->input().Up(0);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// Events queued for one frame after a tap's press: each touch is seen whole, in order, however
// few frames a slow machine makes between them.
TEST_F(InputTest, ATouchRightAfterATapKeepsTheTapsRelease) {
    struct Case {
        const char* name;
        bool cancel;  // the first touch ends by a cancel instead of an up
        bool moveAfter;
    };
    for (const Case c : {Case{"up then down", false, false}, Case{"cancel then down", true, false},
                         Case{"up, down, move", false, true}}) {
        SCOPED_TRACE(c.name);
        auto& in = eng->input();
        in.Down(0, {10, 10});
        Frames(1);
        ASSERT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
        if (c.cancel)
            in.Cancel(0);
        else
            in.Up(0, {10, 10});
        in.Down(0, {50, 60});
        if (c.moveAfter)
            in.Move(0, {55, 60});
        Frames(1);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, c.cancel ? TouchPhase::Canceled : TouchPhase::Ended);
        EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10));
        EXPECT_FALSE(Input::GetMouseButton(0) && Input::GetMouseButtonDown(0));
        Frames(1);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
        // A move queued behind the press lands in the same frame, as a press's own moves do.
        EXPECT_EQ(Input::GetTouch(0).position, c.moveAfter ? Vector2(55, 60) : Vector2(50, 60));
        EXPECT_TRUE(Input::GetMouseButtonDown(0));
        in.Up(0);
        Frames(2);
        ASSERT_EQ(Input::touchCount(), 0);
    }
}

TEST_F(InputTest, CancelledTouchAndSecondFinger) {
    eng->input().Down(0, {1, 1});
    Frames(1);
    eng->input().Down(1, {5, 5});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));  // the second finger is not button 0
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    eng->input().Cancel(0);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    // The index is a place in the list, not a finger: once finger 0 has left, finger 1 is found at
    // index 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

// Script times run on the session clock: a game paused by the script's own "pause" still gets
// the later events at their times, and game time lags by exactly the paused stretch.
TEST_F(InputTest, ScriptEventsKeepTheirTimesWhileTheGameIsPaused) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("0.5 pause\n1.0 down 10 20\n1.5 resume\n2.0 up\n", "s.txt",
                                   script, error))
        << error;
    Engine& e = *eng;
    InputScriptPlayer player(std::move(script), nullptr,
                             [&e](bool paused) { e.SetGamePaused(paused); });
    std::vector<std::uint64_t> downs, ups;
    for (int frame = 1; frame <= 150; ++frame) {
        // Fed before the step, so events that are due take effect in this frame.
        player.Feed(e);
        e.Step();
        if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began)
            downs.push_back(e.frameCount());
        if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended)
            ups.push_back(e.frameCount());
    }
    EXPECT_TRUE(player.finished());
    // The 150 frames cover 2.5 seconds, so one second is 60 frames: the press at 1.0 lands on
    // frame 60, in the middle of the pause, and the release at 2.0 on frame 120.
    EXPECT_EQ(downs, std::vector<std::uint64_t>{60});
    EXPECT_EQ(ups, std::vector<std::uint64_t>{120});
    EXPECT_NEAR(e.time().pausedTime, 1.0, 1e-4);
    // The pause from 0.5 to 1.5 takes one second off the 2.5 of the session, leaving 1.5 of game
    // time.
    EXPECT_NEAR(e.time().time, 1.5, 1e-4);
    EXPECT_NEAR(e.time().sessionTime(), 2.5, 1e-4);
}
