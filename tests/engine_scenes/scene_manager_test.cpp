// Scene changes: asynchronous loads stepped over frames with held activation, replacement of the
// old scene, and bad files that keep it.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/scenes/scene_manager.h"
#include "engine_content/content_fixture.h"

namespace {

using engine::SceneLoadOperation;
using engine::SceneManager;

// Lets the pending load activate from inside an update of the scene it replaces.
class Releaser : public engine::Component {
    // The scene loader finds this component by the string given here, the same one that
    // releasing.json puts in its "type" entry.
    PL_COMPONENT(Releaser, engine::Component, "Test.Scenes.Releaser")
public:
    // Static because the loader creates the component and the test holds no pointer to it. It is
    // null until the test has a load to release, and updates before that do nothing.
    static inline std::shared_ptr<SceneLoadOperation> op;
    static inline int disabled = 0;

protected:
    void OnUpdate() override {
        if (op)
            op->allowSceneActivation = true;
    }
    void OnDisable() override { ++disabled; }
};
PL_REGISTER_COMPONENT(Releaser);

// Builds scene text with numbered root names: SceneOf("Old", 2) gives {"scene": [{"name": "Old0"},
// {"name": "Old1"}]}. The comma goes before each root except the first, since JSON allows no
// trailing one.
std::string SceneOf(const std::string& prefix, int roots) {
    std::string s = R"({"scene": [)";
    for (int i = 0; i < roots; ++i)
        s += (i ? ", " : "") + std::string(R"({"name": ")") + prefix + std::to_string(i) + "\"}";
    return s + "]}";
}

class SceneManagerTest : public ctest::ContentTest {
protected:
    // Puts the old scene in place before each test body runs. EXPECT is used because a fatal
    // ASSERT returns from its function, which a constructor does not allow.
    SceneManagerTest() {
        Write("scenes/old.json", SceneOf("Old", 2));
        Write("scenes/new.json", SceneOf("New", 10));
        manager().stepsPerFrame = 1;
        EXPECT_TRUE(manager().LoadScene("scenes/old.json"));
    }
    SceneManager& manager() { return SceneManager::Of(*eng); }
    bool OldScene() const { return eng->Find("Old0") && eng->Find("Old1") && !eng->Find("New0"); }
    bool NewScene() const {
        // The exact root count rules out anything left behind by the scene that was replaced,
        // which looking up names alone would miss.
        return !eng->Find("Old0") && eng->Find("New0") && eng->Find("New9") &&
               eng->roots().size() == 10;
    }
};

TEST_F(SceneManagerTest, LoadsOverFramesWithRisingProgressThenReplacesTheScene) {
    EXPECT_EQ(manager().currentScene(), "scenes/old.json");
    std::vector<std::string> loaded;
    struct Listener {
        std::vector<std::string>* out;
        void On(const std::string& path) { out->push_back(path); }
    } listener{&loaded};
    manager().sceneLoaded.Subscribe(&listener, &Listener::On);

    auto op = manager().LoadSceneAsync("scenes/new.json");
    int completions = 0;
    op->OnCompleted([&completions](const SceneLoadOperation&) { ++completions; });
    std::vector<float> seen{op->progress()};
    int frames = 0;
    // The old scene is checked before each step, so it must stay whole right up to the step that
    // finishes the load. The frame limit keeps a stuck load from hanging the test.
    while (!op->isDone() && frames < 100) {
        EXPECT_TRUE(OldScene()) << "frame " << frames;
        eng->Step();
        ++frames;
        seen.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    // Read, parse, ten roots, resolve: one slice a frame.
    EXPECT_EQ(frames, 13);
    EXPECT_EQ(seen.front(), 0.0f);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]) << "step " << i;
    // The last reading is left out: the final slice and the activation fall in the same step, so
    // progress goes from below the held value straight to 1.
    for (std::size_t i = 0; i + 1 < seen.size(); ++i)
        EXPECT_LT(seen[i], SceneLoadOperation::kHeldProgress) << "step " << i;
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_FALSE(op->failed());
    EXPECT_TRUE(NewScene());
    EXPECT_EQ(manager().currentScene(), "scenes/new.json");
    EXPECT_EQ(loaded, std::vector<std::string>{"scenes/new.json"});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(manager().pendingCount(), 0u);
    // A callback set after the end runs at once.
    op->OnCompleted([&completions](const SceneLoadOperation&) { ++completions; });
    EXPECT_EQ(completions, 2);
    // The listener is a local variable and the manager outlives it, so the subscription has to end
    // before the function returns.
    manager().sceneLoaded.Unsubscribe(&listener, &Listener::On);
}

