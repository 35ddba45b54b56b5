// `paintline --check-content DIR` on copies of the shipped content with faults planted: one run
// names every planted fault (one in each kind of file the game reads, or one broken layout rule
// in each of several chunks), each on a line of its own, and exits 2; the shipped content passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "paintline_paths.h"
#include "sturdiness/store_probe.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunProgram;

const fs::path kContent = fs::path(PAINTLINE_SOURCE_DIR) / "content";

struct Plant {
    std::string file;    // in the content folder
    std::string from;    // text replaced (first occurrence)
    std::string to;      // by this; empty with `cut`: the file is cut short there
    std::string expect;  // a problem line begins with the file and holds this
    bool cut = false;
};

class ContentCheck : public testing::Test {
protected:
    void SetUp() override {
        dir_ = testing_support::MakeTempDir("paintline-check");
        ASSERT_FALSE(dir_.empty());
        fs::copy(kContent, dir_ / "content", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void PlantAll(const std::vector<Plant>& plants) {
        for (const Plant& p : plants) {
            const fs::path file = dir_ / "content" / p.file;
            std::string text = sturdiness::ReadBytes(file);
            const std::size_t at = text.find(p.from);
            ASSERT_NE(at, std::string::npos) << p.file << " has no " << p.from;
            text = p.cut ? text.substr(0, at) : text.replace(at, p.from.size(), p.to);
            testing_support::WriteFile(file.string(), text);
        }
    }

    // Runs the check on the planted copy; every plant is named on a line of its own.
    // The folder comes after the flag or, without one, from --content.
    void ExpectEveryPlantReported(const std::vector<Plant>& plants, bool folderAfterFlag) {
        const std::string folder = (dir_ / "content").string();
        const auto result = RunProgram(
            folderAfterFlag ? std::vector<std::string>{"--check-content", folder}
                            : std::vector<std::string>{"--content", folder, "--check-content"});
        EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
        std::vector<std::string> lines;
        std::istringstream in(result.out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        for (const Plant& p : plants) {
            bool found = false;
            for (const std::string& line : lines)
                found = found || (line.rfind(p.file, 0) == 0 && line.find(p.expect) != line.npos);
            EXPECT_TRUE(found) << "no line for " << p.file << " with \"" << p.expect << "\" in:\n"
                               << result.out;
        }
        // One line per problem and the summary: a broken file is not repeated by the files
        // that refer to it.
        EXPECT_EQ(lines.size(), plants.size() + 1 + (HasNote(lines) ? 1 : 0)) << result.out;
    }

    static bool HasNote(const std::vector<std::string>& lines) {
        for (const std::string& l : lines)
            if (l.rfind("note: ", 0) == 0)
                return true;
        return false;
    }

    fs::path dir_;
};

TEST_F(ContentCheck, ShippedContentPasses) {
    const auto result = RunProgram({"--check-content"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.rfind("content check: 0 problem(s)", 0), 0u) << result.out;
}

TEST_F(ContentCheck, OneRunNamesAFaultInEachKindOfFile) {
    const std::vector<Plant> plants = {
        {"layers.json", "\"0\": \"Default\"", "\"0\": 7", "layers.json"},
        {"scenes/entry.json", "\"EntryCanvas\"", "", "scenes/entry.json:", true},
        {"templates/vfx/player_damage.json", "\"components\"", "", "malformed JSON", true},
        {"levels/level_03.json", "\"asset:chunks/level_03.json\"", "5",
         "Corvane.Game.LevelManagement.LevelDataSO.trLevelChunkPrefab"},
        {"chunks/level_04.json", "\"fDangerInterval\": 5", "\"fDangerInterval\": \"soon\"",
         "Corvane.Game.LevelManagement.LevelController.fDangerInterval: expected a number"},
        {"animators/minion.json", "\"duration\": 1.5", "\"duration\": \"long\"",
         "clips[0].duration"},
        {"materials/sky.json", "\"shader\": \"Skybox\"", "\"shader\": 5", "engine.Material.shader"},
    };
    PlantAll(plants);
    ExpectEveryPlantReported(plants, true);
}

TEST_F(ContentCheck, OneRunNamesABrokenLayoutRuleInEachChunk) {
    const std::vector<Plant> plants = {
        // A calm too short to cross the stretch.
        {"chunks/level_01.json", "\"fDangerInterval\": 6", "\"fDangerInterval\": 2.5",
         "Level01/SectionA: engine.splines.SplineMeshGenerator.channels[1]: the stretch takes"},
        // A junction whose bridge crosses the wrong way.
        {"chunks/level_03.json", "\"bDirection\": \"Forward\"", "\"bDirection\": \"Backward\"",
         "Level03/JunctionAB: Corvane.Game.LevelMechanics.Character.JunctionSwitch.bridges"},
        // A tower on the road.
        {"chunks/level_06.json", "\"position\": [4, 0, 10]", "\"position\": [12.4, 0, 8]",
         "Level06/Towers/TowerA1Spot/TowerA1: stands"},
        // A unit inside the danger stretch.
        {"chunks/level_02.json", "\"fraction\": 0.62", "\"fraction\": 0.2",
         "Level02/Buildings/UpgradeUnitA: engine.splines.SplinePositioner.fraction: 0.20 lies in "
         "the danger stretch"},
        // A section of several marked as the only one.
        {"chunks/level_05.json", "\"bIsSingleSpline\": false", "\"bIsSingleSpline\": true",
         "one of several sections cannot be single"},
    };
    PlantAll(plants);
    ExpectEveryPlantReported(plants, false);
}

// The first level's loop drawn eight times as large, its towers and units left where they were or
// where their fractions put them: most of its road is then empty, and the check says how much.
TEST_F(ContentCheck, ALevelWhoseRoadIsMostlyEmptyIsNamedWithItsShare) {
    PlantAll({{"chunks/level_01.json", "\"name\": \"SectionA\",",
               "\"name\": \"SectionA\", \"transform\": { \"scale\": 8 },", ""}});
    const std::string folder = (dir_ / "content").string();
    auto result = RunProgram({"--check-content", folder});
    EXPECT_EQ(result.exitCode, 2) << result.out;
    const std::string line = "chunks/level_01.json: Level01: the road is empty for ";
    const std::size_t at = result.out.find(line);
    ASSERT_NE(at, std::string::npos) << result.out;
    // The share is named, and it is most of the road.
    const int share = std::stoi(result.out.substr(at + line.size()));
    EXPECT_GT(share, 50) << result.out;
    EXPECT_LT(share, 100) << result.out;
    EXPECT_NE(result.out.find("keep it under 50%", at), std::string::npos) << result.out;
    // Only the planted level is named for it.
    EXPECT_EQ(result.out.find("the road is empty", at + line.size()), std::string::npos)
        << result.out;
}

TEST_F(ContentCheck, AFolderThatIsNotThereIsAProblem) {
    const auto result = RunProgram({"--check-content", (dir_ / "missing").string()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.out.find("missing: not a content folder"), std::string::npos) << result.out;
}

}  // namespace
