// The program loads its game scene from the content folder it is given, and a bad scene ends the
// run as bad input instead of running an empty game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "paintline_paths.h"
#include "support/run_program.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::RunProgram;
using testing_support::WriteFile;

// A content folder with the project's layers and the given game scene.
std::string ContentWith(const std::string& dir, const std::string* scene) {
    // Each call needs a fresh `dir`: copy_file throws when layers.json is already there.
    const std::string content = dir + "/content";
    std::filesystem::create_directories(content + "/scenes");
    std::filesystem::copy_file(std::filesystem::path(PAINTLINE_CONTENT_DIR) / "layers.json",
                               content + "/layers.json");
    // A null scene leaves the scenes folder in place but without game.json, the case
    // AMissingSceneExitsTwo needs.
    if (scene)
        WriteFile(content + "/scenes/game.json", *scene);
    return content;
}

// The component type does not exist, so the message has to lead to it: file, then object, then the
// type name.
TEST(SceneLaunch, ABadSceneIsReportedWithItsPlaceAndExitsTwo) {
    const std::string dir = MakeTempDir("paintline-scene");
    const std::string scene =
        R"({ "scene": [ { "name": "GameMotor", "components": [ { "type": "No.Such.Type" } ] } ] })";
    auto r = RunProgram({"--headless", "--frames", "5", "--data-dir", dir + "/data", "--content",
                         ContentWith(dir, &scene)});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("paintline: scenes/game.json: GameMotor: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No.Such.Type"), std::string::npos) << r.err;
}

TEST(SceneLaunch, AMissingSceneExitsTwo) {
    const std::string dir = MakeTempDir("paintline-scene");
    auto r = RunProgram({"--headless", "--frames", "5", "--data-dir", dir + "/data", "--content",
                         ContentWith(dir, nullptr)});
    EXPECT_EQ(r.exitCode, 2);
    // rfind with position 0 matches only at the start, so the message must open the error output;
    // the test above accepts it anywhere.
    EXPECT_EQ(r.err.rfind("paintline: scenes/game.json", 0), 0u) << r.err;
}

// The scene holds just a state and a motor. The motor's line about the first input shows that it
// was loaded and run, and the absent level line shows that the shipped scene was not used in its
// place.
TEST(SceneLaunch, TheSceneOfTheGivenFolderIsTheOneThatRuns) {
    const std::string dir = MakeTempDir("paintline-scene");
    const std::string scene = R"({ "scene": [ { "name": "GameMotor", "components": [
        { "type": "Corvane.Framework.Game.State" }, { "type": "Corvane.Framework.Game.Motor" } ] } ] })";
    // One press, down at 0.5 and up at 0.6, supplies the first input the motor reports. The script
    // has to exist before the program starts.
    WriteFile(dir + "/presses.txt", "0.5 down 540 960\n0.6 up\n");
    auto r = RunProgram({"--headless", "--data-dir", dir + "/data", "--content",
                         ContentWith(dir, &scene), "--input-script", dir + "/presses.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("<color='cyan'>Core GameMotor.OnGameGotFirstInputAfterGameStart</color>"),
              std::string::npos)
        << r.out;
    // No level manager in this scene, so no level is laid out.
    EXPECT_EQ(r.out.find("LEVEL CONTROLLER"), std::string::npos) << r.out;
}

// No --content is given, so the program runs on its shipped content.
TEST(SceneLaunch, TheShippedSceneLaysOutLevelOneWithoutErrors) {
    const std::string dir = MakeTempDir("paintline-scene");
    auto r = RunProgram({"--headless", "--frames", "300", "--data-dir", dir + "/data"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("LEVEL CONTROLLER aSplines: <color='green'>1</color>"), std::string::npos)
        << r.out;
    // Problems logged in red go to standard output and need not change the exit code, so both
    // streams are checked besides it.
    EXPECT_EQ(r.out.find("<color='red'>"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
}

}  // namespace