TEST_F(SceneManagerTest, HeldActivationWaitsAtNinetyPercentUntilAllowed) {
    // The load needs 13 slices, so 100 a frame make it ready in the first step; the other 29 steps
    // show that it goes on waiting.
    manager().stepsPerFrame = 100;
    auto op = manager().LoadSceneAsync("scenes/new.json");
    op->allowSceneActivation = false;
    for (int i = 0; i < 30; ++i)
        eng->Step();
    EXPECT_TRUE(op->ready());
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), SceneLoadOperation::kHeldProgress);
    EXPECT_TRUE(OldScene());
    EXPECT_EQ(manager().currentScene(), "scenes/old.json");

    op->allowSceneActivation = true;
    eng->Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(NewScene());
}

TEST_F(SceneManagerTest, ActivationReleasedFromAnUpdateOfTheOldSceneIsSafe) {
    Write("scenes/releasing.json",
          R"({"scene": [{"name": "Keeper", "components": [{"type": "Test.Scenes.Releaser"}]}]})");
    ASSERT_TRUE(manager().LoadScene("scenes/releasing.json"));
    // The counter is static and the test wants the disables caused by the coming change alone, so
    // it starts from zero.
    Releaser::disabled = 0;
    Releaser::op = manager().LoadSceneAsync("scenes/new.json");
    // No step lies between the request and this line, so the component cannot set the flag before
    // it is cleared. After that the release comes from inside the update of an object that the
    // activation will remove.
    Releaser::op->allowSceneActivation = false;
    for (int i = 0; i < 30 && !Releaser::op->isDone(); ++i)
        eng->Step();
    EXPECT_TRUE(Releaser::op->isDone());
    EXPECT_TRUE(NewScene());
    // Exactly one disable shows that the old component was shut down, and not twice.
    EXPECT_EQ(Releaser::disabled, 1);
    // The static pointer would otherwise keep the operation alive after the test ends.
    Releaser::op.reset();
}

TEST_F(SceneManagerTest, LoadsRunOneAfterAnotherInRequestOrder) {
    manager().stepsPerFrame = 100;
    Write("scenes/third.json", SceneOf("Third", 1));
    auto first = manager().LoadSceneAsync("scenes/new.json");
    auto second = manager().LoadSceneAsync("scenes/third.json");
    eng->Step();
    EXPECT_TRUE(first->isDone());
    // Both loads together need 17 slices, well under 100, yet the second has not begun: finishing
    // a load ends that frame's work on the queue.
    EXPECT_FALSE(second->isDone());
    EXPECT_EQ(second->progress(), 0.0f);
    EXPECT_TRUE(NewScene());
    eng->Step();
    EXPECT_TRUE(second->isDone());
    EXPECT_TRUE(eng->Find("Third0"));
    EXPECT_FALSE(eng->Find("New0"));
    EXPECT_EQ(manager().currentScene(), "scenes/third.json");
}

struct BadScene {
    const char* name;
    const char* path;
    const char* text;  // null: no file
    // A part of the expected error text, looked up with find, so the rest of the wording may
    // change freely.
    const char* message;
};

void PrintTo(const BadScene& c, std::ostream* os) {
    *os << c.name;
}

