// The level-flow components as a designer authors them: a chunk template in a content file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/asset_database.h"
#include "engine/content/load_error.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/spline_controller.h"
#include "game/level_mechanics/character/junction_switch.h"
#include "support/engine_fixture.h"
#include "support/run_program.h"

namespace level_flow {
namespace {

using Corvane::Game::LevelManagement::LevelController;
using Corvane::Game::LevelManagement::SplineController;
using Corvane::Game::LevelMechanics::Character::JunctionSwitch;
using Direction = JunctionSwitch::Direction;

// Objects carry an "@id", and fields elsewhere in the file refer to them as "@junction", "@tower"
// or "@sign". Directions appear in both accepted spellings, by name and, in the second bridge, as
// the number -1.
constexpr const char* kChunk = R"({ "template": {
  "name": "Chunk",
  "components": [ { "type": "Corvane.Game.LevelManagement.LevelController",
                    "fields": { "fDangerInterval": 2.5, "fDangerDuration": 1.5 } } ],
  "children": [
    { "name": "Junction", "@id": "junction", "components": [
      { "type": "Corvane.Game.LevelMechanics.Character.JunctionSwitch", "fields": { "bridges": [
        { "active": false, "a": 0, "aDirection": "Backward", "b": 1, "bDirection": "Forward" },
        { "active": true, "a": 1, "aDirection": -1, "b": 2, "bDirection": "None" } ] } } ] },
    { "name": "Tower", "@id": "tower", "components": [
      { "type": "Corvane.Game.LevelMechanics.Building.EnemyTowerController" } ] },
    { "name": "Sign", "@id": "sign", "components": [ { "type": "engine.TextMesh" } ] },
    { "name": "Section", "components": [
      { "type": "Corvane.Game.LevelManagement.SplineController",
        "fields": { "bIsSingleSpline": true, "junctionToActivate": "@junction",
                    "listEnemyTowers": ["@tower"], "textDangerWarning": "@sign" } } ] }
  ] } })";

class ContentFieldsTest : public testing_support::EngineTest {
protected:
    // The inherited engine is destroyed before its replacement is constructed. Assigning the new
    // one directly would build it while the old one still existed.
    ContentFieldsTest() {
        // Its own folder: tests run in parallel processes.
        dir = testing_support::MakeTempDir("paintline-level-flow");
        engine::EngineConfig config;
        config.contentDir = dir.string();
        eng.reset();
        eng = std::make_unique<engine::Engine>(config);
    }
    // The engine goes first, so its content folder is still there for as long as it lives.
    ~ContentFieldsTest() override {
        eng.reset();
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends, and a
    // load on the next line reads the complete text.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    std::filesystem::path dir;
};

TEST_F(ContentFieldsTest, ChunkFieldsLoadFromAContentFile) {
    Write("chunk.json", kChunk);
    engine::LoadError error;
    engine::GameObject* chunk = engine::AssetDatabase::Of(*eng).LoadTemplate("chunk.json", &error);
    // On failure the loader returns null and the reason is in the error object, which is printed
    // here.
    ASSERT_NE(chunk, nullptr) << error.ToString();

    auto* ctrl = chunk->GetComponent<LevelController>();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->fDangerInterval, 2.5f);
    EXPECT_EQ(ctrl->fDangerDuration, 1.5f);

    auto* junction =
        chunk->transform()->Find("Junction")->gameObject()->GetComponent<JunctionSwitch>();
    // The size is asserted, not just expected, because the lines below index both bridges.
    ASSERT_EQ(junction->bridges.size(), 2u);
    EXPECT_FALSE(junction->bridges[0].active);
    EXPECT_EQ(junction->bridges[0].aDirection, Direction::Backward);
    EXPECT_EQ(junction->bridges[0].bDirection, Direction::Forward);
    EXPECT_EQ(junction->bridges[0].b, 1);
    EXPECT_TRUE(junction->bridges[1].active);
    // This bridge was authored with -1, which must load as the same value as the name "Backward"
    // in the first bridge.
    EXPECT_EQ(junction->bridges[1].aDirection, Direction::Backward);
    EXPECT_EQ(junction->bridges[1].bDirection, Direction::None);

    auto* section =
        chunk->transform()->Find("Section")->gameObject()->GetComponent<SplineController>();
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->bIsSingleSpline);
    // The file names an object, but the field holds a component: the reference must resolve to the
    // very JunctionSwitch found on that object, not to a second copy.
    EXPECT_EQ(section->junctionToActivate.get(), junction);
    ASSERT_EQ(section->listEnemyTowers.size(), 1u);
    // List entries resolve in the same way as single references, so the tower component leads back
    // to the object named "Tower".
    EXPECT_EQ(section->listEnemyTowers[0]->gameObject()->name(), "Tower");
    EXPECT_EQ(section->textDangerWarning->gameObject()->name(), "Sign");
}

// Spoils one direction in otherwise valid content. The whole load must then return null instead of
// falling back to a default direction.
TEST_F(ContentFieldsTest, UnknownDirectionIsRefusedWithItsPlace) {
    std::string text = kChunk;
    // Replaces the first match, the aDirection of the first bridge. The 10 characters are the
    // eight letters of the word and its two quotes, so the JSON itself stays well formed.
    text.replace(text.find("\"Backward\""), 10, "\"Sideways\"");
    Write("chunk.json", text);
    engine::LoadError error;
    EXPECT_EQ(engine::AssetDatabase::Of(*eng).LoadTemplate("chunk.json", &error), nullptr);
    const std::string message = error.ToString();
    // The message has to name both the file and the rejected word, so that a designer can find the
    // mistake.
    EXPECT_NE(message.find("chunk.json"), std::string::npos) << message;
    EXPECT_NE(message.find("Sideways"), std::string::npos) << message;
}

}  // namespace
}  // namespace level_flow
