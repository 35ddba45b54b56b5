#include <gtest/gtest.h>

#include "framework/utility/debug.h"
#include "support/engine_fixture.h"

namespace {

using Corvane::Framework::Utility::Debug;

class DebugTest : public testing_support::EngineTest {};

// Every form of the wrapper must compile and, in a development build, reach the engine log.
TEST_F(DebugTest, FormattedFormsReachTheLog) {
    Debug::LogFormat("tower {} at {:.1f}", 3, 2.25f);
    Debug::LogWarningFormat("{} left", 7);
    engine::GameObject* context = eng->CreateGameObject("Chunk");
    Debug::LogErrorFormat(context, "bad {}", "chunk");
    Debug::AssertFormat(false, "assert {}", 1);
    Debug::Log(42);
    // Warnings, errors and assertions reach the log in every build; plain messages only in a
    // development build.
    EXPECT_TRUE(log.Contains("7 left"));
    EXPECT_TRUE(log.Contains("bad chunk"));
    EXPECT_TRUE(log.Contains("assert 1"));
#if PAINTLINE_DEV_LOG
    EXPECT_TRUE(log.Contains("tower 3 at 2.2"));
    EXPECT_TRUE(log.Contains("42"));
#else
    EXPECT_FALSE(log.Contains("tower 3 at 2.2"));
#endif
}

}  // namespace