class BadSceneTest : public SceneManagerTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, AsyncLoadReportsTheErrorAndKeepsTheOldScene) {
    const BadScene& c = GetParam();
    if (c.text)
        Write(c.path, c.text);
    auto op = manager().LoadSceneAsync(c.path);
    std::string reported;
    op->OnCompleted([&reported](const SceneLoadOperation& o) { reported = o.error().ToString(); });
    for (int i = 0; i < 30 && !op->isDone(); ++i)
        eng->Step();
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(op->ready());
    // A failed load counts as done, so progress is what tells it apart here: it stays where the
    // load broke off and does not jump to 1.
    EXPECT_LT(op->progress(), SceneLoadOperation::kHeldProgress);
    EXPECT_NE(reported.find(c.message), std::string::npos) << reported;
    EXPECT_NE(reported.find(c.path), std::string::npos) << reported;
    EXPECT_TRUE(OldScene());
    EXPECT_EQ(manager().currentScene(), "scenes/old.json");
    EXPECT_EQ(manager().pendingCount(), 0u);
}

TEST_P(BadSceneTest, SyncLoadReportsTheErrorAndKeepsTheOldScene) {
    const BadScene& c = GetParam();
    if (c.text)
        Write(c.path, c.text);
    engine::LoadError error;
    EXPECT_FALSE(manager().LoadScene(c.path, &error));
    EXPECT_NE(error.ToString().find(c.message), std::string::npos) << error.ToString();
    EXPECT_TRUE(OldScene());
    EXPECT_EQ(manager().currentScene(), "scenes/old.json");
}

// The cases fail at different stages: no file, text cut off in mid-object, a bad component in the
// second root after a good first one, and well-formed JSON without a scene in it.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSceneTest,
    ::testing::Values(
        BadScene{"Missing", "scenes/none.json", nullptr, "no asset file"},
        BadScene{"Malformed", "scenes/broken.json", R"({"scene": [{"name": "A",)",
                 "malformed JSON"},
        BadScene{
            "UnknownComponent", "scenes/unknown.json",
            R"({"scene": [{"name": "A"}, {"name": "B", "components": [{"type": "No.Such"}]}]})",
            "No.Such"},
        BadScene{"NotAScene", "scenes/template.json", R"({"template": {"name": "T"}})",
                 "is not a scene file"}),
    [](const ::testing::TestParamInfo<BadScene>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A scene of many roots is not loaded four roots a frame: with time to spare it loads in one
// frame, with none it still loads within maxLoadFrames frames (or faster, by stepsPerFrame).
TEST_F(SceneManagerTest, BuildSlicesPerFrameAreBoundedByTimeNotCount) {
    Write("scenes/many.json", SceneOf("Many", 2000));
    struct Case {
        std::chrono::microseconds budget;
        int minimum;
        int framesToReady;
    };
    // Read, parse, 2000 roots, resolve: 2003 slices.
    // With no time: the read, then 2000 / 60 + 1 = 34 slices a frame.
    for (const Case& c :
         {Case{std::chrono::seconds(30), 1, 1}, Case{{}, 500, 5}, Case{{}, 1, 60}}) {
        // The larger allowance wins when there is no time budget. At a minimum of 500, four frames
        // cover 2000 slices and the fifth does the last 3. At a minimum of 1, the read takes one
        // frame and the other 2002 slices at 34 a frame take 59, which makes 60.
        manager().sliceBudget = c.budget;
        manager().stepsPerFrame = c.minimum;
        auto op = manager().LoadSceneAsync("scenes/many.json");
        // Holding the activation lets the loop count frames until the load is ready, apart from
        // the step that swaps the scenes.
        op->allowSceneActivation = false;
        int frames = 0;
        while (!op->ready() && frames < 100) {
            eng->Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToReady) << c.budget.count() << " us";
        // Each load is finished before the next case begins; since loads run one after another, a
        // held one would block the next and spoil its frame count.
        op->allowSceneActivation = true;
        eng->Step();
        EXPECT_TRUE(op->isDone());
    }
}

}  // namespace
