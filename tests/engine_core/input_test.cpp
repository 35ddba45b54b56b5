#include <gtest/gtest.h>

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
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
    in.Up(0);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, DownAndUpInOneFrameAreSeenOverTwoFrames) {
    eng->input().Down(0, {1, 1});
    eng->input().Up(0);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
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
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}
